#pragma once
// For development (--watch): the game's folder looked at again a few times a second. What
// changed, was added or was removed since the last look is installed by the installer's own
// pass over the folder (PageInstaller::installChanged), and the log says what, on one line:
//   WATCH: changed js/game.js; added img/new.png; removed old.css
// The caller then loads the page again. Saves and the page's web storage live outside the
// page's folder, so they stay.
#include "Log.h"
#include "Platform.h"

#include <set>
#include <string>
#include <vector>

namespace vexa {

class PageWatch {
public:
    // How often the folder is looked at: a save shows within a second, a page reload included.
    static constexpr float kLookSeconds = 0.25f;

    // installed: the listing the launch installed.
    PageWatch(Platform& platform, const Log& log, const std::vector<std::string>& installed);

    // One look; true when something changed and all of it is installed. A pass that fails
    // (a file still being written, a folder in the way) is logged and tried again at the next
    // look, the page left as it is meanwhile.
    bool look();

private:
    Platform& m_platform;
    const Log& m_log;
    std::set<std::string> m_listed; // the game's files at the last look
};

} // namespace vexa
