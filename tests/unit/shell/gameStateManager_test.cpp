/*
 * Saves and loads game records on a headless platform and checks both the stored text and what a
 * caller gets back. Each test gets its own harness, which holds the preferences, clock, device
 * name and log that the store works with. A save wraps the caller's text in one record under the
 * key; a load takes the text out again, or answers "false". Callbacks have already run when the
 * call returns, so no test steps a frame.
 */
#include "HeadlessHarness.h"
#include "ShellTestSupport.h"
#include "webhost/gameStateManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace vexa {
namespace {

class GameStateStore : public ::testing::Test {
protected:
    GameStateStore()
    {
        // Time and device name go into every record, so both are pinned for the exact comparison
        // of the stored text.
        platform().setLocalDateTime("6/11/2024 7:05:09 PM");
        platform().setDeviceModel("Pixel Test");
    }
    HeadlessPlatform& platform() { return harness->platform(); }
    bool logged(const std::string& line) const
    {
        const auto& lines = harness->logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::unique_ptr<HeadlessHarness> harness = std::make_unique<HeadlessHarness>();
};

TEST_F(GameStateStore, StoresTheRecordUnderTheKeyByteForByte)
{
    gameStateManager::saveGame("slot1", R"({"lvl":3})");
    // The data text goes in raw between [" and "], its quotes unescaped, so {"lvl":3} is stored as
    // ["{"lvl":3}"]. Field order and spacing count too.
    EXPECT_EQ(platform().prefs().getString("slot1").value(),
              R"({"gamename":"slot1","time":"6/11/2024 7:05:09 PM","device":"Pixel Test",)"
              R"("savesystemversion":"1.0","userid":"guest","gamedata":["{"lvl":3}"]})");
}

class GameStateRoundTrip : public GameStateStore, public ::testing::WithParamInterface<std::string> {};

TEST_P(GameStateRoundTrip, LoadReturnsTheSavedTextAndLogsIt)
{
    gameStateManager::saveGame("slot", GetParam());
    // Drops what the save logged, so that the lines found below come from the load.
    harness->clearLog();
    EXPECT_EQ(gameStateManager::loadGame("slot"), GetParam());
    EXPECT_TRUE(logged("DATA"));
    EXPECT_TRUE(logged(GetParam()));
}

// The texts probe where a load cuts the data out. {"x":"\"]}"} holds the same "]} that closes a
// record, so stopping at its first occurrence would return a shortened text.
INSTANTIATE_TEST_SUITE_P(DataTexts, GameStateRoundTrip,
                         ::testing::Values(R"({"name":"a,b"})", R"("a JSON string")", R"([1,[2,"]"],{"q":"\""}])",
                                           R"({"esc":"\\\/\n\u0041"})", R"({"x":"\"]}"})", "12.5", "null",
                                           std::string(1024, 'x')));

TEST_F(GameStateStore, SavingTwiceKeepsOnlyTheSecondRecord)
{
    gameStateManager::saveGame("slot", R"({"v":1})");
    gameStateManager::saveGame("slot", R"({"v":2})");
    EXPECT_EQ(gameStateManager::loadGame("slot"), R"({"v":2})");
}

TEST_F(GameStateStore, AKeyNeverSavedAnswersFalseAndStillCompletes)
{
    int completed = 0;
    EXPECT_EQ(gameStateManager::loadGame("never", [&](const ParamList& params) {
                  EXPECT_TRUE(params.empty());
                  ++completed;
              }),
              "false");
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(logged("DATA"));
}

TEST_F(GameStateStore, SaveCallsItsCallbackOnceWithAnEmptyList)
{
    int completed = 0;
    gameStateManager::saveGame("slot", "1", [&](const ParamList& params) {
        EXPECT_TRUE(params.empty());
        ++completed;
    });
    EXPECT_EQ(completed, 1);
}

TEST_F(GameStateStore, ATextTheStoreDidNotWriteIsNotHandedOut)
{
    // Writes past saveGame, straight into the preferences, so the key exists but holds no record.
    ASSERT_TRUE(platform().prefs().setString("slot", "not a record").ok());
    EXPECT_EQ(gameStateManager::loadGame("slot"), "false");
    EXPECT_TRUE(logged("SAVE RECORD UNREADABLE:slot"));
}

TEST_F(GameStateStore, DeleteRemovesTheRecord)
{
    gameStateManager::saveGame("slot", "1");
    gameStateManager::DeleteGameData("slot");
    EXPECT_EQ(gameStateManager::loadGame("slot"), "false");
}

TEST_F(GameStateStore, RecordsSurviveARestart)
{
    test::TempFolder dataDir;
    HeadlessOptions options;
    options.dataDir = dataDir.path();
    harness.reset(); // one engine at a time
    // Assigning without the reset above would build the new harness while the old one still lived.
    harness = std::make_unique<HeadlessHarness>(options);
    gameStateManager::saveGame("slot", R"({"best":120})");
    harness.reset();
    harness = std::make_unique<HeadlessHarness>(options);
    EXPECT_EQ(gameStateManager::loadGame("slot"), R"({"best":120})");
}

} // namespace
} // namespace vexa
