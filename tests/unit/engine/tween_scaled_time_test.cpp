// [Tweens][Clock] tweens and frame-time timers run on scaled time; time scale 0 freezes both.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

constexpr float kFrame = 0.25f;

// A request timer as the shell's managers keep one: accumulate the scaled frame
// time and fire on the first frame at which it exceeds the delay.
struct RequestTimer {
    float delay = 0.5f;
    float counter = 0;
    int fired = 0;
    void update(float dt)
    {
        counter += dt;
        if (counter > delay) {
            counter = 0;
            ++fired;
        }
    }
};

class ScaledTimeTest : public ::testing::Test, public test::EngineTest {
protected:
    ScaledTimeTest()
    {
        node = engine().createNode("Timed");
        auto* probe = node->addComponent<test::Probe>();
        probe->whenUpdated = [this](test::Probe&) { timer.update(engine().clock().deltaTime()); };
        TweenOptions options;
        options.time = 1;
        options.ease = Ease::Linear;
        MoveTarget target;
        target.x = 4;
        engine().tweens().move(*node, target, true, options);
    }
    Node* node = nullptr;
    RequestTimer timer;
};

TEST_F(ScaledTimeTest, TimerFiresOnTheFirstFrameStrictlyPastItsDelay)
{
    harness.frames(2, kFrame); // exactly 0.5: equal is not enough
    EXPECT_EQ(timer.fired, 0);
    harness.frame(kFrame);
    EXPECT_EQ(timer.fired, 1);
    EXPECT_EQ(timer.counter, 0);
}

TEST_F(ScaledTimeTest, TimeScaleZeroFreezesTimersAndTweensButNotUnscaledTime)
{
    harness.frame(kFrame);
    EXPECT_EQ(node->localPosition().x, 1);
    engine().clock().setTimeScale(0);
    harness.frames(20, kFrame);
    EXPECT_EQ(node->localPosition().x, 1);
    EXPECT_EQ(timer.counter, kFrame);
    EXPECT_EQ(timer.fired, 0);
    EXPECT_DOUBLE_EQ(engine().clock().unscaledTime(), 21 * kFrame);
    EXPECT_DOUBLE_EQ(engine().clock().time(), kFrame);

    engine().clock().setTimeScale(1);
    harness.frames(2, kFrame);
    EXPECT_EQ(node->localPosition().x, 3) << "the tween resumes where it stood";
    EXPECT_EQ(timer.fired, 1);
}

TEST_F(ScaledTimeTest, HalfTimeScaleHalvesTheProgress)
{
    engine().clock().setTimeScale(0.5f);
    harness.frames(4, kFrame);
    EXPECT_EQ(node->localPosition().x, 2);
    EXPECT_EQ(timer.fired, 0);
    harness.frame(kFrame);
    EXPECT_EQ(timer.fired, 1);
}

} // namespace
} // namespace vexa
