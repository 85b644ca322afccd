// [Frame due] when the engine next needs a frame, which a frame loop sleeps until.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace vexa {
namespace {

Routine waitSeconds(float seconds)
{
    co_await WaitForSeconds{seconds};
}

Routine waitFrame()
{
    co_await WaitForNextFrame{};
}

Routine waitLoad(Engine& engine, std::string url)
{
    co_await WaitForLoad{engine.platform().urlLoader().load(url)};
}

// A component with a due time of its own.
class Timed : public Component {
public:
    explicit Timed(double due) : due(due) {}
    double nextFrameDue() const override { return due; }
    double due;
};

// Due times computed from the clock, to a microsecond; "never" exactly.
void expectDue(double due, double expected)
{
    if (expected == Clock::kNever)
        EXPECT_EQ(due, Clock::kNever);
    else
        EXPECT_NEAR(due, expected, 1e-6);
}

class FrameDueTest : public ::testing::Test, public test::EngineTest {
protected:
    FrameDueTest()
    {
        owner = engine().createNode("Owner");
        // Whatever the fixture made comes to life first: from here a frame is due only for what a case adds.
        harness.frame();
    }
    Node* owner = nullptr;
};

TEST_F(FrameDueTest, AStillSceneNeedsNoFrameAndEachKindOfWorkAsksForOne)
{
    EXPECT_EQ(engine().nextFrameDue(), Clock::kNever);
    const std::string folder = platform().dataFolder();
    std::ofstream(folder + "/a.txt") << "a";
    struct Case {
        const char* what;
        std::function<void()> make;
        double due; // right after make
        double afterAFrame;
    };
    const Case cases[] = {
        {"a tween, for its whole time",
         [&] {
             TweenOptions options;
             options.time = 0.05f;
             engine().tweens().move(*owner, MoveTarget::to({1, 0, 0}), true, options);
         },
         0, 0},
        {"a routine's next-frame wait", [&] { engine().routines().start(*owner, waitFrame()); }, 0, Clock::kNever},
        {"a routine's timed wait, in unscaled seconds",
         [&] { engine().routines().start(*owner, waitSeconds(2)); }, 2, 2 - 1 / 60.0},
        {"a load already done resumes its routine next frame",
         [&] {
             platform().headlessUrlLoader().setFramesPerLoad(0);
             engine().routines().start(*owner, waitLoad(engine(), "file://" + folder + "/a.txt"));
         },
         0,
         Clock::kNever},
        {"a load not done: its end wakes the loop",
         [&] {
             platform().headlessUrlLoader().holdUrl("file://" + folder + "/held.txt");
             engine().routines().start(*owner, waitLoad(engine(), "file://" + folder + "/held.txt"));
         },
         Clock::kNever, Clock::kNever},
        {"a new component, until it started", [&] { owner->addComponent<test::Probe>(); }, 0, Clock::kNever},
        {"a node to destroy", [&] { engine().destroy(*engine().createNode("Doomed")); }, 0, Clock::kNever},
        {"a frame asked for", [&] { engine().requestFrame(); }, 0, Clock::kNever},
        {"a component's own due time", [&] { owner->addComponent<Timed>(5.0); }, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        expectDue(engine().nextFrameDue(), c.due);
        harness.frame();
        expectDue(engine().nextFrameDue(), c.afterAFrame);
        // What is left of the case ends before the next.
        engine().tweens().cancelAll(*owner);
        engine().destroy(*owner);
        harness.frame();
        owner = engine().createNode("Owner");
        harness.frame();
        ASSERT_EQ(engine().nextFrameDue(), Clock::kNever);
    }
}

TEST_F(FrameDueTest, TimedWaitsFollowTheTimeScaleAndTheSoonestWins)
{
    engine().routines().start(*owner, waitSeconds(3));
    owner->addComponent<Timed>(10.0);
    harness.frame();
    EXPECT_NEAR(engine().nextFrameDue(), 3 - 1 / 60.0, 1e-6);
    engine().clock().setTimeScale(0.5f);
    EXPECT_NEAR(engine().nextFrameDue(), 2 * (3 - 1 / 60.0), 1e-6) << "scaled time runs at half speed";
    engine().clock().setTimeScale(0);
    EXPECT_EQ(engine().nextFrameDue(), 10) << "a routine's wait never ends while time stands; the component's does";
    owner->getComponent<Timed>()->setEnabled(false);
    EXPECT_EQ(engine().nextFrameDue(), Clock::kNever) << "a disabled component asks for nothing";
    owner->setActive(false);
    owner->getComponent<Timed>()->setEnabled(true);
    EXPECT_EQ(engine().nextFrameDue(), Clock::kNever) << "nor one on an inactive node";
}

TEST_F(FrameDueTest, TimePassedWithoutAFrameEndsTimedWaitsButIsNoFramesDelta)
{
    bool resumed = false;
    engine().routines().start(*owner, [](bool& flag) -> Routine {
        co_await WaitForSeconds{10};
        flag = true;
    }(resumed));
    harness.frame();
    const double before = engine().clock().unscaledTime();
    engine().clock().pass(10);
    EXPECT_DOUBLE_EQ(engine().clock().unscaledTime(), before + 10);
    EXPECT_EQ(engine().nextFrameDue(), 0);
    harness.frame(0.01f);
    EXPECT_TRUE(resumed);
    EXPECT_FLOAT_EQ(engine().clock().deltaTime(), 0.01f) << "the sleep is not in the next frame's delta";

    engine().clock().setTimeScale(0);
    const double scaled = engine().clock().time();
    engine().clock().pass(5);
    EXPECT_EQ(engine().clock().time(), scaled) << "scaled time stands while the scale is 0";
}

TEST_F(FrameDueTest, NowBetweenFramesCountsWhatTheLoopSaysHasPassedSinceTheLastFrame)
{
    harness.frames(3);
    const double atFrame = engine().clock().unscaledTime();
    EXPECT_EQ(engine().unscaledNow(), atFrame) << "without a loop: the last frame's time";
    double since = 7.5;
    engine().setTimeSinceFrame([&since] { return since; });
    EXPECT_EQ(engine().unscaledNow(), atFrame + 7.5);
    engine().setTimeSinceFrame({});
}

} // namespace
} // namespace vexa
