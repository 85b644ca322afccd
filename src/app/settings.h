#pragma once
// The build settings: named constants shared by the whole shell. The
// per-build configuration values come from the VEXA_* options of src/shell.cmake; they
// are only the defaults of what a game sets for itself, which the shell reads from
// Platform::game() (GameConfig.h).
#include "Platform.h"
#include "ShellConfig.h"
#include "layout/LayoutSettings.h"

#include <optional>
#include <string>

namespace vexa {

class settings {
public:
    settings() = delete;

    static constexpr float PIXELS_TO_UNITS = 100.0f;
    static constexpr float CANVAS_WIDTH = LayoutSettings::CANVAS_WIDTH;
    static constexpr float CANVAS_HEIGHT = LayoutSettings::CANVAS_HEIGHT;
    static constexpr float EDGEBOARD_X = 2.4f;
    static constexpr float EDGEBOARD_y = 0.8f;
    static constexpr int FRAMERATE = 60;
    static constexpr float FPS_TIME = 16.0f;

    static constexpr const char* PRIMARY_FONT = "fonts/arial";
    static constexpr const char* SECONDARY_FONT = "prefab/text_secondary_outline";
    static constexpr const char* PRIMARY_COLOR_FONT = "FFFFFFFF";
    static constexpr const char* PRIMARY_STROKE_COLOR_FONT = "FF6C00FF";

    // Above this device screen ratio the banner is disabled and the web view keeps no bottom margin.
    static constexpr float EXTRA_WIDE_SCREEN_RATIO = LayoutSettings::EXTRA_WIDE_SCREEN_RATIO;

    static constexpr int STATE_LOADING = 0;
    static constexpr int STATE_MENU = 1;
    static constexpr int STATE_HELP = 1;
    static constexpr int STATE_GAME = 3;

    // Widget event ids; every listener of the shell acts on ON_MOUSE_UP.
    static constexpr int ON_MOUSE_DOWN = 0;
    static constexpr int ON_MOUSE_UP = 1;
    static constexpr int ON_MOUSE_OVER = 2;
    static constexpr int ON_MOUSE_OUT = 3;
    static constexpr int ON_DRAG_START = 4;
    static constexpr int ON_DRAG_END = 5;

    static constexpr float MODE_BAR_HEIGHT = LayoutSettings::MODE_BAR_HEIGHT;

    // Empty unless the build names a home page; homePage() is the one to load.
    static constexpr const char* HOME_PAGE = VEXA_CFG_HOME_PAGE;
    // The game's home page: its address, the one installed with the shell when the game
    // names "", nullopt when the game has none.
    static std::optional<std::string> homePage(const Platform& platform)
    {
        const std::optional<std::string>& page = platform.game().homePage;
        if (!page)
            return std::nullopt;
        return page->empty() ? platform.bundledHomePage() : *page;
    }
    static constexpr const char* MAKER_SITE = VEXA_CFG_MAKER_SITE;

    static constexpr const char* ADMOB_APP_ID = VEXA_CFG_ADMOB_APP_ID;
    static constexpr const char* ADMOB_TEST_DEVICE_ID = VEXA_CFG_ADMOB_TEST_DEVICE_ID;
    static constexpr const char* ADMOB_RATING = "G";
    static constexpr const char* ADMOB_BANNER_ID = VEXA_CFG_ADMOB_BANNER_ID;
    static constexpr const char* ADMOB_INTERSTITIAL_ID = VEXA_CFG_ADMOB_INTERSTITIAL_ID;
    static constexpr const char* ADMOB_REWARDED_ID = "";
    static constexpr const char* FACEBOOKADS_BANNER_ID = VEXA_CFG_FACEBOOKADS_BANNER_ID;
    static constexpr const char* FACEBOOKADS_INTERSTITIAL_ID = VEXA_CFG_FACEBOOKADS_INTERSTITIAL_ID;

    static constexpr const char* ACHIEVEMENTS_ID_WELCOME = VEXA_CFG_ACHIEVEMENTS_ID_WELCOME;
    static constexpr const char* ACHIEVEMENTS_ID_BEGINNER = VEXA_CFG_ACHIEVEMENTS_ID_BEGINNER;
    static constexpr const char* ACHIEVEMENTS_ID_INTERMEDIATE = VEXA_CFG_ACHIEVEMENTS_ID_INTERMEDIATE;
    static constexpr const char* ACHIEVEMENTS_ID_ADVANCED = VEXA_CFG_ACHIEVEMENTS_ID_ADVANCED;
    static constexpr const char* ACHIEVEMENTS_ID_MASTER = VEXA_CFG_ACHIEVEMENTS_ID_MASTER;
    static constexpr const char* ACHIEVEMENTS_ID_FAST = VEXA_CFG_ACHIEVEMENTS_ID_FAST;
    static constexpr const char* LEADERBOARD_ID_BEGINNER = VEXA_CFG_LEADERBOARD_ID_BEGINNER;
    static constexpr const char* LEADERBOARD_ID_INTERMEDIATE = VEXA_CFG_LEADERBOARD_ID_INTERMEDIATE;
    static constexpr const char* LEADERBOARD_ID_ADVANCED = VEXA_CFG_LEADERBOARD_ID_ADVANCED;

    static constexpr const char* GAME_NAME = VEXA_CFG_GAME_NAME;
    static constexpr const char* MORE_GAMES_LINK = VEXA_CFG_MORE_GAMES_LINK;
    static constexpr bool GATHER_INFO_ACTIVE = true;
    static constexpr const char* GATHER_INFO_API_URL = VEXA_CFG_GATHER_INFO_API_URL;
};

} // namespace vexa
