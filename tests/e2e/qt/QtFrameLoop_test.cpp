// The frame loop sleeps while the engine has nothing due and wakes for what is.
#include "QtFrameLoop.h"

#include "Engine.h"
#include "HeadlessHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace vexa {
namespace {

class QtFrameLoopTest : public testing::Test {
protected:
    QtFrameLoopTest() { loop.start(); }
    ~QtFrameLoopTest() override { loop.stop(); }

    Engine& engine() { return harness.engine(); }
    std::uint64_t frames() { return engine().clock().frameCount(); }
    // Runs the event loop until done() or ten seconds passed.
    static bool until(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    bool asleepAfterAFrame()
    {
        return until([this] { return frames() > 0 && !loop.framePlanned(); });
    }

    HeadlessHarness harness;
    QtFrameLoop loop{harness.engine()};
};

TEST_F(QtFrameLoopTest, SleepsWithNothingDueAndEachWakeGivesOneFrame)
{
    ASSERT_TRUE(asleepAfterAFrame()) << "the shell-less scene has nothing due";
    using Wake = std::function<void(QtFrameLoop&)>;
    const std::pair<const char*, Wake> wakes[] = {
        {"wake", [](QtFrameLoop& l) { l.wake(); }},
        {"frameSoon", [](QtFrameLoop& l) { l.frameSoon(); }},
        {"wake from another thread", [](QtFrameLoop& l) { std::thread([&l] { l.wake(); }).join(); }},
    };
    for (const auto& [what, wake] : wakes) {
        SCOPED_TRACE(what);
        const std::uint64_t before = frames();
        wake(loop);
        ASSERT_TRUE(until([&] { return frames() > before; }));
        ASSERT_TRUE(asleepAfterAFrame());
        EXPECT_EQ(frames(), before + 1);
    }
}

TEST_F(QtFrameLoopTest, ATweenGetsFramesOfTheUsualLengthUntilItEnds)
{
    ASSERT_TRUE(asleepAfterAFrame());
    Node* node = engine().createNode("Moving");
    bool ended = false;
    float longest = 0;
    TweenOptions options;
    options.time = 0.2f;
    options.onComplete = [&] { ended = true; };
    engine().tweens().move(*node, MoveTarget::to({1, 0, 0}), true, options);
    loop.wake();
    ASSERT_TRUE(until([&] {
        longest = std::max(longest, engine().clock().unscaledDeltaTime());
        return ended;
    }));
    EXPECT_LE(longest, QtFrameLoop::kMaxFrameSeconds);
    EXPECT_TRUE(asleepAfterAFrame()) << "the tween is over";
}

TEST_F(QtFrameLoopTest, ATimedWaitEndsAfterASleepThatIsNoFramesDeltaAndTimeIsKeptBetweenFrames)
{
    ASSERT_TRUE(asleepAfterAFrame());
    Node* owner = engine().createNode("Owner");
    bool resumed = false;
    float resumedDelta = 0;
    const double startedAt = engine().clock().time();
    engine().routines().start(*owner, [](Engine& e, bool& flag, float& delta) -> Routine {
        co_await WaitForSeconds{0.5f};
        flag = true;
        delta = e.clock().deltaTime();
    }(engine(), resumed, resumedDelta));
    loop.wake();
    ASSERT_TRUE(until([&] { return frames() > 1 && loop.framePlanned(); })) << "the loop plans a frame for the wait";
    ASSERT_TRUE(until([&] { return resumed; }));
    EXPECT_GE(engine().clock().time() - startedAt, 0.5);
    EXPECT_LT(resumedDelta, 0.5f) << "the sleep passed without a frame";
    ASSERT_TRUE(asleepAfterAFrame());
    const double asleepAt = engine().unscaledNow();
    ASSERT_TRUE(until([&] { return engine().unscaledNow() > asleepAt + 0.05; })) << "now moves on while asleep";
}

} // namespace
} // namespace vexa
