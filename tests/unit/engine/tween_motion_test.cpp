// [Tweens] move, scale and value tweens on scaled time: delays, completion, callbacks.
#include "HeadlessHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

// Quarter-second frames keep every expected value exact in binary floats.
constexpr float kFrame = 0.25f;

TweenOptions linear(float time, float delay = 0)
{
    TweenOptions options;
    options.time = time;
    options.delay = delay;
    options.ease = Ease::Linear;
    return options;
}

class TweenTest : public ::testing::Test {
protected:
    Engine& engine() { return harness.engine(); }
    Tweens& tweens() { return engine().tweens(); }
    void frames(int n) { harness.frames(n, kFrame); }

    HeadlessHarness harness;
};

TEST_F(TweenTest, MoveChangesOnlyTheNamedAxesAndLandsExactly)
{
    Node* node = engine().createNode("Mover");
    node->setLocalPosition({1, 2, 3});
    MoveTarget target;
    target.y = 10;
    tweens().move(*node, target, true, linear(1));

    frames(1);
    EXPECT_EQ(node->localPosition(), (Vec3{1, 4, 3}));
    // Someone else moves x meanwhile: the tween leaves it alone.
    node->setLocalPosition({5, node->localPosition().y, 3});
    frames(1);
    EXPECT_EQ(node->localPosition(), (Vec3{5, 6, 3}));
    frames(2);
    EXPECT_EQ(node->localPosition(), (Vec3{5, 10, 3}));
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, WorldMoveReachesTheTargetInWorldSpaceUnderAScaledParent)
{
    Node* parent = engine().createNode("Parent");
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalScale({2, 2, 1});
    Node* child = parent->createChild("Child");
    tweens().move(*child, MoveTarget::to({20, 4, 0}), false, linear(0.5f));
    frames(1);
    EXPECT_EQ(child->worldPosition(), (Vec3{15, 2, 0}));
    frames(1);
    EXPECT_EQ(child->worldPosition(), (Vec3{20, 4, 0}));
    EXPECT_EQ(child->localPosition(), (Vec3{5, 2, 0}));
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds)
{
    Node* node = engine().createNode("Late");
    MoveTarget target;
    target.x = 10;
    tweens().move(*node, target, true, linear(0.5f, 0.5f));
    frames(1);
    EXPECT_EQ(node->localPosition().x, 0);
    node->setLocalPosition({4, 0, 0}); // before the delay is over
    frames(1);                          // the delay ends exactly here
    EXPECT_EQ(node->localPosition().x, 4);
    frames(1);
    EXPECT_EQ(node->localPosition().x, 7);
    frames(1);
    EXPECT_EQ(node->localPosition().x, 10);
}

TEST_F(TweenTest, ScaleTweenEasesEveryAxisWithTheNamedCurve)
{
    Node* node = engine().createNode("Grower");
    TweenOptions options;
    options.time = 1;
    options.ease = Ease::InCubic;
    tweens().scale(*node, {3, 5, 1}, options);
    frames(2);
    const float k = applyEase(Ease::InCubic, 0.5f);
    EXPECT_FLOAT_EQ(node->localScale().x, 1 + 2 * k);
    EXPECT_FLOAT_EQ(node->localScale().y, 1 + 4 * k);
    EXPECT_EQ(node->localScale().z, 1);
    frames(2);
    EXPECT_EQ(node->localScale(), (Vec3{3, 5, 1}));
}

TEST_F(TweenTest, ValueTweenUpdatesEveryFrameAfterItsDelayEndsOnToThenCompletes)
{
    Node* owner = engine().createNode("Fader");
    std::vector<std::string> calls;
    TweenOptions options = linear(0.75f, 0.25f);
    options.onComplete = [&] { calls.push_back("complete"); };
    tweens().value(*owner, 0.7f, 0.f, [&](float v) { calls.push_back(std::to_string(v)); }, options);
    frames(6);
    const std::vector<std::string> expected{std::to_string(0.7f), std::to_string(0.7f - 0.7f / 3),
                                            std::to_string(0.7f - 1.4f / 3), std::to_string(0.f), "complete"};
    EXPECT_EQ(calls, expected);
}

TEST_F(TweenTest, ZeroTimeCompletesAtTheFirstAdvanceWithTheTargetValue)
{
    Node* owner = engine().createNode("Snap");
    std::vector<float> values;
    int completions = 0;
    TweenOptions options = linear(0);
    options.onComplete = [&] { ++completions; };
    tweens().value(*owner, 1, 9, [&](float v) { values.push_back(v); }, options);
    EXPECT_EQ(completions, 0) << "nothing runs before the frame loop advances";
    frames(1);
    EXPECT_EQ(values, std::vector<float>{9});
    EXPECT_EQ(completions, 1);
    frames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, CompletionThatStartsTheNextTweenLoopsOncePerCycle)
{
    // The breathing loop of a button: down, then back up, whose completion starts the next cycle.
    Node* node = engine().createNode("Pulse");
    int cycles = 0;
    std::function<void()> pulse = [&] {
        ++cycles;
        tweens().scale(*node, {0.5f, 0.5f, 1}, linear(0.5f));
        TweenOptions back = linear(0.5f, 0.5f);
        back.onComplete = pulse;
        tweens().scale(*node, {1, 1, 1}, back);
    };
    pulse();
    frames(2);
    EXPECT_EQ(node->localScale(), (Vec3{0.5f, 0.5f, 1}));
    EXPECT_EQ(cycles, 1);
    frames(2);
    EXPECT_EQ(node->localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(cycles, 2) << "the way back completes and starts the next cycle";
    frames(2);
    EXPECT_EQ(node->localScale(), (Vec3{0.5f, 0.5f, 1})) << "the new cycle runs from the next frame on";
    frames(2);
    EXPECT_EQ(cycles, 3);
    EXPECT_EQ(tweens().activeCount(), 2u) << "finished cycles leave nothing behind";
}

TEST_F(TweenTest, ZeroTimeChainAdvancesOneLinkPerFrameInsteadOfSpinning)
{
    Node* owner = engine().createNode("Chain");
    int links = 0;
    std::function<void()> next = [&] {
        ++links;
        TweenOptions options = linear(0);
        options.onComplete = next;
        tweens().value(*owner, 0, 1, nullptr, options);
    };
    next();
    frames(3);
    EXPECT_EQ(links, 4);
    EXPECT_EQ(tweens().activeCount(), 1u);
}

TEST_F(TweenTest, TweenOfADestroyedNodeIsDroppedWithoutCallingBack)
{
    Node* node = engine().createNode("Doomed");
    bool called = false;
    TweenOptions options = linear(0.5f);
    options.onComplete = [&] { called = true; };
    tweens().value(*node, 0, 1, [&](float) { called = true; }, options);
    tweens().move(*node, MoveTarget::to({1, 1, 1}), true, linear(0.5f));
    engine().destroy(*node);
    frames(4);
    EXPECT_FALSE(called);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayCancelThemselvesAndOthers)
{
    Node* node = engine().createNode("Busy");
    std::vector<std::string> calls;
    TweenId second = 0;
    TweenOptions first = linear(1);
    first.onComplete = [&] { calls.push_back("first done"); };
    TweenId firstId = 0;
    firstId = tweens().value(*node, 0, 1, [&](float) {
        calls.push_back("first");
        tweens().cancel(second);  // later in the list: gets no update this frame
        tweens().cancel(firstId); // itself: no completion follows
    }, first);
    TweenOptions other = linear(1);
    other.onComplete = [&] { calls.push_back("second done"); };
    second = tweens().value(*node, 0, 1, [&](float) { calls.push_back("second"); }, other);
    TweenOptions third = linear(0.25f);
    third.onComplete = [&] { calls.push_back("third done"); };
    tweens().value(*node, 0, 1, [&](float) { calls.push_back("third"); }, third);
    EXPECT_EQ(tweens().activeCount(), 3u);
    frames(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third done"}));
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, CancelAllStopsOnlyThatNodesTweens)
{
    Node* a = engine().createNode("A");
    Node* b = engine().createNode("B");
    tweens().move(*a, MoveTarget::to({4, 0, 0}), true, linear(1));
    tweens().scale(*a, {2, 2, 2}, linear(1));
    tweens().move(*b, MoveTarget::to({4, 0, 0}), true, linear(1));
    frames(1);
    tweens().cancelAll(*a);
    frames(3);
    EXPECT_EQ(a->localPosition(), (Vec3{1, 0, 0}));
    EXPECT_EQ(b->localPosition(), (Vec3{4, 0, 0}));
}

} // namespace
} // namespace vexa
