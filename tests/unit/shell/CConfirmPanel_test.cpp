// The confirmation panel from its real templates on a booted shell, answered
// through the real input path: taps at screen pixels.
#include "BoxCollider2D.h"
#include "HeadlessPlatform.h"
#include "ShellTestSupport.h"
#include "SpriteRenderer.h"
#include "Text.h"
#include "app/CLang.h"
#include "app/settings.h"
#include "overlay/CInterface.h"
#include "shell/ShellApp.h"
#include "utils/zen_utils.h"
#include "widgets/CConfirmPanel.h"
#include "widgets/CGfxButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vexa {
namespace {

constexpr float kFrame = 1 / 60.f;
const char* const kPortrait = "prefab/ConfirmPanel";
const char* const kLandscape = "prefab/ConfirmPanelLandscape";

// Each test gets its own booted shell and at most one open panel at a time. The panel is followed
// by node id, and the answers it gives are tallied in calls, so a test can go on asking about a
// panel that may already have been destroyed.
class ConfirmPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The boot itself loads a page and writes to the log. Both records are emptied afterwards,
        // so that what a test finds there comes from the panel alone.
        shell.bootAndInstall();
        view().clearRecords();
        shell.harness->clearLog();
    }
    HeadlessWebView& view() { return *shell.webView(); }
    Engine& engine() { return shell.engine(); }

    // Returns the panel's component and remembers its root for root(), part() and tap(). When the
    // template cannot be built, the expectation fails, the result is null and rootId keeps its
    // former value.
    CConfirmPanel* open(const char* templatePath = kPortrait)
    {
        auto made = engine().instantiate(templatePath);
        EXPECT_TRUE(made.ok()) << made.error();
        if (!made)
            return nullptr;
        rootId = (*made)->id();
        return (*made)->getComponent<CConfirmPanel>();
    }
    // Null once the panel has been destroyed. The id is looked up anew on each call because a
    // stored Node pointer would dangle after the removal. part(), text() and tap() dereference the
    // result, so check root() first wherever the panel may be gone.
    Node* root() { return engine().nodeById(rootId); }
    Node& part(const std::string& path) { return *root()->findChild(path); }
    Text& text(const std::string& path) { return *part(path).getComponent<Text>(); }

    void tap(const std::string& path) { shell.tap(part(path)); }
    void run(float seconds)
    {
        // Adding 0.5 rounds to the nearest whole frame, where a plain cast would lose one if the
        // division fell just short: 0.5 s gives 30.5 and so 30 frames, 1 s gives 60.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            shell.harness->frame(kFrame);
    }
    // A callback that counts its calls into calls[index].
    CConfirmPanel::ActionWithParam counter(int index)
    {
        // The index is captured by value, since counter() has returned long before the answer
        // comes. It must be 0 or 1, the two slots of calls.
        return [this, index](const std::optional<ParamList>& aParam) {
            ++calls[index];
            EXPECT_TRUE(aParam && aParam->empty()) << "answers hand an empty list";
        };
    }

    test::BootedShell shell;
    NodeId rootId = 0;
    int calls[2] = {0, 0};
};

TEST_F(ConfirmPanel, AsksTheDefaultQuestionInThePrimaryStyleUntilTheOwnerSetsAnother)
{
    CConfirmPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(root()->name(), "ConfirmPanel");
    EXPECT_EQ(text("general_panel/text_title/Text").text(), CLang::TEXT_WARNING);
    EXPECT_EQ(text("general_panel/text_expl/Text").text(), CLang::TEXT_MSG_EXIT_FROM_GAME);
    const Color orange = *zen_utils::HexToColor(settings::PRIMARY_STROKE_COLOR_FONT);
    for (const char* path : {"general_panel/text_title/Text", "general_panel/text_expl/Text"}) {
        SCOPED_TRACE(path);
        ASSERT_NE(text(path).font(), nullptr);
        EXPECT_EQ(text(path).font()->path, settings::PRIMARY_FONT);
        EXPECT_EQ(text(path).color(), (Color{1, 1, 1, 1}));
        EXPECT_EQ(part(path).getComponent<Outline>()->effectColor(), orange);
    }

    // Only the explanation may change; the title is read again to show that it keeps its default.
    panel->setExplText(CLang::TEXT_MSG_BACK_HOME);
    EXPECT_EQ(text("general_panel/text_expl/Text").text(), CLang::TEXT_MSG_BACK_HOME);
    EXPECT_EQ(text("general_panel/text_title/Text").text(), CLang::TEXT_WARNING);
}

TEST_F(ConfirmPanel, NegateCallsTheLastNegateCallbackSetAndRemovesThePanel)
{
    struct Case {
        const char* name;
        // With 2, slot 0 belongs to the replaced callback and slot 1 to the one that counts; with
        // 1, only slot 1 is set.
        int callbacksSet; // 0, 1, or 2 (the second replaces the first)
    };
    for (const Case& c : {Case{"none", 0}, Case{"one", 1}, Case{"set twice", 2}}) {
        SCOPED_TRACE(c.name);
        // All the cases share one fixture, so the tallies of the case before must go. The panel
        // needs no such care: each case ends with its panel removed and opens a new one.
        calls[0] = calls[1] = 0;
        CConfirmPanel* panel = open();
        // Slot 0 collects every call that must not come, from the confirm callback here and from
        // the replaced negate callback below.
        panel->setConfirmBut(counter(0));
        bool blockedBeforeTheCallback = false;
        if (c.callbacksSet == 2)
            panel->setNegateBut(counter(0));
        if (c.callbacksSet > 0)
            panel->setNegateBut([&](const std::optional<ParamList>& aParam) {
                counter(1)(aParam);
                // Read while the callback runs, which shows two things: the blocking node is
                // already active by then, and the panel still exists, since part() would otherwise
                // dereference null.
                blockedBeforeTheCallback = part("blockpanel").activeSelf();
            });
        // The panel gets its first frame with its callbacks already set, and only then is it
        // tapped.
        shell.harness->frame();

        tap("general_panel/but_negate");
        EXPECT_EQ(calls[0], 0) << "neither confirm nor a replaced negate callback";
        EXPECT_EQ(calls[1], c.callbacksSet > 0 ? 1 : 0);
        EXPECT_EQ(blockedBeforeTheCallback, c.callbacksSet > 0);
        EXPECT_EQ(root(), nullptr) << "the panel is gone after the frame";
    }
}

TEST_F(ConfirmPanel, ConfirmCallsTheLastConfirmCallbackSetAndLeavesThePanel)
{
    CConfirmPanel* panel = open();
    panel->setConfirmBut(counter(0));
    panel->setConfirmBut(counter(1));
    shell.harness->frame();

    tap("general_panel/but_confirm");
    ASSERT_NE(root(), nullptr);
    // A second tap on the same button shows that the first answer left the panel open to further
    // ones, hence the expected count of 2.
    tap("general_panel/but_confirm");
    // A whole second passes before the checks, so a removal that came late, after some exit
    // movement, would be noticed too.
    run(1);
    EXPECT_EQ(calls[0], 0) << "the replaced callback";
    EXPECT_EQ(calls[1], 2);
    ASSERT_NE(root(), nullptr) << "closing is the callback's affair";
    EXPECT_TRUE(root()->activeSelf());
    EXPECT_FALSE(part("blockpanel").activeSelf());
}

TEST_F(ConfirmPanel, ConfirmWithoutACallbackIsLoggedAndLeavesThePanel)
{
    open();
    shell.harness->frame();
    tap("general_panel/but_confirm");
    EXPECT_TRUE(shell.harness->hasLogLine("ConfirmPanel: confirm released with no confirm callback"));
    EXPECT_NE(root(), nullptr);
}

TEST_F(ConfirmPanel, DuringTheExitTheButtonsTakeNoTapsAndTheEndRemovesThePanel)
{
    CConfirmPanel* panel = open();
    panel->setConfirmBut(counter(0));
    panel->setNegateBut(counter(1));
    shell.harness->frame();
    panel->exitScene();
    // The callbacks are in place and the panel is still there, so a count of zero can only mean
    // that the exit keeps the taps away. The null checks between the taps matter because tap()
    // needs a live root.
    tap("general_panel/but_confirm");
    ASSERT_NE(root(), nullptr);
    tap("general_panel/but_negate");
    EXPECT_EQ(calls[0], 0);
    EXPECT_EQ(calls[1], 0);
    ASSERT_NE(root(), nullptr);
    // Half a second, 30 frames, has to be enough for the exit to finish and take the panel with
    // it.
    run(0.5f);
    EXPECT_EQ(root(), nullptr);
    EXPECT_EQ(calls[1], 0) << "the exit is no answer";
}

TEST_F(ConfirmPanel, TheEntryFadesInAndBringsTheBoxToTheScreenCentre)
{
    CConfirmPanel* panel = open();
    shell.harness->frame();
    panel->startScene();
    // Checked before any frame runs: startScene() itself must make the dim transparent, or the
    // full dim would flash up before the fade.
    EXPECT_EQ(part("blackscreen").getComponent<SpriteRenderer>()->color().a, 0);
    run(0.5f);
    EXPECT_FLOAT_EQ(part("blackscreen").getComponent<SpriteRenderer>()->color().a, 0.7f);
    // The local height is measured from the parent and the world height from the middle of the
    // screen. Checking both shows that the movement ends at the right local value and that this
    // value really is the centre.
    EXPECT_FLOAT_EQ(part("general_panel").localPosition().y, 9.6f);
    EXPECT_NEAR(part("general_panel").worldPosition().y, 0, 1e-5) << "where the template shows it";
}

TEST_F(ConfirmPanel, ATapOnTheDimOrTheBoxReachesNothingBeneath)
{
    CConfirmPanel* panel = open();
    panel->setConfirmBut(counter(0));
    panel->setNegateBut(counter(1));
    shell.harness->frame();
    Node& home = *CInterface::s_oInterface->node().findChild("Home");
    const Vec2 onHome = shell.screenPoint(home);
    // Establishes first that the dim's collider is the topmost one at Home's place, so the tap
    // below lands on the dim.
    ASSERT_EQ(engine().hitTest(onHome), part("blackscreen").getComponent<BoxCollider2D>());

    shell.tapAt(onHome);
    tap("general_panel");
    tap("general_panel/text_expl");
    EXPECT_TRUE(view().loadedUrls().empty()) << "Home took no tap";
    // Neither count can be negative, so a sum of zero means that both are zero.
    EXPECT_EQ(calls[0] + calls[1], 0);
    EXPECT_NE(root(), nullptr);
    // Over a shown page, the dim's collider keeps the taps from the page too.
    const std::vector<ScreenRect>& areas = shell.harness->renderer().last().overlayTapAreas;
    // One single area has to cover the whole 1080 x 1920 screen; several smaller ones that cover
    // it together would not satisfy this.
    EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [](const ScreenRect& r) {
        return r.x <= 0 && r.y <= 0 && r.x + r.width >= 1080 && r.y + r.height >= 1920;
    }));
}

TEST_F(ConfirmPanel, BothTemplatesBuildTheWholeTreeAndAnswerInTheirOrientation)
{
    struct Case {
        const char* templatePath;
        int width, height;
    };
    for (const Case& c : {Case{kPortrait, 1080, 1920}, Case{kLandscape, 1920, 1080}}) {
        SCOPED_TRACE(c.templatePath);
        // The size is set and a frame run before the panel opens, so the shell has taken in the
        // new orientation by then. The log is cleared after that, which leaves only this
        // template's complaints to be counted.
        shell.platform().setScreenSize(c.width, c.height);
        shell.harness->frame();
        shell.harness->clearLog();
        calls[0] = calls[1] = 0;
        CConfirmPanel* panel = open(c.templatePath);
        EXPECT_TRUE(root()->overlaySelf());
        EXPECT_FALSE(part("blockpanel").activeSelf());
        EXPECT_NE(part("blockpanel").getComponent<BoxCollider2D>(), nullptr);
        EXPECT_NE(part("blackscreen").getComponent<BoxCollider2D>(), nullptr);
        EXPECT_EQ(part("blackscreen").getComponent<SpriteRenderer>()->color(), (Color{1, 1, 1, 0.7f}));
        for (const char* button : {"general_panel/but_negate", "general_panel/but_confirm"}) {
            EXPECT_NE(part(button).getComponent<CGfxButton>(), nullptr) << button;
            EXPECT_NE(part(button).getComponent<SpriteRenderer>()->sprite(), nullptr) << button;
        }
        EXPECT_EQ(shell.harness->countLogLinesContaining("the template has no"), 0);

        panel->setConfirmBut(counter(0));
        panel->setNegateBut(counter(1));
        shell.harness->frame();
        // Confirm goes first because it leaves the panel standing. Negate removes it, which also
        // clears the way for the next template.
        tap("general_panel/but_confirm");
        EXPECT_EQ(calls[0], 1);
        ASSERT_NE(root(), nullptr);
        tap("general_panel/but_negate");
        EXPECT_EQ(calls[1], 1);
        EXPECT_EQ(root(), nullptr);
    }
}

// A template that cannot ask cannot be answered: on its first frame, after its
// owner set the callbacks, the panel takes the negative answer and goes.
TEST(BrokenConfirmPanel, ATemplateLackingANodeAnswersNoByItselfAndGoes)
{
    struct Case {
        const char* renamed; // the node's name in the template, changed
        const char* logLine;
    };
    // One case for each kind of part the panel looks up: a plain node, a text and a button.
    const std::vector<Case> cases{
        {"blockpanel", "ConfirmPanel: the template has no node \"blockpanel\""},
        {"text_expl", "ConfirmPanel: the template has no text at \"general_panel/text_expl/Text\""},
        {"but_confirm", "ConfirmPanel: the template has no button at \"general_panel/but_confirm\""},
    };
    const std::string real = test::readFile(VEXA_ASSETS_DIR "/prefab/ConfirmPanel.json");
    ASSERT_FALSE(real.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renamed);
        test::TempFolder assets;
        // The assets root is a temporary folder, so the real sprites and fonts are linked into it;
        // only the template differs from the real one.
        std::filesystem::create_directory_symlink(VEXA_ASSETS_DIR "/sprites", assets / "sprites");
        std::filesystem::create_directory_symlink(VEXA_ASSETS_DIR "/fonts", assets / "fonts");
        // The closing quote belongs to the search, so a longer name that merely starts the same
        // does not match. The spacing after the colon must be that of the template file.
        const std::string name = std::string("\"name\": \"") + c.renamed + "\"";
        std::string broken = real;
        // Without this check a name missing from the template would make replace() throw
        // out_of_range instead of failing with a clear message.
        ASSERT_NE(broken.find(name), std::string::npos);
        broken.replace(broken.find(name), name.size(), "\"name\": \"renamed\"");
        assets.write("prefab/Broken.json", broken);
        HarnessOptions options;
        options.assetsRoot = assets.path();
        HeadlessHarness harness({}, options);
        // The component types are registered before the template is instantiated, as this bare
        // harness has no booted shell behind it.
        registerShellComponents(harness.engine().registry());

        auto made = harness.engine().instantiate("prefab/Broken");
        ASSERT_TRUE(made.ok()) << made.error();
        const NodeId root = (*made)->id();
        auto* panel = (*made)->getComponent<CConfirmPanel>();
        int confirms = 0, negates = 0;
        panel->setConfirmBut([&](const std::optional<ParamList>&) { ++confirms; });
        panel->setNegateBut([&](const std::optional<ParamList>&) { ++negates; });
        // In the text_expl case there is no text to set, and the call must still be harmless.
        panel->setExplText(CLang::TEXT_MSG_BACK_HOME);
        EXPECT_TRUE(harness.hasLogLine(c.logLine));
        // A single frame without any tap has to bring the negative answer and the removal.
        harness.frame();
        EXPECT_EQ(confirms, 0);
        EXPECT_EQ(negates, 1);
        EXPECT_EQ(harness.engine().nodeById(root), nullptr);
    }
}

} // namespace
} // namespace vexa
