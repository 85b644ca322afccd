// [Engine][Templates] node trees built from template files.
#include "EngineTestSupport.h"
#include "BoxCollider2D.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

class TemplatesTest : public ::testing::Test, public test::EngineTest {};

TEST_F(TemplatesTest, InstantiateBuildsTheTreeWithNestedTemplatesAndTheirOverrides)
{
    Node* parent = engine().createNode("Canvas");
    auto result = engine().instantiate("prefab/Panel", parent);
    ASSERT_TRUE(result.ok()) << result.error();
    Node* panel = *result;
    EXPECT_EQ(panel->parent(), parent);
    EXPECT_EQ(panel->name(), "Panel");
    EXPECT_EQ(panel->localPosition(), (Vec3{1, 2, 0}));

    std::vector<std::string> names;
    for (auto& child : panel->children())
        names.push_back(child->name());
    EXPECT_EQ(names, (std::vector<std::string>{"general_panel", "but_yes", "but_no"}));

    struct Case {
        const char* path;
        Vec3 position;
        bool active;
    };
    // but_yes overrides all three axes; but_no writes two, so z stays the template's.
    for (Case c : {Case{"but_yes", {-1, 0, -1}, true}, Case{"but_no", {1, 0, 3}, false}}) {
        SCOPED_TRACE(c.path);
        Node* button = panel->findChild(c.path);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->localPosition(), c.position);
        EXPECT_EQ(button->localScale(), (Vec3{2, 2, 1})) << "kept from the template";
        EXPECT_EQ(button->activeSelf(), c.active);
        ASSERT_NE(button->getComponent<BoxCollider2D>(), nullptr);
        EXPECT_EQ(button->getComponent<BoxCollider2D>()->size(), (Vec2{1, 0.5f}));
        ASSERT_NE(button->findChild("Label"), nullptr);
        EXPECT_EQ(button->findChild("Label")->getComponent<Text>()->text(), "OK");
    }

    Node* text = panel->findChild("general_panel/text_title/Text");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->getComponent<Text>(), nullptr);
    EXPECT_EQ(text->getComponent<Text>()->text(), "Title");
    EXPECT_FLOAT_EQ(text->getComponent<Text>()->size(), 0.4f);
    EXPECT_EQ(text->getComponent<Text>()->align(), TextAlign::Left);
    ASSERT_NE(text->getComponent<Outline>(), nullptr);
    EXPECT_EQ(text->getComponent<Outline>()->effectColor(), (Color{1, 0.42f, 0, 1}));
    EXPECT_TRUE(harness.logLines().empty());
}

TEST_F(TemplatesTest, TwoInstancesAreSeparateTrees)
{
    auto first = engine().instantiate("prefab/Button");
    auto second = engine().instantiate("prefab/Button");
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(*first, *second);
    EXPECT_NE((*first)->findChild("Label")->id(), (*second)->findChild("Label")->id());
    (*first)->findChild("Label")->setName("changed");
    EXPECT_NE((*second)->findChild("Label"), nullptr);
}

TEST_F(TemplatesTest, UnknownComponentTypeIsLoggedAndSkipped)
{
    auto result = engine().instantiate("prefab/WithUnknown");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(harness.logLines().size(), 1u);
    EXPECT_EQ(harness.countLogLinesContaining("NoSuchThing"), 1);
    ASSERT_EQ((*result)->components().size(), 1u);
    EXPECT_EQ(probeOn("Odd")->creates, 1) << "the known component after it still comes to life";
}

TEST_F(TemplatesTest, UnknownFieldsAreLoggedWithTheFileTheyAreWrittenInAndTheRestStillLoads)
{
    struct Case {
        bool scene;
        const char* path;
        std::vector<std::string> logged;
    };
    const std::vector<std::string> inTypos = {
        "Unknown field \"tga\" of component Probe on node Typos in prefab/Typos: ignored",
        "Unknown field \"actve\" of node but_typo in prefab/Typos: ignored",
        "Unknown field \"postion\" of node Typos in prefab/Typos: ignored",
    };
    std::vector<std::string> inScene = {"Unknown field \"colour\" of component Text on node Top in scenes/typos: ignored"};
    inScene.insert(inScene.end(), inTypos.begin(), inTypos.end());
    inScene.push_back("Unknown field \"node\" of the scene in scenes/typos: ignored");
    for (const Case& c : {Case{false, "prefab/Typos", inTypos}, Case{true, "scenes/typos", inScene}}) {
        harness.clearLog();
        if (c.scene)
            ASSERT_TRUE(engine().loadScene(c.path).ok());
        else
            ASSERT_TRUE(engine().instantiate(c.path).ok());
        EXPECT_EQ(harness.logLines(), c.logged) << c.path;
        Node* typos = findAnywhere("Typos");
        ASSERT_NE(typos, nullptr);
        EXPECT_EQ(probeOn("Typos")->tag, "Typos");
        EXPECT_EQ(typos->localPosition().x, 0) << "the misspelt field was not read";
        ASSERT_NE(findAnywhere("but_typo"), nullptr);
        EXPECT_TRUE(findAnywhere("but_typo")->activeSelf());
    }
}

TEST_F(TemplatesTest, BrokenNestedTemplateLeavesOutOnlyThatChild)
{
    struct Case {
        const char* templatePath;
        const char* logged;
        const char* survivingChild;
    };
    const Case cases[] = {
        {"prefab/MissingChild", "prefab/DoesNotExist", "Sibling"},
        {"prefab/Loop", "prefab/Loop", "AfterLoop"}, // includes itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templatePath);
        harness.clearLog();
        auto result = engine().instantiate(c.templatePath);
        ASSERT_TRUE(result.ok());
        ASSERT_EQ((*result)->children().size(), 1u);
        EXPECT_EQ((*result)->children()[0]->name(), c.survivingChild);
        EXPECT_EQ(harness.logLines().size(), 1u);
        EXPECT_EQ(harness.countLogLinesContaining(c.logged), 1);
    }
}

TEST_F(TemplatesTest, MissingTemplateFailsWithoutCreatingNodes)
{
    std::size_t nodesBefore = engine().counts().nodes;
    auto result = engine().instantiate("prefab/Nope");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(engine().counts().nodes, nodesBefore);
    EXPECT_EQ(harness.countLogLinesContaining("prefab/Nope"), 1);
}

} // namespace
} // namespace vexa
