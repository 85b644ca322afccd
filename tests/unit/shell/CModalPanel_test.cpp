// The modal panels' shared base on a tree built in code: finding the parts,
// the entry and exit animations, and tweens that end with the panel.
#include "HeadlessHarness.h"
#include "SpriteRenderer.h"
#include "widgets/CModalPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

constexpr float kFrame = 1 / 60.f;

// Opens up protected parts of the base: whether findPanelParts succeeded, and the rest position it
// recorded.
class ProbePanel : public CModalPanel {
public:
    bool found = false;
    Vec3 restPosition() const { return _pGeneralPanelPos; }

protected:
    void onCreate() override { found = findPanelParts(); }
};

// Linear blend without clamping: lerp(-2, 9.6, 0.5) is 3.8, and a k below 0 gives a value beyond
// a.
float lerp(float a, float b, float k) { return a + (b - a) * k; }

class ModalPanel : public ::testing::Test {
protected:
    // The tree of a panel template, without the part named `missing`.
    ProbePanel* build(const std::string& missing = "")
    {
        Node* root = engine().createNode("Panel");
        // The root's -9.6 and the box's local 9.6 cancel out, so the shown box stands at world
        // height 0.
        root->setLocalPosition({0, -9.6f, 0});
        rootId = root->id();
        box = nullptr;
        if (missing != "general_panel") {
            box = root->createChild("general_panel");
            box->setLocalPosition({1.5f, 9.6f, -0.5f});
        }
        if (missing != "blackscreen")
            dim = root->createChild("blackscreen")->addComponent<SpriteRenderer>();
        if (missing != "blockpanel") {
            blocker = root->createChild("blockpanel");
            blocker->setActive(false);
        }
        // Added after the children, so that findPanelParts has a finished tree to search.
        auto* panel = root->addComponent<ProbePanel>();
        harness.frame();
        return panel;
    }
    Engine& engine() { return harness.engine(); }
    void run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame: 0.25 s gives 15 frames even if the float
        // division lands just below 15 and would be cut to 14.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            harness.frame(kFrame);
    }
    // Asks by id, since a pointer to the root would dangle once the panel is removed.
    bool panelAlive() { return engine().nodeById(rootId) != nullptr; }
    float alpha() const { return dim->color().a; }

    HeadlessHarness harness;
    NodeId rootId = 0;
    Node* box = nullptr;
    Node* blocker = nullptr;
    SpriteRenderer* dim = nullptr;
};

TEST_F(ModalPanel, FindsItsPartsAndRecordsTheRestBelowTheScreenOrNamesWhatIsMissing)
{
    ProbePanel* panel = build();
    EXPECT_TRUE(panel->found);
    // Only the height is replaced, by -2; x and z come from the template.
    EXPECT_EQ(panel->restPosition(), (Vec3{1.5f, -2.0f, -0.5f}));

    for (const std::string missing : {"general_panel", "blackscreen", "blockpanel"}) {
        SCOPED_TRACE(missing);
        harness.clearLog();
        panel = build(missing);
        EXPECT_FALSE(panel->found);
        // The message opens with the name of the root node, here "Panel", so the log tells which
        // template is incomplete.
        EXPECT_EQ(harness.logLines(), (std::vector<std::string>{"Panel: the template has no node \"" + missing + "\""}));
        // Without its parts a panel animates nothing, and its exit still removes it.
        panel->startScene();
        EXPECT_EQ(engine().tweens().activeCount(), 0u);
        panel->exitScene();
        harness.frame();
        EXPECT_FALSE(panelAlive());
    }
}

TEST_F(ModalPanel, TheEntryFadesTheDimInAndRaisesTheBoxFromItsRest)
{
    ProbePanel* panel = build();
    // Switched on beforehand, so that the entry itself has to switch it off.
    blocker->setActive(true);
    panel->startScene();
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_EQ(alpha(), 0);
    EXPECT_EQ(box->localPosition(), (Vec3{1.5f, -2.0f, -0.5f}));

    run(0.25f);
    // Halfway: the fade on the default exponential ease-out, the box on a quartic ease-in.
    EXPECT_NEAR(alpha(), 0.7f * applyEase(Ease::OutExpo, 0.5f), 1e-3);
    // The quartic ease-in at 0.5 is 0.5^4 = 0.0625, so the box has risen only 0.725 of its 11.6
    // units and stands at -1.275.
    EXPECT_NEAR(box->localPosition().y, lerp(-2, 9.6f, applyEase(Ease::InQuart, 0.5f)), 1e-3);
    run(0.25f);
    EXPECT_FLOAT_EQ(alpha(), 0.7f);
    EXPECT_EQ(box->localPosition(), (Vec3{1.5f, 9.6f, -0.5f}));
    EXPECT_EQ(dim->color(), (Color{1, 1, 1, 0.7f})) << "a white tint, only the alpha changes";
    EXPECT_TRUE(panelAlive());
}

TEST_F(ModalPanel, TheExitBlocksFadesOutSinksTheBoxAndRemovesThePanel)
{
    ProbePanel* panel = build();
    panel->startScene();
    run(0.5f);
    panel->exitScene();
    EXPECT_TRUE(blocker->activeSelf());

    run(0.25f);
    EXPECT_NEAR(alpha(), lerp(0.7f, 0, applyEase(Ease::OutExpo, 0.5f)), 1e-3);
    // A back ease-in dips below zero first, so halfway through the box stands above 9.6 before it
    // sinks towards -2.
    EXPECT_NEAR(box->localPosition().y, lerp(9.6f, -2, applyEase(Ease::InBack, 0.5f)), 1e-3);
    EXPECT_TRUE(panelAlive());
    run(0.25f);
    EXPECT_FALSE(panelAlive());
    EXPECT_EQ(engine().tweens().activeCount(), 0u);
}

TEST_F(ModalPanel, AnEntryDuringTheExitKeepsThePanel)
{
    ProbePanel* panel = build();
    panel->exitScene();
    // The exit takes 0.5 s, so at 0.2 s it is still running when the entry takes over.
    run(0.2f);
    panel->startScene();
    // A full second passes the moment at which the exit would have removed the panel.
    run(1);
    ASSERT_TRUE(panelAlive()) << "the exit's removal went with the exit";
    EXPECT_FLOAT_EQ(alpha(), 0.7f);
    // Exact equality: the finished tween sets its end value itself and leaves no rounding from the
    // steps.
    EXPECT_EQ(box->localPosition().y, 9.6f);
}

TEST_F(ModalPanel, AnUnloadMidwayEndsTheAnimationWithThePanel)
{
    ProbePanel* panel = build();
    panel->startScene();
    run(0.1f);
    panel->unload();
    harness.frame();
    EXPECT_FALSE(panelAlive());
    EXPECT_EQ(engine().tweens().activeCount(), 0u);
    // Runs past the time the entry would have ended; a tween that outlived the panel would now
    // write to nodes that are gone.
    run(0.5f);
}

} // namespace
} // namespace vexa
