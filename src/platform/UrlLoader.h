#pragma once
// Asynchronous URL loads. A load completes on the main thread; routines await it.
#include <memory>
#include <string>

namespace vexa {

class UrlLoad {
public:
    virtual ~UrlLoad() = default;
    virtual bool isDone() const = 0;
    // 0 to 1.
    virtual float progress() const = 0;
    // Meaningful once done: empty when the load succeeded.
    virtual std::string error() const = 0;
    virtual const std::string& bytes() const = 0;
};

class UrlLoader {
public:
    virtual ~UrlLoader() = default;
    virtual std::shared_ptr<UrlLoad> load(const std::string& url) = 0;
};

} // namespace vexa
