// [Engine][Pointer] hit testing through the camera and pointer-over / pointer-exit.
#include "EngineTestSupport.h"
#include "BoxCollider2D.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using test::Probe;

// On the tall screen: 2 x 2 unit buttons, A at the origin and B half a unit right of it.
class PointerTest : public ::testing::Test, public test::EngineTest {
public:
    void SetUp() override
    {
        showTallScreenThroughCamera();
        a = addButton("A", {0, 0, 0});
        b = addButton("B", {0.5f, 0, 0});
    }
    Node* addButton(const char* name, Vec3 position)
    {
        Node* node = engine().createNode(name);
        node->setLocalPosition(position);
        node->addComponent<BoxCollider2D>()->setSize({2, 2});
        node->addComponent<Probe>(&journal, name);
        return node;
    }
    static Vec2 pixelsOf(float worldX, float worldY) { return {500 + worldX * 100, 1000 + worldY * 100}; }

    Node* a = nullptr;
    Node* b = nullptr;
};

TEST_F(PointerTest, FrontmostColliderWins)
{
    struct Case {
        const char* name;
        float zA, zB;
        bool bColliderEnabled, bNodeActive;
        Vec2 worldPoint;
        const char* expected; // null: nothing hit
    };
    const Case cases[] = {
        {"nearer b", 0, -1, true, true, {0.25f, 0}, "B"},
        {"nearer a", -1, 0, true, true, {0.25f, 0}, "A"},
        {"same z: later in scene order", 0, 0, true, true, {0.25f, 0}, "B"},
        {"b's collider disabled", 0, -1, false, true, {0.25f, 0}, "A"},
        {"b inactive", 0, -1, true, false, {0.25f, 0}, "A"},
        {"only a there", 0, -1, true, true, {-0.8f, 0.9f}, "A"},
        {"just inside b's right edge", 0, 0, true, true, {1.45f, 0}, "B"},
        {"outside both", 0, 0, true, true, {1.6f, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->setLocalPosition({0, 0, c.zA});
        b->setLocalPosition({0.5f, 0, c.zB});
        b->getComponent<BoxCollider2D>()->setEnabled(c.bColliderEnabled);
        b->setActive(c.bNodeActive);
        BoxCollider2D* hit = engine().hitTest(pixelsOf(c.worldPoint.x, c.worldPoint.y));
        if (c.expected) {
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->node().name(), c.expected);
        } else {
            EXPECT_EQ(hit, nullptr);
        }
    }
}

TEST_F(PointerTest, ColliderFollowsTheWorldScaleAndOffset)
{
    Node* parent = engine().createNode("Scaled");
    parent->setLocalPosition({-3, 5, -2});
    parent->setLocalScale({2, 0.5f, 1});
    Node* child = parent->createChild("Child");
    auto* collider = child->addComponent<BoxCollider2D>();
    collider->setSize({1, 2});    // 2 x 1 units in the world
    collider->setOffset({0.5f, 2}); // centre at (-3 + 1, 5 + 1)
    struct Case {
        Vec2 world;
        bool hit;
    };
    for (Case c : {Case{{-2, 6}, true}, Case{{-2.9f, 6.4f}, true}, Case{{-1.1f, 5.6f}, true},
                   Case{{-3.1f, 6}, false}, Case{{-2, 6.6f}, false}, Case{{-3, 5}, false}}) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y);
        EXPECT_EQ(collider->containsWorldPoint(c.world), c.hit);
        EXPECT_EQ(engine().hitTest(pixelsOf(c.world.x, c.world.y)) == collider, c.hit);
    }
}

TEST_F(PointerTest, PointerOverEveryFrameAndExitOnceWhenItMovesOn)
{
    b->setLocalPosition({5, 5, 0}); // out of the way
    harness.frame();
    platform().movePointer(pixelsOf(0, 0));
    harness.frames(3);
    Probe* probeA = a->getComponent<Probe>();
    EXPECT_EQ(probeA->overs, 3);
    EXPECT_EQ(probeA->exits, 0);

    platform().movePointer(pixelsOf(-4, -8));
    harness.frames(3);
    EXPECT_EQ(probeA->overs, 3);
    EXPECT_EQ(probeA->exits, 1);
}

TEST_F(PointerTest, MovingToAnOverlappingColliderExitsTheOldOneInTheSameFrame)
{
    harness.frame();
    platform().movePointer(pixelsOf(-0.8f, 0)); // only A
    harness.frame();
    journal.entries.clear();
    platform().movePointer(pixelsOf(0.25f, 0)); // both; B is later in scene order
    harness.frame();
    EXPECT_EQ(journal.tagsOf("exit"), (std::vector<std::string>{"A"}));
    EXPECT_EQ(journal.tagsOf("over"), (std::vector<std::string>{"B"}));
}

TEST_F(PointerTest, HoveredNodeHearsItsExitWhenDeactivatedOrThePointerGoes)
{
    struct Case {
        const char* name;
        std::function<void(PointerTest&)> leave;
    };
    const Case cases[] = {
        {"deactivated", [](PointerTest& t) { t.a->setActive(false); }},
        {"collider disabled", [](PointerTest& t) { t.a->getComponent<BoxCollider2D>()->setEnabled(false); }},
        {"pointer gone", [](PointerTest& t) { t.platform().clearPointer(); }},
    };
    b->setLocalPosition({5, 5, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->setActive(true);
        a->getComponent<BoxCollider2D>()->setEnabled(true);
        platform().movePointer(pixelsOf(0, 0));
        harness.frame();
        Probe* probeA = a->getComponent<Probe>();
        int exitsBefore = probeA->exits;
        int oversBefore = probeA->overs;
        c.leave(*this);
        harness.frames(2);
        EXPECT_EQ(probeA->exits, exitsBefore + 1);
        EXPECT_EQ(probeA->overs, oversBefore);
    }
}

TEST_F(PointerTest, DestroyedHoveredNodeHearsNothingMore)
{
    b->setLocalPosition({5, 5, 0});
    platform().movePointer(pixelsOf(0, 0));
    harness.frame();
    engine().destroy(*a);
    journal.entries.clear();
    harness.frame();
    EXPECT_TRUE(journal.tagsOf("exit").empty());
    EXPECT_TRUE(journal.tagsOf("over").empty());
    // Hovering works on for the nodes that remain.
    b->setLocalPosition({0, 0, 0});
    harness.frame();
    EXPECT_EQ(journal.tagsOf("over"), (std::vector<std::string>{"B"}));
}

TEST_F(PointerTest, NoCameraNoHit)
{
    engine().destroy(*engine().find("Camera"));
    harness.frame();
    EXPECT_EQ(engine().mainCamera(), nullptr);
    EXPECT_EQ(engine().hitTest(pixelsOf(0, 0)), nullptr);
}

} // namespace
} // namespace vexa
