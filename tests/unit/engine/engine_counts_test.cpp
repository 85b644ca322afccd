// [Engine][Counts] the figures of the diagnostic overlay.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

class CountsTest : public ::testing::Test, public test::EngineTest {};

TEST_F(CountsTest, CountsFollowTheSceneAndTheResources)
{
    ObjectCounts empty = engine().counts();
    EXPECT_EQ(empty.nodes, 0u);
    EXPECT_EQ(empty.components, 0u);

    ASSERT_TRUE(engine().loadScene("scenes/lifecycle").ok());
    ObjectCounts loaded = engine().counts();
    EXPECT_EQ(loaded.nodes, 4u);      // A, A1, A2, B
    EXPECT_EQ(loaded.components, 5u); // A2's probe counts though it is not alive yet
    EXPECT_EQ(loaded.resources, empty.resources + 1) << "the scene file";

    // Each kind counted apart, among all resources.
    ASSERT_NE(engine().resources().sprite("sprites/box_200x100"), nullptr);
    ASSERT_NE(engine().resources().material("shaders/saturation"), nullptr);
    ASSERT_NE(engine().resources().audioClip("sounds/click"), nullptr);
    ASSERT_NE(engine().resources().audioClip("sounds/only_ogg"), nullptr);
    ObjectCounts kinds = engine().counts();
    EXPECT_EQ(kinds.textures, loaded.textures + 1);
    EXPECT_EQ(kinds.materials, loaded.materials + 1);
    EXPECT_EQ(kinds.audioClips, loaded.audioClips + 2);
    EXPECT_EQ(kinds.resources, loaded.resources + 4);

    platform().headlessSystem().setUsedHeapBytes(12345);
    EXPECT_EQ(engine().counts().heapBytes, 12345u);

    engine().destroy(*engine().find("A"));
    harness.frame();
    EXPECT_EQ(engine().counts().nodes, 1u);
    EXPECT_EQ(engine().counts().components, 1u);
}

} // namespace
} // namespace vexa
