#pragma once
// Asynchronous loads of file paths, file:// URLs and Qt resources (qrc:/ or ":/").
// A load never completes inside load(): it is read in later turns of the event loop,
// a chunk per turn, so progress moves and every completion lands on the main thread.
#include "UrlLoader.h"

#include <QString>

#include <functional>
#include <memory>

namespace vexa {

class QtUrlLoader final : public UrlLoader {
public:
    std::shared_ptr<UrlLoad> load(const std::string& url) override;
    // Called on the main thread as each load is done, so that what awaits it may go on at once.
    std::function<void()> onLoadDone;

    // The QFile name a URL is read from; empty with an error for a scheme that is not local.
    static QString localFileOf(const std::string& url, std::string* error);
};

} // namespace vexa
