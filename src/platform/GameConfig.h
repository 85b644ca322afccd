#pragma once
// What one game sets for itself: its identity, its home page, its ads, its achievement
// ids, how its page is served. The build's values (src/shell.cmake) are the defaults; a
// game's manifest (GameManifest.h) replaces them at start, and a command-line option
// replaces the manifest's for one run.
#include "DeviceScreen.h"
#include "ShellConfig.h"
#include "SimulatedAds.h"

#include <optional>
#include <string>

namespace vexa {

enum class GameOrientation { Portrait, Landscape };

enum class AdsNetworkKind {
    None, // no ads: no banner room, nothing drawn, a rewarded video is answered "not earned" at once
    Test, // the simulated network, which shows test creatives that say so
};

struct GameAds {
    AdsNetworkKind network = AdsNetworkKind::Test;
    // How the simulated network answers (fill, latency) and the unattended-run switches.
    SimulatedAdsConfig test;
    std::string appId = VEXA_CFG_ADMOB_APP_ID;
    std::string bannerId = VEXA_CFG_ADMOB_BANNER_ID;
    std::string interstitialId = VEXA_CFG_ADMOB_INTERSTITIAL_ID;
    std::string rewardedId;
    std::string testDeviceId = VEXA_CFG_ADMOB_TEST_DEVICE_ID;
};

struct GameAchievementIds {
    std::string welcome = VEXA_CFG_ACHIEVEMENTS_ID_WELCOME;
    std::string beginner = VEXA_CFG_ACHIEVEMENTS_ID_BEGINNER;
    std::string intermediate = VEXA_CFG_ACHIEVEMENTS_ID_INTERMEDIATE;
    std::string advanced = VEXA_CFG_ACHIEVEMENTS_ID_ADVANCED;
    std::string master = VEXA_CFG_ACHIEVEMENTS_ID_MASTER;
    std::string fast = VEXA_CFG_ACHIEVEMENTS_ID_FAST;
};

struct GameLeaderboardIds {
    std::string beginner = VEXA_CFG_LEADERBOARD_ID_BEGINNER;
    std::string intermediate = VEXA_CFG_LEADERBOARD_ID_INTERMEDIATE;
    std::string advanced = VEXA_CFG_LEADERBOARD_ID_ADVANCED;
};

struct GameConfig {
    std::string id;       // reverse-domain, "" = none given (a development run)
    std::string name = VEXA_CFG_GAME_NAME;
    std::string version;  // "" = none given
    std::string maker;    // "" = none: the credits name only the site
    std::string makerSite = VEXA_CFG_MAKER_SITE;
    // The page Home loads: an address, "" for the home page installed with the shell,
    // nullopt for none (Home is not shown; the back key in the game asks to leave).
    std::optional<std::string> homePage = std::string(VEXA_CFG_HOME_PAGE);
    std::string moreGames = VEXA_CFG_MORE_GAMES_LINK;
    GameOrientation orientation = GameOrientation::Portrait;
    // The screen the game is laid out for; nullopt = the one of its orientation.
    std::optional<DeviceScreen> device;
    std::string icon;        // a PNG inside the game folder, for its package; "" = the shell's
    std::string description; // one line, for its package
    std::string maintainer;  // "Name <address>", for its package
    std::string license;     // the game files' licence in its package's copyright; "" = its maker's own terms
    GameAds ads;
    GameAchievementIds achievements;
    GameLeaderboardIds leaderboards;
    // false: the page speaks no protocol, and no bridge is injected into it.
    bool bridge = true;
    // true: the page is served cross-origin isolated (SharedArrayBuffer, precise timers).
    bool crossOriginIsolated = false;

    // device, or 1080x1920@420 upright and 1920x1080@420 sideways.
    DeviceScreen screen() const
    {
        if (device)
            return *device;
        return orientation == GameOrientation::Portrait ? DeviceScreen{1080, 1920, 420} : DeviceScreen{1920, 1080, 420};
    }
};

} // namespace vexa
