/*
 * Checks how a rewarded video pauses the game, reports its outcome and brings the game back. A
 * test boots a whole shell, calls playVideo on the manager's static instance, then plays the
 * network's part by calling earnReward, close or failToShow on the ad. An earned reward is only
 * noted at first; the callback gets it at the close, once time and sound are back. Tests keep the
 * shown ad in a local, because the close requests a new one that takes its place as the last.
 */
#include "ShellTestSupport.h"
#include "ads/CAdVideoManager.h"
#include "ads/CAdsManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vexa {
namespace {

// The shell booted, its rewarded ad requested and, when loaded, ready.
struct VideoShell : test::BootedShell {
    // The thirty frames let the first rewarded request go out; before it there is no ad for
    // rewarded() to return. With loaded false the request stays unanswered, so a test can still
    // load it later.
    explicit VideoShell(bool loaded = true)
    {
        boot();
        harness->frames(30);
        if (loaded)
            rewarded()->succeedLoad();
    }
    HeadlessRewardedAd* rewarded() { return platform().ads().lastRewarded(); }
    float timeScale() { return engine().clock().timeScale(); }
    float masterVolume() { return platform().headlessAudio().masterVolume(); }
    // Both time and sound must agree. In a half-restored state paused() and resumed() are both
    // false, so a test expecting either one fails.
    bool paused() { return timeScale() == 0 && masterVolume() == 0; }
    bool resumed() { return timeScale() == 1 && masterVolume() == 1; }
    // The index of the first log line equal to text; -1 when none.
    int lineIndex(const std::string& text)
    {
        const auto& lines = log();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == text)
                return static_cast<int>(i);
        return -1;
    }
};

TEST(CAdVideoManager, PausesTheGameAndTellsTheCallerWhetherTheRewardWasEarned)
{
    for (bool earned : {true, false}) {
        SCOPED_TRACE(earned);
        VideoShell shell;
        // Empty means not called yet, which a plain bool could not tell from an answer of false.
        std::optional<bool> result;
        bool resumedFirst = false;
        CAdVideoManager::s_oAdVideoManager->playVideo([&](bool bResult) {
            // Sampled inside the callback, since after close() returns the order of resuming and
            // answering can no longer be seen.
            resumedFirst = shell.resumed();
            result = bResult;
        });
        EXPECT_TRUE(shell.paused());
        EXPECT_EQ(shell.rewarded()->record().showCount(), 1);
        HeadlessRewardedAd* shown = shell.rewarded();
        if (earned)
            shown->earnReward();
        EXPECT_FALSE(result) << "nothing before the close";
        shown->close();
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, earned);
        EXPECT_TRUE(resumedFirst) << "time scale and master volume restored before the callback";
        const std::string closeLine = std::string("_onAdmobVideoClosed") + (earned ? "True" : "False");
        ASSERT_GE(shell.lineIndex(closeLine), 0);
        if (earned) {
            // A missing reward line would give index -1 and still pass this comparison; the count
            // below rules that out.
            EXPECT_LT(shell.lineIndex("_onRewardEarned"), shell.lineIndex(closeLine));
            // One subscription, the start's and playVideo's being the same handler.
            EXPECT_EQ(shell.harness->countLogLinesContaining("_onRewardEarned"), 1);
        }
        EXPECT_NE(shell.rewarded(), shown) << "a new rewarded ad is requested at the close";
    }
}

TEST(CAdVideoManager, ARequestWhileAVideoShowsIsAnsweredFalseAtOnceAndLeavesTheVideoAlone)
{
    // A double tap on the page's button.
    VideoShell shell;
    std::vector<std::string> answered;
    CAdVideoManager::s_oAdVideoManager->playVideo([&](bool r) { answered.push_back(r ? "first:true" : "first:false"); });
    HeadlessRewardedAd* shown = shell.rewarded();
    CAdVideoManager::s_oAdVideoManager->playVideo([&](bool r) { answered.push_back(r ? "second:true" : "second:false"); });
    // The refused caller is answered inside its own playVideo call, before the first caller hears
    // anything.
    EXPECT_EQ(answered, std::vector<std::string>{"second:false"});
    EXPECT_TRUE(shell.harness->hasLogLine("PLAY VIDEO REFUSED: the rewarded video is on screen"));
    // The not-available path resumes the game at once, which must not happen while a video is on
    // screen.
    EXPECT_FALSE(shell.harness->hasLogLine("Video Admob Not Available"));
    EXPECT_TRUE(shell.paused()) << "the game stays paused under the video";
    EXPECT_EQ(shown->record().showCount(), 1);
    shown->earnReward();
    shown->close();
    EXPECT_EQ(answered, (std::vector<std::string>{"second:false", "first:true"}));
    EXPECT_TRUE(shell.resumed());
}

TEST(CAdVideoManager, AnyNumberOfRequestsLeaveOneRewardHandler)
{
    VideoShell shell(false);
    // The ad is not loaded yet, so none of these calls shows anything, and the empty callback must
    // be accepted. If a call added a handler of its own, one reward would log about a thousand
    // lines instead of one.
    for (int i = 0; i < 1000; ++i)
        CAdVideoManager::s_oAdVideoManager->playVideo({});
    shell.rewarded()->succeedLoad();
    std::optional<bool> result;
    CAdVideoManager::s_oAdVideoManager->playVideo([&](bool r) { result = r; });
    HeadlessRewardedAd* shown = shell.rewarded();
    shown->earnReward();
    shown->close();
    EXPECT_EQ(shell.harness->countLogLinesContaining("_onRewardEarned"), 1);
    EXPECT_EQ(result, std::optional<bool>(true));
}

TEST(CAdVideoManager, NoVideoResumesAtOnceAndAnswersNoOne)
{
    VideoShell shell(false);
    bool called = false;
    // Differs from a refused request, which is answered false: with no video loaded the callback
    // is never run, so a caller cannot count on an answer.
    CAdVideoManager::s_oAdVideoManager->playVideo([&](bool) { called = true; });
    EXPECT_TRUE(shell.harness->hasLogLine("Video Admob Not Available"));
    EXPECT_TRUE(shell.resumed());
    EXPECT_FALSE(called);
}

TEST(CAdVideoManager, AVideoThatFailsToShowEndsAsACloseWithoutReward)
{
    VideoShell shell;
    // A list rather than a single value, so that a second answer after the late close would be
    // seen.
    std::vector<bool> results;
    CAdVideoManager::s_oAdVideoManager->playVideo([&](bool r) { results.push_back(r); });
    HeadlessRewardedAd* shown = shell.rewarded();
    shown->failToShow("expired");
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(shell.resumed()) << "the game does not stay paused";
    shown->close(); // a network that still reports a close answers no one twice
    EXPECT_EQ(results, std::vector<bool>{false});
}

} // namespace
} // namespace vexa
