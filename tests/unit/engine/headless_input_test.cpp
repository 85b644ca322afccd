// [Headless][Input] scripted input reaches the engine in the next frame's sample, once.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

class HeadlessInputTest : public ::testing::Test, public test::EngineTest {};

TEST_F(HeadlessInputTest, TapIsDownAndUpInOneFrameAndThePositionStays)
{
    harness.frame();
    EXPECT_FALSE(engine().input().pointerPresent);
    platform().tap({100, 200});
    harness.frame();
    const InputFrame& tapped = engine().input();
    EXPECT_TRUE(tapped.pointerDown);
    EXPECT_TRUE(tapped.pointerUp);
    EXPECT_TRUE(tapped.pointerPresent);
    EXPECT_EQ(tapped.pointerPosition, (Vec2{100, 200}));

    harness.frame();
    EXPECT_FALSE(engine().input().pointerDown);
    EXPECT_FALSE(engine().input().pointerUp);
    EXPECT_EQ(engine().input().pointerPosition, (Vec2{100, 200}));

    platform().clearPointer();
    harness.frame();
    EXPECT_FALSE(engine().input().pointerPresent);
}

TEST_F(HeadlessInputTest, PressAndReleaseInSeparateFramesWithADragBetween)
{
    platform().pointerDown({10, 10});
    harness.frame();
    EXPECT_TRUE(engine().input().pointerDown);
    EXPECT_FALSE(engine().input().pointerUp);
    platform().movePointer({50, 60});
    harness.frame();
    EXPECT_FALSE(engine().input().pointerDown);
    EXPECT_EQ(engine().input().pointerPosition, (Vec2{50, 60}));
    platform().pointerUp({70, 80});
    harness.frame();
    EXPECT_TRUE(engine().input().pointerUp);
    EXPECT_EQ(engine().input().pointerPosition, (Vec2{70, 80}));
}

TEST_F(HeadlessInputTest, KeysAndFocusChangesQueuedBeforeAFrameArriveTogetherInOrder)
{
    platform().pressKey(Key::Escape);
    platform().loseFocus();
    platform().gainFocus();
    platform().loseFocus();
    harness.frame();
    EXPECT_EQ(engine().input().keysDown, std::vector<Key>{Key::Escape});
    EXPECT_EQ(engine().input().focusChanges, (std::vector<bool>{false, true, false}));
    harness.frame();
    EXPECT_TRUE(engine().input().keysDown.empty());
    EXPECT_TRUE(engine().input().focusChanges.empty());
}

} // namespace
} // namespace vexa
