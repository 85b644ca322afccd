#include "ShellTestSupport.h"
#include "achievements/CAchievementsManager.h"
#include "app/settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace vexa {
namespace {

class Achievements : public ::testing::Test {
protected:
    test::BootedShell shell;

    void SetUp() override
    {
        shell.boot();
        shell.harness->frame();
        ASSERT_NE(CAchievementsManager::s_oAchievementsManager, nullptr);
    }
    CAchievementsManager& manager() { return *CAchievementsManager::s_oAchievementsManager; }
    HeadlessGameServices& games() { return shell.platform().games(); }
    std::vector<std::string> reportedIds()
    {
        std::vector<std::string> ids;
        for (const auto& report : games().reports()) {
            EXPECT_EQ(report.percent, 100.0) << report.achievementId;
            ids.push_back(report.achievementId);
        }
        return ids;
    }
};

TEST_F(Achievements, WelcomeIsReportedWithAnEmptyList)
{
    manager().checkAchievements(settings::ACHIEVEMENTS_ID_WELCOME, {});
    EXPECT_EQ(reportedIds(), std::vector<std::string>{settings::ACHIEVEMENTS_ID_WELCOME});
}

struct FastCase {
    const char* name;
    ParamList values;
    bool reported;
};

void PrintTo(const FastCase& c, std::ostream* os)
{
    *os << c.name;
}

class FastRule : public Achievements, public ::testing::WithParamInterface<FastCase> {};

TEST_P(FastRule, ReportsOnlyWithinItsLimits)
{
    manager().checkAchievements(settings::ACHIEVEMENTS_ID_FAST, GetParam().values);
    const std::vector<std::string> expected =
        GetParam().reported ? std::vector<std::string>{settings::ACHIEVEMENTS_ID_FAST} : std::vector<std::string>{};
    EXPECT_EQ(reportedIds(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FastRule,
    ::testing::Values(FastCase{"JustInTime", {false, false, false, 0, 599999.9f}, true},
                      FastCase{"NegativeCountAsDouble", {false, false, false, -2, 12.5}, true},
                      FastCase{"TimeLimitItself", {false, false, false, 0, 600000.f}, false},
                      FastCase{"NotANumber", {false, false, false, 0, std::numeric_limits<float>::quiet_NaN()}, false},
                      FastCase{"CountOfOne", {false, false, false, 1, 10.f}, false},
                      FastCase{"FirstFlag", {true, false, false, 0, 10.f}, false},
                      FastCase{"SecondFlag", {false, true, false, 0, 10.f}, false},
                      FastCase{"ThirdFlag", {false, false, true, 0, 10.f}, false},
                      // Caller errors: a short list, a truth value given as a number.
                      FastCase{"ShortList", {false, false, false, 0}, false},
                      FastCase{"WrongType", {0, false, false, 0, 10.f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Achievements, CallerErrorIsLoggedNotReported)
{
    manager().checkAchievements(settings::ACHIEVEMENTS_ID_FAST, {false, false});
    EXPECT_EQ(shell.harness->countLogLinesContaining("the fast rule takes bool, bool, bool, int, float"), 1);
    manager().checkAchievements(settings::ACHIEVEMENTS_ID_BEGINNER, {false, false, "three", 0});
    EXPECT_EQ(shell.harness->countLogLinesContaining("the beginner rule takes bool, bool, bool, int"), 1);
    EXPECT_TRUE(games().reports().empty());
}

TEST_F(Achievements, LevelRulesReportNothing)
{
    for (const char* id : {settings::ACHIEVEMENTS_ID_BEGINNER, settings::ACHIEVEMENTS_ID_INTERMEDIATE,
                           settings::ACHIEVEMENTS_ID_ADVANCED})
        manager().checkAchievements(id, {false, false, false, 0});
    EXPECT_TRUE(games().reports().empty());
}

struct MasterCase {
    const char* name;
    std::vector<Achievement> delivered;
    bool reported;
};

void PrintTo(const MasterCase& c, std::ostream* os)
{
    *os << c.name;
}

class MasterRule : public Achievements, public ::testing::WithParamInterface<MasterCase> {};

TEST_P(MasterRule, ReportsWhenTheThreeLevelsAreCompleted)
{
    games().setAchievements(GetParam().delivered);
    manager().checkAchievements(settings::ACHIEVEMENTS_ID_MASTER, {});
    EXPECT_EQ(games().loadAchievementsCount(), 1);
    const std::vector<std::string> expected =
        GetParam().reported ? std::vector<std::string>{settings::ACHIEVEMENTS_ID_MASTER} : std::vector<std::string>{};
    EXPECT_EQ(reportedIds(), expected);
}

Achievement level(const char* id, bool done = true)
{
    Achievement achievement;
    achievement.id = id;
    achievement.completed = done;
    achievement.percentCompleted = done ? 100 : 40;
    return achievement;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MasterRule,
    ::testing::Values(
        MasterCase{"AllThreeAmongOthers",
                   {level(settings::ACHIEVEMENTS_ID_WELCOME), level(settings::ACHIEVEMENTS_ID_ADVANCED),
                    level(settings::ACHIEVEMENTS_ID_BEGINNER), level(settings::ACHIEVEMENTS_ID_INTERMEDIATE)},
                   true},
        MasterCase{"OneMissing",
                   {level(settings::ACHIEVEMENTS_ID_BEGINNER), level(settings::ACHIEVEMENTS_ID_ADVANCED)},
                   false},
        MasterCase{"OneIncomplete",
                   {level(settings::ACHIEVEMENTS_ID_BEGINNER), level(settings::ACHIEVEMENTS_ID_INTERMEDIATE, false),
                    level(settings::ACHIEVEMENTS_ID_ADVANCED)},
                   false},
        MasterCase{"Empty", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Achievements, UnknownIdentifierDoesNothingAndLogsNothing)
{
    shell.harness->clearLog();
    manager().checkAchievements("CgkIunknown0000000", {false, false, false, 0, 1.f});
    manager().checkAchievements("", {});
    EXPECT_TRUE(games().reports().empty());
    EXPECT_EQ(games().loadAchievementsCount(), 0);
    EXPECT_TRUE(shell.harness->logLines().empty());
}

TEST_F(Achievements, DebugListing)
{
    shell.harness->clearLog();
    manager()._debugAchievements();
    EXPECT_EQ(shell.harness->logLines(), std::vector<std::string>{"No achievements returned"});

    Achievement half = level(settings::ACHIEVEMENTS_ID_BEGINNER, false);
    half.percentCompleted = 62.5;
    half.lastReportedDate = "2026-12-24 10:00:00";
    Achievement welcome = level(settings::ACHIEVEMENTS_ID_WELCOME);
    welcome.lastReportedDate = "2026-12-23 09:30:00";
    games().setAchievements({welcome, half, level(settings::ACHIEVEMENTS_ID_FAST)});
    shell.harness->clearLog();
    manager()._debugAchievements();
    const std::vector<std::string> expected{
        "Got 3 achievement instances",
        std::string("My achievements:\n") + "\t" + settings::ACHIEVEMENTS_ID_WELCOME + " 100 True 2026-12-23 09:30:00\n" +
            "\t" + settings::ACHIEVEMENTS_ID_BEGINNER + " 62.5 False 2026-12-24 10:00:00\n" + "\t" +
            settings::ACHIEVEMENTS_ID_FAST + " 100 True \n"};
    EXPECT_EQ(shell.harness->logLines(), expected);
}

TEST_F(Achievements, ShowAsksTheGameServicesForTheirScreen)
{
    manager().showAchievements();
    EXPECT_EQ(games().achievementsUiCount(), 1);
}

} // namespace
} // namespace vexa
