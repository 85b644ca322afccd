// [Engine] nodes found by the end of their path, and the point where a tap presses one.
#include "EngineTestSupport.h"
#include "BoxCollider2D.h"
#include "NodePath.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

class NodePathTest : public ::testing::Test, public test::EngineTest {
public:
    std::vector<std::string> pathsFound(std::string_view suffix)
    {
        std::vector<std::string> paths;
        for (const Node* node : findByPathSuffix(engine(), suffix))
            paths.push_back(pathOf(*node));
        return paths;
    }
    Node* button(const char* name, Vec3 position, Node* parent = nullptr)
    {
        Node* node = engine().createNode(name, parent);
        node->setLocalPosition(position);
        node->addComponent<BoxCollider2D>()->setSize({1, 1});
        return node;
    }
};

TEST_F(NodePathTest, SuffixMatchesWholeNamesAtTheEndOfActivePaths)
{
    Node* menu = engine().createNode("MenuConfigPanel");
    Node* menuPanel = menu->createChild("general_panel");
    menuPanel->createChild("Audio");
    menuPanel->createChild("Exit");
    engine().createNode("ConfirmPanel")->createChild("general_panel")->createChild("but_negate");
    Node* other = engine().createNode("Other");
    other->createChild("Audio");
    Node* hidden = engine().createNode("Hidden");
    hidden->createChild("general_panel")->createChild("Audio");
    hidden->setActive(false);

    using Paths = std::vector<std::string>;
    const struct {
        const char* suffix;
        Paths expected;
    } cases[] = {
        {"Audio", {"MenuConfigPanel/general_panel/Audio", "Other/Audio"}},
        {"general_panel/Audio", {"MenuConfigPanel/general_panel/Audio"}},
        {"MenuConfigPanel/general_panel/Audio", {"MenuConfigPanel/general_panel/Audio"}},
        {"but_negate", {"ConfirmPanel/general_panel/but_negate"}},
        {"general_panel", {"MenuConfigPanel/general_panel", "ConfirmPanel/general_panel"}},
        {"Other", {"Other"}},
        // Whole names only, and no more names than the path has.
        {"udio", {}},
        {"neral_panel/Audio", {}},
        {"Root/MenuConfigPanel/general_panel/Audio", {}},
        {"Audio/general_panel", {}},
        // Inactive subtrees are not found.
        {"Hidden/general_panel/Audio", {}},
        // An empty name is no name.
        {"", {}},
        {"general_panel//Audio", {}},
        {"/Audio", {}},
        {"Audio/", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathsFound(c.suffix), c.expected) << '"' << c.suffix << '"';

    engine().destroy(*other);
    EXPECT_EQ(pathsFound("Audio"), Paths{"MenuConfigPanel/general_panel/Audio"}) << "a pending destroy is gone";
}

TEST_F(NodePathTest, PressPointIsTheColliderCentreInScreenPixels)
{
    // One unit is 100 pixels, world (0, 0) is pixel (500, 1000), y up.
    showTallScreenThroughCamera();
    Node* panel = engine().createNode("Panel");
    panel->setLocalPosition({1, 2, 0});
    panel->setLocalScale({2, 2, 1});
    Node* ok = button("Ok", {0.5f, -1, 0}, panel);
    ok->getComponent<BoxCollider2D>()->setOffset({0.25f, 0.5f});
    // World centre: (1 + 2 * (0.5 + 0.25), 2 + 2 * (-1 + 0.5)) = (2.5, 1).
    Result<Vec2> point = pressPoint(engine(), "Panel/Ok");
    ASSERT_TRUE(point) << point.error();
    EXPECT_NEAR(point->x, 750, 1e-3);
    EXPECT_NEAR(point->y, 1100, 1e-3);
    // A second collider, disabled, does not stand in for the enabled one.
    auto* second = ok->addComponent<BoxCollider2D>();
    second->setEnabled(false);
    EXPECT_TRUE(pressPoint(engine(), "Ok"));
}

TEST_F(NodePathTest, PressPointSaysWhyANodeCannotBePressed)
{
    showTallScreenThroughCamera();
    button("Dup", {-3, 0, 0}, engine().createNode("A"));
    button("Dup", {-3, 3, 0}, engine().createNode("B"));
    engine().createNode("Plain");
    button("Off", {-3, -3, 0})->getComponent<BoxCollider2D>()->setEnabled(false);
    button("Outside", {6, 0, 0});
    button("Flat", {-3, -6, 0})->getComponent<BoxCollider2D>()->setSize({0, 1});
    button("Under", {3, 5, 0});
    button("Cover", {3, 5, -1})->getComponent<BoxCollider2D>()->setSize({3, 3});

    const struct {
        const char* suffix;
        const char* why;
    } cases[] = {
        {"Nothing", "no active node's path ends with Nothing"},
        {"Dup", "2 nodes match: A/Dup, B/Dup"},
        {"Plain", "Plain has no collision area"},
        {"Off", "Off's collision area is disabled"},
        {"Outside", "Outside's centre 1100 1000 is off the screen"},
        {"Flat", "Flat's collision area is empty"},
        {"Under", "Under is covered by Cover"},
    };
    for (const auto& c : cases) {
        Result<Vec2> point = pressPoint(engine(), c.suffix);
        ASSERT_FALSE(point) << c.suffix;
        EXPECT_EQ(point.error(), c.why);
    }
    ASSERT_TRUE(pressPoint(engine(), "A/Dup"));
    engine().find("Camera")->getComponent<Camera>()->setEnabled(false);
    Result<Vec2> point = pressPoint(engine(), "A/Dup");
    ASSERT_FALSE(point);
    EXPECT_EQ(point.error(), "the scene has no camera");
}

} // namespace
} // namespace vexa
