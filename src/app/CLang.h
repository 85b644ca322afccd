#pragma once
// The native texts of the shell in six languages, switched all at once.
#include <array>
#include <string>

namespace vexa {

class CLang {
public:
    CLang() = delete;

    static constexpr const char* LANGUAGE_0 = "english";
    static constexpr const char* LANGUAGE_1 = "italian";
    static constexpr const char* LANGUAGE_2 = "french";
    static constexpr const char* LANGUAGE_3 = "spanish";
    static constexpr const char* LANGUAGE_4 = "portuguese";
    static constexpr const char* LANGUAGE_5 = "german";

    static const std::array<std::string, 6> s_aLanguages;

    // Picks the table of szLang (exact, case-sensitive name; English for any
    // other name), writes the name used into CMain::s_szLang and fills every text.
    static void setLanguage(const std::string& szLang);

    // Empty until the first setLanguage.
    static std::string TEXT_WARNING;
    static std::string TEXT_MSG_EXIT_FROM_GAME;
    static std::string TEXT_MSG_BACK_HOME;
    static std::string FACEBOOK_TEXT_MYHIGHSCORE;
    static std::string FACEBOOK_TEXT_THINKYOU;
    static std::string FACEBOOK_TEXT_SCORE;
    static std::string FACEBOOK_TEXT_COMEPLAY;
    static std::string TEXT_CONFIGMENU_LOGIN;
    static std::string TEXT_CONFIGMENU_FACEBOOK;
    static std::string TEXT_CONFIGMENU_LOG_TO_ACHIEVE;
    static std::string TEXT_CONFIGMENU_LOG_TO_LEADER;
    static std::string TEXT_CONFIGMENU_LOGIN_CONNECTED;
    static std::string TEXT_CONFIGMENU_FACEBOOK_CONNECTED;
    static std::string TEXT_CONFIGMENU_ACHIEVEMENTS;
    static std::string TEXT_CONFIGMENU_LEADERBOARD;
    static std::string TEXT_CUR_LANGUAGE;
    // The loading screen's texts in place of its percentage when the game cannot start.
    static std::string TEXT_INSTALL_FAILED;
    static std::string TEXT_ALREADY_RUNNING;
    // Why, after TEXT_INSTALL_FAILED, when the failure says.
    static std::string TEXT_INSTALL_DISK_FULL;
    static std::string TEXT_INSTALL_DENIED;
    static std::string TEXT_INSTALL_FILE_MISSING;
    static std::string TEXT_INSTALL_FILE_ERROR;
    // The loading screen's text, above its try-again button, when the page's renderer kept stopping.
    static std::string TEXT_GAME_STOPPED;
    // The settings panel's title and the credits panel's line above the maker.
    static std::string TEXT_SETTINGS;
    static std::string TEXT_CREDITS_MADE_BY;

    // Every text empty again, as before the first setLanguage (a new boot).
    static void resetShared();
};

} // namespace vexa
