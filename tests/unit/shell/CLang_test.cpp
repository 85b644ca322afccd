/*
 * Checks that choosing a language by name swaps the static texts of CLang and records in
 * CMain::s_szLang the name that was really used. The parameterized test sends one request at a
 * time through setLanguage and compares the stored name and three sample texts. The table tests
 * walk s_aLanguages and compare whole snapshots of the texts. Texts and stored name are static and
 * outlive a test, so a test that reads them calls setLanguage first.
 */
#include "app/CLang.h"
#include "app/CMain.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace vexa {
namespace {

// Copies the texts into strings of its own, so a snapshot stays as it was when setLanguage runs
// again. A text left out here is not covered by the table tests. With fewer than 20 entries the
// rest would be empty strings, which the emptiness check reports.
std::array<std::string, 20> allTexts()
{
    return {CLang::TEXT_WARNING, CLang::TEXT_MSG_EXIT_FROM_GAME, CLang::TEXT_MSG_BACK_HOME,
            CLang::FACEBOOK_TEXT_MYHIGHSCORE, CLang::FACEBOOK_TEXT_THINKYOU, CLang::FACEBOOK_TEXT_SCORE,
            CLang::FACEBOOK_TEXT_COMEPLAY, CLang::TEXT_CONFIGMENU_LOGIN, CLang::TEXT_CONFIGMENU_FACEBOOK,
            CLang::TEXT_CONFIGMENU_LOG_TO_ACHIEVE, CLang::TEXT_CONFIGMENU_LOG_TO_LEADER,
            CLang::TEXT_CONFIGMENU_LOGIN_CONNECTED, CLang::TEXT_CONFIGMENU_FACEBOOK_CONNECTED,
            CLang::TEXT_CONFIGMENU_ACHIEVEMENTS, CLang::TEXT_CONFIGMENU_LEADERBOARD, CLang::TEXT_CUR_LANGUAGE,
            CLang::TEXT_INSTALL_FAILED, CLang::TEXT_ALREADY_RUNNING, CLang::TEXT_SETTINGS,
            CLang::TEXT_CREDITS_MADE_BY};
}

struct LanguageCase {
    const char* requested;
    const char* stored;
    const char* warning;
    const char* backHome;
    const char* ownName;
};

// GoogleTest finds this by argument-dependent lookup and shows the requested name when a case
// fails.
void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.requested;
}

class CLangSetLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(CLangSetLanguage, ChoosesTheTableAndStoresTheNameUsed)
{
    const LanguageCase& c = GetParam();
    // No language has this name, so a setLanguage that left s_szLang alone would fail even where
    // English is expected.
    CMain::s_szLang = "unset";
    CLang::setLanguage(c.requested);
    EXPECT_EQ(CMain::s_szLang, c.stored);
    EXPECT_EQ(CLang::TEXT_WARNING, c.warning);
    EXPECT_EQ(CLang::TEXT_MSG_BACK_HOME, c.backHome);
    EXPECT_EQ(CLang::TEXT_CUR_LANGUAGE, c.ownName);
}

// The match is exact: "german " with its trailing space falls back to English just as "GERMAN"
// does.
INSTANTIATE_TEST_SUITE_P(
    SixNamesAndOthers, CLangSetLanguage,
    ::testing::Values(LanguageCase{"english", "english", "WARNING", "BACK TO THE HOME PAGE?", "English"},
                      LanguageCase{"italian", "italian", "ATTENZIONE", "RITORNARE ALLA HOME PAGE?", "Italiano"},
                      LanguageCase{"french", "french", "ATTENTION", "RETOUR À LA PAGE D'ACCUEIL?", "Français"},
                      LanguageCase{"spanish", "spanish", "ADVERTENCIA", "VOLVER A LA PÁGINA DE INICIO?", "Español"},
                      LanguageCase{"portuguese", "portuguese", "CUIDADO", "VOLTAR AO PRINCIPAL?", "Português"},
                      LanguageCase{"german", "german", "ACHTUNG", "ZURÜCK ZUR STARTSEITE?", "Deutsch"},
                      // Outside the six, capitalised, or empty: English, and "english" is stored.
                      LanguageCase{"chinese", "english", "WARNING", "BACK TO THE HOME PAGE?", "English"},
                      LanguageCase{"Italian", "english", "WARNING", "BACK TO THE HOME PAGE?", "English"},
                      LanguageCase{"GERMAN", "english", "WARNING", "BACK TO THE HOME PAGE?", "English"},
                      LanguageCase{"german ", "english", "WARNING", "BACK TO THE HOME PAGE?", "English"},
                      LanguageCase{"", "english", "WARNING", "BACK TO THE HOME PAGE?", "English"}));

// A table that forgot a text would leave the previous language's wording in it.
TEST(CLangTables, EveryTableReplacesEveryTextWhateverCameBefore)
{
    for (const std::string& target : CLang::s_aLanguages) {
        CLang::setLanguage(target);
        const auto reference = allTexts();
        for (const std::string& text : reference)
            EXPECT_FALSE(text.empty()) << target;
        // Six languages give 36 ordered pairs, each language followed by itself included. For
        // italian then french, a text the French table missed would still be Italian and differ
        // from the reference.
        for (const std::string& before : CLang::s_aLanguages) {
            CLang::setLanguage(before);
            CLang::setLanguage(target);
            EXPECT_EQ(allTexts(), reference) << before << " then " << target;
        }
    }
}

TEST(CLangTables, LanguageNamesInTableOrder)
{
    EXPECT_EQ(CLang::s_aLanguages,
              (std::array<std::string, 6>{"english", "italian", "french", "spanish", "portuguese", "german"}));
}

} // namespace
} // namespace vexa
