#include "BoxCollider2D.h"
#include "ShellTestSupport.h"
#include "SpriteRenderer.h"
#include "Text.h"
#include "app/CSoundManager.h"
#include "app/settings.h"
#include "widgets/CGfxButton.h"
#include "widgets/CTextButton.h"
#include "widgets/CToggle.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace vexa {
namespace {

// Screen points (origin bottom left) on the widget, at the screen's middle, and away from it.
constexpr Vec2 kOn{540, 960};
constexpr Vec2 kOff{100, 100};

// A booted shell with its sound manager started, and widgets at the middle of the screen.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.boot();
        shell.harness->frame();
        ASSERT_NE(CSoundManager::s_oSoundManager, nullptr);
    }

    template <class W>
    W* make(Vec3 scale = {1, 1, 1})
    {
        Node* node = shell.engine().createNode("widget");
        node->setLocalScale(scale);
        node->setLocalPosition({0, 0, -1});
        node->addComponent<SpriteRenderer>()->setSprite(shell.engine().resources().sprite("sprites/progress_frame"));
        node->addComponent<BoxCollider2D>()->setSize({2, 2});
        W* widget = node->addComponent<W>();
        shell.harness->frame();
        return widget;
    }
    // Every event of the widget into events, as "id" or "id:first param".
    template <class W>
    void listen(W& widget)
    {
        for (int id = settings::ON_MOUSE_DOWN; id <= settings::ON_DRAG_END; ++id)
            widget.addEventListener(
                id,
                [this, id](const std::optional<ParamList>& params) {
                    std::string event = std::to_string(id);
                    if (params && !params->empty())
                        event += ":" + std::any_cast<std::string>(params->front());
                    events.push_back(event);
                },
                {});
    }
    void at(Vec2 point, bool down, bool up)
    {
        if (down)
            shell.platform().pointerDown(point);
        if (up)
            shell.platform().pointerUp(point);
        if (!down && !up)
            shell.platform().movePointer(point);
        shell.harness->frame();
    }
    int presses() { return shell.platform().headlessAudio().playCount("press_button.wav"); }

    test::BootedShell shell;
    std::vector<std::string> events;
};

TEST_F(Widgets, AReleaseOverTheButtonCountsAlsoAfterAPressElsewhere)
{
    auto* button = make<CGfxButton>();
    listen(*button);
    at(kOff, true, false);
    at(kOn, false, true);
    EXPECT_EQ(events, (std::vector<std::string>{"1"}));
    EXPECT_EQ(presses(), 0) << "the press was not on the button";
}

TEST_F(Widgets, APressDraggedOffLeavesWithoutARelease)
{
    auto* button = make<CGfxButton>({1.2f, 1.0f, 1.0f});
    listen(*button);
    at(kOn, true, false);
    EXPECT_EQ(button->node().localScale(), (Vec3{1.08f, 1.08f, 0})) << "both axes take the rest x, depth 0";
    EXPECT_EQ(presses(), 1);
    at(kOff, false, false);
    at(kOff, false, true);
    EXPECT_EQ(events, (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(button->node().localScale(), (Vec3{1.2f, 1.0f, 1.0f}));
}

TEST_F(Widgets, ATapRestoresTheRestScaleAndWithoutShrinkingStillRestoresOnLeave)
{
    auto* button = make<CGfxButton>({1.2f, 1.0f, 1.0f});
    listen(*button);
    at(kOn, true, true); // press and release in one frame: both, press first
    EXPECT_EQ(events, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(button->node().localScale(), (Vec3{1.2f, 1.0f, 1.0f}));

    button->enableScale(false);
    button->node().setLocalScale({2, 2, 2}); // after creation: the rest scale stays the first one
    at(kOn, true, false);
    EXPECT_EQ(button->node().localScale(), (Vec3{2, 2, 2})) << "no shrink";
    at(kOff, false, false);
    EXPECT_EQ(button->node().localScale(), (Vec3{1.2f, 1.0f, 1.0f}));
}

TEST_F(Widgets, DisabledWidgetsAreSilentAndLookGrey)
{
    auto* gfx = make<CGfxButton>();
    listen(*gfx);
    gfx->enable(false);
    at(kOn, true, true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(presses(), 0);
    EXPECT_EQ(gfx->node().localScale(), (Vec3{1, 1, 1}));
    const std::shared_ptr<const Material> grey = gfx->node().getComponent<SpriteRenderer>()->material();
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->shader, "saturation");
    const auto* drawn = shell.harness->renderer().last().items.empty() ? nullptr : &shell.harness->renderer().last().items;
    ASSERT_NE(drawn, nullptr);
    bool greyDrawn = false;
    for (const DrawItem& item : *drawn)
        greyDrawn = greyDrawn || (item.node == gfx->node().id() && item.grey);
    EXPECT_TRUE(greyDrawn) << "the draw list shows the disabled look";

    gfx->enable(true);
    EXPECT_NE(gfx->node().getComponent<SpriteRenderer>()->material(), grey) << "a new material each call";
    EXPECT_NE(gfx->node().getComponent<SpriteRenderer>()->material()->shader, "saturation");
    at(kOn, true, true);
    EXPECT_EQ(events, (std::vector<std::string>{"0", "1"}));
}

TEST_F(Widgets, APressThatDisablesOrDeactivatesTheButtonGetsNoReleaseInTheSameFrame)
{
    for (bool deactivate : {false, true}) {
        auto* button = make<CGfxButton>();
        events.clear();
        listen(*button);
        button->addEventListener(
            settings::ON_MOUSE_DOWN,
            [this, button, deactivate](const std::optional<ParamList>&) {
                events.push_back("0");
                if (deactivate)
                    button->node().setActive(false);
                else
                    button->enable(false);
            },
            {});
        at(kOn, true, true);
        EXPECT_EQ(events, (std::vector<std::string>{"0"})) << (deactivate ? "deactivated" : "disabled");
        shell.engine().destroy(button->node());
    }
}

TEST_F(Widgets, DisabledTextButtonsAndTogglesAreSilentToo)
{
    auto* text = make<CTextButton>();
    auto* toggle = make<CToggle>();
    listen(*text);
    listen(*toggle);
    text->enable(false);
    toggle->enable(false);
    at(kOn, true, true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(presses(), 0);
    EXPECT_TRUE(toggle->_bState);
    EXPECT_EQ(text->node().getComponent<SpriteRenderer>()->material(), nullptr) << "the text button's look stays";
}

TEST_F(Widgets, AnEmptyListKeepsTheParamListAndANonEmptyOneServesEveryEvent)
{
    auto* button = make<CGfxButton>();
    std::vector<std::string> seen;
    auto record = [&seen](const std::optional<ParamList>& params) {
        seen.push_back(params ? std::any_cast<std::string>(params->front()) : "absent");
    };
    button->addEventListener(settings::ON_MOUSE_DOWN, record, {});
    at(kOn, true, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"absent"})) << "no list from the scene nor a listener";
    button->addEventListener(settings::ON_MOUSE_UP, record, {std::string("first")});
    button->addEventListener(settings::ON_MOUSE_OUT, record, {});
    at(kOn, true, true);
    at(kOff, false, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"absent", "first", "first", "first"}));
    button->addEventListener(settings::ON_MOUSE_OVER, record, {std::string("second")});
    at(kOn, true, false);
    EXPECT_EQ(seen.back(), "second") << "the newer list replaced the list of the other events";
}

TEST_F(Widgets, AToggleFlipsBeforeItsReleaseListenerHearsAndItsPressSeesTheOldState)
{
    auto* toggle = make<CToggle>();
    auto on = shell.engine().resources().sprite("sprites/progress_frame");
    auto off = shell.engine().resources().sprite("sprites/progress_bar");
    toggle->_oButStateTrue = on;
    toggle->_oButStateFalse = off;
    std::vector<std::string> states;
    for (int id : {settings::ON_MOUSE_DOWN, settings::ON_MOUSE_UP})
        toggle->addEventListener(
            id, [&, id](const std::optional<ParamList>&) { states.push_back(std::to_string(id) + (toggle->_bState ? "T" : "F")); },
            {});
    at(kOn, true, false);
    EXPECT_EQ(toggle->node().localScale(), (Vec3{0.9f, 0.9f, 0}));
    at(kOn, false, true);
    EXPECT_EQ(states, (std::vector<std::string>{"0T", "1F"}));
    EXPECT_EQ(toggle->node().getComponent<SpriteRenderer>()->sprite(), off);
    EXPECT_EQ(toggle->node().localScale(), (Vec3{1, 1, 0}));
    at(kOn, true, true);
    EXPECT_EQ(states.back(), "1T");
    EXPECT_EQ(toggle->node().getComponent<SpriteRenderer>()->sprite(), on);
    EXPECT_EQ(presses(), 2);
}

TEST_F(Widgets, ATextButtonShowsItsPressedSpriteWhileHeld)
{
    auto* button = make<CTextButton>();
    button->_oButState0 = shell.engine().resources().sprite("sprites/progress_frame");
    button->_oButState1 = shell.engine().resources().sprite("sprites/progress_bar");
    listen(*button);
    const SpriteRenderer* renderer = button->node().getComponent<SpriteRenderer>();
    at(kOn, true, false);
    EXPECT_EQ(renderer->sprite(), button->_oButState1);
    EXPECT_EQ(button->node().localScale(), (Vec3{0.9f, 0.9f, 0}));
    at(kOff, false, false);
    EXPECT_EQ(renderer->sprite(), button->_oButState0);
    EXPECT_EQ(button->node().localScale(), (Vec3{1, 1, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"0"})) << "leaving calls no listener";
}

TEST_F(Widgets, ChangeSpriteGivesBothStatesTheirOwnInstanceOfOneImage)
{
    auto* button = make<CGfxButton>();
    button->changeSprite("sprites/progress_bar");
    ASSERT_NE(button->_oButState0, nullptr);
    ASSERT_NE(button->_oButState1, nullptr);
    EXPECT_NE(button->_oButState0, button->_oButState1);
    EXPECT_EQ(button->_oButState0->file, button->_oButState1->file);
    EXPECT_EQ(button->node().getComponent<SpriteRenderer>()->sprite(), button->_oButState0);
    button->changeState(false);
    EXPECT_EQ(button->node().getComponent<SpriteRenderer>()->sprite(), button->_oButState1);
    EXPECT_FALSE(button->_bState);
}

TEST_F(Widgets, AddTextMakesALabelWithItsColoursOrFails)
{
    auto* button = make<CTextButton>();
    ASSERT_TRUE(button->addText("PLAY", 0.5f, settings::SECONDARY_FONT, "#FF6C00", std::nullopt).ok());
    Node* label = button->node().findChild("text_secondary_outline");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->localScale(), (Vec3{0.5f, 0.5f, 0}));
    Node* textNode = label->findChild("Text");
    ASSERT_NE(textNode, nullptr);
    const Text* text = textNode->getComponent<Text>();
    EXPECT_EQ(text->text(), "PLAY");
    EXPECT_EQ(text->color(), (Color{1, 108 / 255.f, 0, 1}));
    EXPECT_FALSE(textNode->getComponent<Outline>()->enabled()) << "no outline colour: no outline";

    auto* second = make<CTextButton>();
    ASSERT_TRUE(second->addText("X", 1, settings::SECONDARY_FONT, "orange?", std::string("#00FF0080")).ok());
    Node* secondText = second->node().findChild("text_secondary_outline/Text");
    EXPECT_EQ(secondText->getComponent<Text>()->color(), (Color{0, 0, 0, 0})) << "unreadable: transparent";
    EXPECT_TRUE(secondText->getComponent<Outline>()->enabled());
    EXPECT_EQ(secondText->getComponent<Outline>()->effectColor(), (Color{0, 1, 0, 128 / 255.f}));

    EXPECT_FALSE(second->addText("X", 1, "prefab/no_such_label", "#FFFFFF", std::nullopt).ok());
}

TEST_F(Widgets, PulsesComeOnlyAfterMoreThanThreeSecondsOfFrameTime)
{
    auto* button = make<CGfxButton>({1, 1, 1});
    button->setPulse();
    const std::size_t before = shell.engine().tweens().activeCount();
    shell.harness->frames(2, 1.0f);
    EXPECT_EQ(shell.engine().tweens().activeCount(), before) << "2000 ms";
    button->stopPulse();
    shell.harness->frames(5, 1.0f);
    button->setPulse();
    shell.harness->frame(0.9f);
    EXPECT_EQ(shell.engine().tweens().activeCount(), before) << "2900 ms: the stop kept the count, still not over";
    shell.harness->frame(0.15f);
    EXPECT_EQ(shell.engine().tweens().activeCount(), before + 4) << "3050 ms: one pulse of four tweens";
    shell.harness->frames(70, 1 / 60.f); // past the last tween's end at 1.2 s
    EXPECT_EQ(button->node().localScale(), (Vec3{1, 1, 1})) << "the pulse ends on the rest scale";
}

TEST_F(Widgets, TheBreathingLoopRestartsItselfUntilTheNodeGoes)
{
    auto* button = make<CGfxButton>({2, 2, 2});
    button->pulseAnimation();
    shell.harness->frames(51, 1 / 60.f); // 0.85 s: at its smallest
    EXPECT_NEAR(button->node().localScale().x, 1.8f, 1e-3);
    shell.harness->frames(40, 1 / 60.f); // 1.5 s: back, and the next cycle begun
    EXPECT_EQ(shell.engine().tweens().activeCount(), 2u);
    shell.engine().destroy(button->node());
    shell.harness->frames(120, 1 / 60.f);
    EXPECT_EQ(shell.engine().tweens().activeCount(), 0u);
}

} // namespace
} // namespace vexa
