#pragma once
// The persistent key-value store of strings.
#include "Result.h"

#include <optional>
#include <string>

namespace vexa {

class Prefs {
public:
    virtual ~Prefs() = default;
    virtual bool hasKey(const std::string& key) = 0;
    virtual std::optional<std::string> getString(const std::string& key) = 0;
    // Returns once the value is durable: a crash or kill after this keeps it.
    virtual Result<void> setString(const std::string& key, const std::string& value) = 0;
    virtual Result<void> deleteKey(const std::string& key) = 0;
};

} // namespace vexa
