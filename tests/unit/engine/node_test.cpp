// [Node] lookup by name and path, transforms, reparenting.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

class NodeTest : public ::testing::Test, public test::EngineTest {
protected:
    void SetUp() override
    {
        auto panel = engine().instantiate("prefab/Panel");
        ASSERT_TRUE(panel.ok());
        m_panel = *panel;
    }
    Node* m_panel = nullptr;
};

TEST_F(NodeTest, FindChildByNameOrPath)
{
    struct Case {
        const char* path;
        const char* expectedName; // null: not found
    };
    const Case cases[] = {
        {"general_panel", "general_panel"},
        {"general_panel/text_title/Text", "Text"},
        {"but_no", "but_no"}, // inactive children are found by path
        {"but_yes/Label", "Label"},
        {"text_title", nullptr}, // only direct children, not grandchildren
        {"general_panel/missing", nullptr},
        {"general_panel/", nullptr},
        {"general_panel//text_title", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Node* found = m_panel->findChild(c.path);
        if (c.expectedName) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->name(), c.expectedName);
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}

TEST_F(NodeTest, FindByNameTakesTheFirstInSceneOrderActiveAndNotPending)
{
    // Two "Label" nodes: under but_yes (active) and but_no (inactive).
    Node* activeLabel = m_panel->findChild("but_yes/Label");
    EXPECT_EQ(engine().find("Label"), activeLabel);
    EXPECT_EQ(engine().find("but_no"), nullptr) << "inactive";

    m_panel->findChild("but_no")->setActive(true);
    engine().destroy(*m_panel->findChild("but_yes"));
    EXPECT_EQ(engine().find("Label"), m_panel->findChild("but_no/Label")) << "the pending one is skipped";

    Node* later = engine().createNode("general_panel");
    EXPECT_EQ(engine().find("general_panel"), m_panel->findChild("general_panel"));
    m_panel->setActive(false);
    EXPECT_EQ(engine().find("general_panel"), later);
    EXPECT_EQ(engine().find("nothing by this name"), nullptr);
}

TEST_F(NodeTest, WorldTransformComposesParentScaleAndPosition)
{
    Node* root = engine().createNode("root");
    root->setLocalPosition({10, 20, 1});
    root->setLocalScale({2, 4, 1});
    Node* child = root->createChild("child");
    child->setLocalPosition({1, -1, 2});
    child->setLocalScale({0.5f, 0.5f, 1});
    Node* grandchild = child->createChild("grandchild");
    grandchild->setLocalPosition({2, 2, 0});

    EXPECT_EQ(child->worldPosition(), (Vec3{12, 16, 3}));
    EXPECT_EQ(child->worldScale(), (Vec3{1, 2, 1}));
    EXPECT_EQ(grandchild->worldPosition(), (Vec3{14, 20, 3}));

    grandchild->setWorldPosition({0, 0, 0});
    EXPECT_EQ(grandchild->localPosition(), (Vec3{-12, -8, -3}));
    EXPECT_EQ(grandchild->worldPosition(), (Vec3{0, 0, 0}));
}

// World transforms and activity are kept between reads: every change to a node or an
// ancestor (position, scale, activity, parent) must reach what its descendants report.
TEST_F(NodeTest, ADescendantSeesEveryChangeAboveItAfterItWasRead)
{
    Node* root = engine().createNode("root");
    Node* middle = root->createChild("middle");
    Node* leaf = middle->createChild("leaf");
    leaf->setLocalPosition({1, 1, 1});
    Node* elsewhere = engine().createNode("elsewhere");
    elsewhere->setLocalPosition({100, 0, 0});
    elsewhere->setLocalScale({3, 3, 3});

    struct Step {
        const char* change;
        void (*apply)(Node& root, Node& middle, Node& elsewhere);
        Vec3 leafWorld;
        bool leafActive;
    };
    const Step steps[] = {
        {"as built", [](Node&, Node&, Node&) {}, {1, 1, 1}, true},
        {"root moved", [](Node& r, Node&, Node&) { r.setLocalPosition({10, 0, 0}); }, {11, 1, 1}, true},
        {"root scaled", [](Node& r, Node&, Node&) { r.setLocalScale({2, 2, 2}); }, {12, 2, 2}, true},
        {"middle put at a world point", [](Node&, Node& m, Node&) { m.setWorldPosition({0, 0, 0}); }, {2, 2, 2}, true},
        {"root deactivated", [](Node& r, Node&, Node&) { r.setActive(false); }, {2, 2, 2}, false},
        {"middle moved under another root", [](Node&, Node& m, Node& e) { m.setParent(&e); }, {88, 3, 3}, true},
        {"that root deactivated", [](Node&, Node&, Node& e) { e.setActive(false); }, {88, 3, 3}, false},
        {"middle made a root", [](Node&, Node& m, Node&) { m.setParent(nullptr); }, {-4, 1, 1}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply(*root, *middle, *elsewhere);
        EXPECT_EQ(leaf->worldPosition(), step.leafWorld);
        EXPECT_EQ(leaf->activeInHierarchy(), step.leafActive);
    }
}

TEST_F(NodeTest, SetParentMovesTheSubtreeAndRefusesACycle)
{
    Node* general = m_panel->findChild("general_panel");
    Node* title = general->findChild("text_title");
    Node* other = engine().createNode("other");

    title->setParent(other);
    EXPECT_EQ(title->parent(), other);
    EXPECT_EQ(other->findChild("text_title/Text"), title->findChild("Text"));
    EXPECT_EQ(general->findChild("text_title"), nullptr);

    harness.clearLog();
    other->setParent(title->findChild("Text"));
    EXPECT_EQ(other->parent(), nullptr) << "a node cannot move under its own descendant";
    EXPECT_EQ(harness.logLines().size(), 1u);

    title->setParent(nullptr);
    EXPECT_EQ(title->parent(), nullptr);
    EXPECT_EQ(engine().roots().back().get(), title);
}

} // namespace
} // namespace vexa
