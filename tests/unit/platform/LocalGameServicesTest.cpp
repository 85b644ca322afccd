// Local game services on the preferences database: login, progress that lasts
// across a restart, and the page's records left alone.
#include "LocalGameServices.h"
#include "SqlitePrefs.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vexa {
namespace {

class LocalGameServicesTest : public testing::Test {
protected:
    // One launch: the preferences store and the game services on its connection.
    struct Launch {
        std::unique_ptr<SqlitePrefs> prefs;
        std::unique_ptr<LocalGameServices> games;
        std::vector<std::vector<Achievement>> screens;
    };

    std::unique_ptr<Launch> launch()
    {
        auto launched = std::make_unique<Launch>();
        auto opened = SqlitePrefs::open(m_temp.path() + "/prefs.sqlite");
        EXPECT_TRUE(opened.ok()) << opened.error();
        if (!opened.ok())
            return launched;
        launched->prefs = std::move(*opened);
        Launch* raw = launched.get();
        launched->games = std::make_unique<LocalGameServices>(
            launched->prefs->connection(), "", [raw](const std::vector<Achievement>& list) { raw->screens.push_back(list); },
            [this] { return "2026-12-24 10:0" + std::to_string(m_clock++) + ":00"; });
        return launched;
    }

    static bool signIn(LocalGameServices& games)
    {
        bool answer = false;
        games.authenticate([&](bool success) { answer = success; });
        return answer;
    }
    static bool report(LocalGameServices& games, const std::string& id, double percent)
    {
        bool answer = false;
        games.reportProgress(id, percent, [&](bool success) { answer = success; });
        return answer;
    }
    static std::vector<Achievement> list(LocalGameServices& games)
    {
        std::vector<Achievement> delivered;
        bool answered = false;
        games.loadAchievements([&](const std::vector<Achievement>& achievements) {
            delivered = achievements;
            answered = true;
        });
        EXPECT_TRUE(answered) << "the list is delivered before the load returns";
        return delivered;
    }

    test::TempFolder m_temp;
    int m_clock = 0;
};

TEST_F(LocalGameServicesTest, NothingIsReportedOrListedBeforeTheLogin)
{
    auto first = launch();
    EXPECT_FALSE(first->games->signedIn());
    EXPECT_FALSE(report(*first->games, "CgkIvexa2024EAIQAQ", 100));
    EXPECT_TRUE(list(*first->games).empty());
    ASSERT_TRUE(signIn(*first->games));
    EXPECT_TRUE(list(*first->games).empty()) << "the report before the login was not kept";
}

TEST_F(LocalGameServicesTest, ProgressNeverGoesBackAndEveryReportIsDated)
{
    auto first = launch();
    ASSERT_TRUE(signIn(*first->games));
    ASSERT_TRUE(report(*first->games, "beginner", 40));   // 10:00:00
    ASSERT_TRUE(report(*first->games, "welcome", 100));   // 10:01:00
    ASSERT_TRUE(report(*first->games, "beginner", 25));   // 10:02:00, lower
    ASSERT_TRUE(report(*first->games, "welcome", 10));    // 10:03:00: stays complete
    ASSERT_TRUE(report(*first->games, "fast", 250));      // 10:04:00: at most 100
    const auto achievements = list(*first->games);
    ASSERT_EQ(achievements.size(), 3u);
    EXPECT_EQ(achievements[0].id, "beginner") << "in the order first reported";
    EXPECT_EQ(achievements[0].percentCompleted, 40);
    EXPECT_FALSE(achievements[0].completed);
    EXPECT_EQ(achievements[0].lastReportedDate, "2026-12-24 10:02:00");
    EXPECT_EQ(achievements[1].id, "welcome");
    EXPECT_TRUE(achievements[1].completed);
    EXPECT_EQ(achievements[1].percentCompleted, 100);
    EXPECT_EQ(achievements[1].lastReportedDate, "2026-12-24 10:03:00");
    EXPECT_EQ(achievements[2].percentCompleted, 100);
    EXPECT_TRUE(achievements[2].completed);
}

TEST_F(LocalGameServicesTest, ARestartKeepsReportedAchievementsBesideThePagesRecords)
{
    {
        auto first = launch();
        ASSERT_TRUE(first->prefs->setString("slot1", "{\"level\":3}").ok());
        ASSERT_TRUE(signIn(*first->games));
        ASSERT_TRUE(report(*first->games, "CgkIvexa2024EAIQAg", 100));
        ASSERT_TRUE(report(*first->games, "CgkIvexa2024EAIQAw", 50));
        // The services go before their connection, as on the platform.
        first->games.reset();
    }
    auto second = launch();
    ASSERT_TRUE(signIn(*second->games));
    const auto achievements = list(*second->games);
    ASSERT_EQ(achievements.size(), 2u);
    EXPECT_EQ(achievements[0].id, "CgkIvexa2024EAIQAg");
    EXPECT_TRUE(achievements[0].completed);
    EXPECT_EQ(achievements[0].lastReportedDate, "2026-12-24 10:00:00");
    EXPECT_EQ(achievements[1].percentCompleted, 50);
    EXPECT_FALSE(achievements[1].completed);
    EXPECT_EQ(second->prefs->getString("slot1").value(), "{\"level\":3}");
    EXPECT_FALSE(second->prefs->hasKey("CgkIvexa2024EAIQAg").value()) << "achievements are not page records";

    second->games->showAchievementsUI();
    ASSERT_EQ(second->screens.size(), 1u);
    EXPECT_EQ(second->screens[0].size(), 2u) << "the screen shows what the services keep";
}

TEST_F(LocalGameServicesTest, WithoutADatabaseTheLoginFailsWithItsReason)
{
    LocalGameServices games(nullptr, "the data folder is in use by another shell", {}, {});
    EXPECT_FALSE(signIn(games));
    EXPECT_EQ(games.unavailableReason(), "the data folder is in use by another shell");
    EXPECT_FALSE(report(games, "welcome", 100));
    EXPECT_TRUE(list(games).empty());
}

} // namespace
} // namespace vexa
