// [SpriteRenderer] fields from a template and the size in the world.
#include "EngineTestSupport.h"
#include "SpriteRenderer.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

class SpriteRendererTest : public ::testing::Test, public test::EngineTest {};

TEST_F(SpriteRendererTest, FieldsFromATemplate)
{
    auto node = engine().instantiate("prefab/Sprite");
    ASSERT_TRUE(node.ok());
    auto* renderer = (*node)->getComponent<SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sprite(), nullptr);
    EXPECT_EQ(renderer->sprite()->path, "sprites/box_200x100");
    ASSERT_NE(renderer->material(), nullptr);
    EXPECT_EQ(renderer->material()->shader, "saturation");
    EXPECT_EQ(renderer->color(), (Color{1, 0, 0, 1})) << "alpha defaults to opaque";
    EXPECT_EQ(renderer->order(), 4);
}

TEST_F(SpriteRendererTest, WorldSizeIsTheSpriteInUnitsTimesTheWorldScale)
{
    Node* parent = engine().createNode("Parent");
    parent->setLocalScale({0.5f, 2, 1});
    auto node = engine().instantiate("prefab/Sprite", parent); // scale 2 x 3, sprite 2 x 1 units
    ASSERT_TRUE(node.ok());
    auto* renderer = (*node)->getComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->worldSize(), (Vec2{2, 6}));
    renderer->setSprite(nullptr);
    EXPECT_EQ(renderer->worldSize(), (Vec2{0, 0}));
}

} // namespace
} // namespace vexa
