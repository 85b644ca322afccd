// [Engine][Draw] the frame's draw list: one "in front" rule for drawing and taps, two
// layers, items in screen pixels.
#include "EngineTestSupport.h"
#include "BoxCollider2D.h"
#include "Camera.h"
#include "SpriteRenderer.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// box_200x100 is 2 x 1 units on the tall screen.
class DrawListTest : public ::testing::Test, public test::EngineTest {
public:
    void SetUp() override { showTallScreenThroughCamera(); }
    // A tappable sprite: a box with a collider of its size.
    Node* addBox(const char* name, Node* parent = nullptr)
    {
        Node* node = engine().createNode(name, parent);
        auto* sprite = node->addComponent<SpriteRenderer>();
        sprite->setSprite(engine().resources().sprite("sprites/box_200x100"));
        node->addComponent<BoxCollider2D>()->setSize({2, 1});
        return node;
    }
    const DrawList& drawn() { return harness.renderer().last(); }
    // The node of the frontmost item drawn over a screen point (origin top left); 0 when none.
    NodeId frontmostDrawnAt(Vec2 topLeftPixels)
    {
        const auto& items = drawn().items;
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->rect.contains(topLeftPixels))
                return it->node;
        return 0;
    }
};

TEST_F(DrawListTest, WhatIsDrawnInFrontIsWhatTakesTheTap)
{
    struct Case {
        const char* name;
        float zA, zB;
        int orderA, orderB;
        bool overlayA, overlayB;
        const char* expected;
    };
    // A comes before B in scene order; both cover the point tapped.
    const Case cases[] = {
        {"all equal: the later in scene order", 0, 0, 0, 0, false, false, "B"},
        {"a nearer the camera", -1, 0, 0, 0, false, false, "A"},
        {"b nearer the camera", 0, -1, 0, 0, false, false, "B"},
        {"a's higher draw order", 0, 0, 1, 0, false, false, "A"},
        {"draw order before z", 0, -5, 1, 0, false, false, "A"},
        {"z when the orders are equal", -2, -1, 3, 3, false, false, "A"},
        {"negative order behind", 0, 0, -1, 0, false, false, "B"},
        {"a over the page", 0, -5, 0, 9, true, false, "A"},
        {"both over the page: draw order", 0, 0, 0, 1, true, true, "B"},
        {"both over the page: z", -1, 0, 0, 0, true, true, "A"},
    };
    Node* a = addBox("A");
    Node* b = addBox("B");
    a->setLocalPosition({0, 0, 0});
    b->setLocalPosition({1, 0.25f, 0});
    // World (0.5, 0.1) is inside both boxes: pixel (550, 1010) up, (550, 990) down.
    const Vec2 tap{550, 1010};
    const Vec2 drawnAt{550, 990};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->setLocalPosition({0, 0, c.zA});
        b->setLocalPosition({1, 0.25f, c.zB});
        a->getComponent<SpriteRenderer>()->setOrder(c.orderA);
        b->getComponent<SpriteRenderer>()->setOrder(c.orderB);
        a->setOverlay(c.overlayA);
        b->setOverlay(c.overlayB);
        harness.frame();
        BoxCollider2D* hit = engine().hitTest(tap);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->node().name(), c.expected);
        EXPECT_EQ(frontmostDrawnAt(drawnAt), hit->node().id()) << "drawn in front is not what takes the tap";
    }
    // Where only one box is, that one.
    EXPECT_EQ(engine().hitTest({420, 960})->node().name(), "A");
    EXPECT_EQ(frontmostDrawnAt({420, 1040}), a->id());
}

TEST_F(DrawListTest, ItemsAreInScreenPixelsBackToFrontLayerByLayer)
{
    Node* back = addBox("Back");
    back->setLocalPosition({-1, 2, 0});
    back->setLocalScale({-1, 2, 1});
    back->getComponent<SpriteRenderer>()->setOrder(5);
    back->getComponent<SpriteRenderer>()->setColor(Color{1, 0, 0, 0.5f});
    Node* label = engine().createNode("Label");
    label->setLocalPosition({0, -3, 0});
    auto* text = label->addComponent<Text>();
    text->setText("Hi");
    text->setSize(0.5f);
    auto* outline = label->addComponent<Outline>();
    outline->setEffectColor(Color{0, 0, 1, 1});
    Node* over = addBox("Over");
    over->setOverlay(true);
    over->setLocalPosition({0, 9, 0});
    Node* hidden = addBox("Hidden");
    hidden->setActive(false);
    auto* gui = label->addComponent<test::Probe>(&journal, "gui");
    gui->whenGui = [](test::Probe&, Gui& g) { g.label(10, 20, 300, 40, "fps", 30); };
    harness.frame();

    EXPECT_EQ(harness.renderer().describe(engine()), (std::vector<std::string>{
        "scene text Label (-7500,1200 16000x200) \"Hi\" 50px center outline 3px order 0 z 0",
        "scene sprite Back box_200x100.png (300,700 200x200) tint 1,0,0,0.5 flipped x order 5 z 0",
        "scene label Label (10,20 300x40) \"fps\" 30px order 0 z 0",
        "overlay sprite Over box_200x100.png (400,50 200x100) order 0 z 0",
    }));
    EXPECT_EQ(drawn().background, (Color{0, 0, 0, 1}));
    ASSERT_EQ(drawn().overlayTapAreas.size(), 1u);
    EXPECT_EQ(drawn().overlayTapAreas[0], (ScreenRect{400, 50, 200, 100})) << "the collider of the overlay node";
}

TEST_F(DrawListTest, AnOverlayMarkInASceneFileHoldsForTheWholeSubtree)
{
    auto panel = engine().instantiate("prefab/OverlayPanel");
    ASSERT_TRUE(panel.ok()) << panel.error();
    EXPECT_TRUE((*panel)->overlaySelf());
    EXPECT_FALSE((*panel)->findChild("Icon")->overlaySelf()) << "inherited in drawing, not copied";
    Node* loose = addBox("Loose");
    loose->setLocalPosition({0, 0, -3});
    auto layers = [this] {
        harness.frame();
        std::vector<std::string> out;
        for (const DrawItem& item : drawn().items)
            out.push_back((item.depth.layer == Layer::Overlay ? "overlay " : "scene ") +
                          engine().nodeById(item.node)->name());
        return out;
    };
    // The loose box is nearest the camera, and the backdrop's higher order and far z do
    // not bring it out of the overlay layer.
    EXPECT_EQ(layers(), (std::vector<std::string>{"scene Loose", "overlay Icon", "overlay Backdrop"}));
    (*panel)->setOverlay(false);
    EXPECT_EQ(layers(), (std::vector<std::string>{"scene Icon", "scene Loose", "scene Backdrop"}));
}

TEST_F(DrawListTest, NoCameraNoSceneButTheGuiLabelsStill)
{
    for (auto& root : engine().roots())
        if (root->getComponent<Camera>())
            root->setActive(false);
    addBox("Box");
    auto* gui = engine().createNode("Gui")->addComponent<test::Probe>(&journal, "gui");
    gui->whenGui = [](test::Probe&, Gui& g) { g.label(0, 0, 100, 20, "only me"); };
    harness.frame();
    ASSERT_EQ(drawn().items.size(), 1u);
    EXPECT_EQ(drawn().items[0].text, "only me");
}

} // namespace
} // namespace vexa
