// The settings panel and the credits panel over the hidden page, opened from
// Config and tapped by name as a player would.
#include "Camera.h"
#include "HeadlessPlatform.h"
#include "NodePath.h"
#include "ShellTestSupport.h"
#include "SpriteRenderer.h"
#include "app/CSoundManager.h"
#include "app/settings.h"
#include "widgets/CMenuConfigPanel.h"
#include "widgets/CToggle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vexa {
namespace {

// Boots the shell and installs the page for each test, then drives the panels through screen taps.
// The nodes are looked up by name at each use, because closing, reopening and turning replace
// them.
class SettingsPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.bootAndInstall();
        // The page reports that it is ready, as the game would; the frame after it lets the shell
        // act on the message.
        view().postMessage(R"({"action":"game_ready"})");
        shell.harness->frame();
    }
    // Dereferences the web view, so it can be used only once SetUp has installed the page.
    HeadlessWebView& view() { return *shell.webView(); }
    Engine& engine() { return shell.engine(); }
    // A press and a release on the node, where nothing else stands in front of it.
    void press(const std::string& suffix)
    {
        // pressPoint fails when another node covers the target, so a press also proves that a
        // player could reach it. The suffix is the end of the node's path, as in
        // "general_panel/Exit".
        const Result<Vec2> point = pressPoint(engine(), suffix);
        // A fatal assertion in a helper leaves the helper alone; the test goes on, without the
        // tap.
        ASSERT_TRUE(point.ok()) << point.error();
        tapAt(*point);
    }
    // Then one more frame: what the release made has started.
    void tapAt(Vec2 point)
    {
        shell.tapAt(point);
        shell.harness->frame();
    }
    void openSettings()
    {
        press("CInterface/Config");
        ASSERT_NE(panel(), nullptr);
    }
    // Null while no settings panel is open, which the tests use to tell that it has closed.
    Node* panel() { return engine().find("MenuConfigPanel"); }
    Node* credits() { return engine().find("CreditsPanel"); }
    // Needs an open panel: neither the panel nor the found child is checked for null.
    CToggle& toggle() { return *panel()->findChild("general_panel/Audio")->getComponent<CToggle>(); }
    // Counts lines equal to the whole text, not lines that merely contain it.
    int logCount(const std::string& line)
    {
        return static_cast<int>(std::count(shell.log().begin(), shell.log().end(), line));
    }

    test::BootedShell shell;
};

TEST_F(SettingsPanel, ShowsTheSoundSettingOfTheProcessEachTimeItOpens)
{
    openSettings();
    EXPECT_TRUE(toggle()._bState);
    press("general_panel/Audio");
    press("general_panel/Exit");
    // One frame more than the press itself runs, so that the closed panel is gone before the
    // lookup.
    shell.harness->frame();
    ASSERT_EQ(panel(), nullptr);

    openSettings();
    EXPECT_FALSE(toggle()._bState) << "sound was switched off";
    EXPECT_EQ(toggle().node().getComponent<SpriteRenderer>()->sprite(), toggle()._oButStateFalse);
    // Were both states to share one sprite, the comparison above would hold whatever the toggle
    // showed.
    EXPECT_NE(toggle()._oButStateFalse, toggle()._oButStateTrue);
}

TEST_F(SettingsPanel, TwoTapsOnTheSoundToggleRestoreTheSoundThePageAndTheLog)
{
    openSettings();
    // Removes the scripts recorded before this point, so the lists below start with the first tap.
    view().clearRecords();
    shell.harness->clearLog();
    HeadlessAudio& audio = shell.platform().headlessAudio();

    press("general_panel/Audio");
    EXPECT_FALSE(CMain::s_bAudioActive);
    EXPECT_FALSE(toggle()._bState);
    EXPECT_EQ(audio.masterVolume(), 0);
    EXPECT_TRUE(view().audioMuted());
    // The typeof test lets a page without this function ignore the call instead of raising a
    // script error.
    const std::string mute = "typeof vexaToGameMute === 'function' && vexaToGameMute()";
    const std::string unmute = "typeof vexaToGameUnmute === 'function' && vexaToGameUnmute()";
    EXPECT_EQ(view().evaluated(), (std::vector<std::string>{mute}));

    press("general_panel/Audio");
    EXPECT_TRUE(CMain::s_bAudioActive);
    EXPECT_TRUE(toggle()._bState);
    EXPECT_EQ(audio.masterVolume(), 1);
    EXPECT_FALSE(view().audioMuted());
    // The record accumulates, so the first tap's script still stands in front of the second's. One
    // script per tap is the rule checked here.
    EXPECT_EQ(view().evaluated(), (std::vector<std::string>{mute, unmute}));
    std::vector<std::string> onAudio;
    // Keeps only the sound handler's lines, so that whatever else a tap logs does not matter.
    std::copy_if(shell.log().begin(), shell.log().end(), std::back_inserter(onAudio),
                 [](const std::string& line) { return line.starts_with("ONAUDIO"); });
    EXPECT_EQ(onAudio, (std::vector<std::string>{"ONAUDIO False", "ONAUDIO True"}));
}

TEST_F(SettingsPanel, CreditsCloseBackToTheSettingsAndTheSettingsCloseBackToThePage)
{
    openSettings();
    ASSERT_FALSE(view().isVisible());
    press("general_panel/Credits");
    ASSERT_NE(credits(), nullptr);
    EXPECT_FALSE(view().isVisible());
    // Here the failure of pressPoint is the wanted result: the toggle still exists but can't be
    // reached.
    EXPECT_FALSE(pressPoint(engine(), "general_panel/Audio").ok()) << "the credits cover the settings";

    press("CreditsPanel/Exit");
    shell.harness->frame();
    EXPECT_EQ(credits(), nullptr);
    EXPECT_NE(panel(), nullptr);
    EXPECT_FALSE(view().isVisible());
    EXPECT_TRUE(shell.platform().openedUrls().empty()) << "the close button takes its own tap";

    press("general_panel/Exit");
    shell.harness->frame();
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(view().isVisible());
}

TEST_F(SettingsPanel, ATapOnTheCreditsOpensTheMakersSiteAndLeavesThemOpen)
{
    openSettings();
    press("general_panel/Credits");
    ASSERT_NE(credits(), nullptr);
    // Where the sound toggle lies beneath: the credits take the tap.
    const Vec3 onPanel = toggle().node().worldPosition();
    // The toggle is covered, so press() would refuse it. Its world position is turned into a
    // screen point and tapped directly, to hit whatever lies in front.
    const Vec2 point = engine().mainCamera()->worldToScreen({onPanel.x, onPanel.y});
    tapAt(point);
    EXPECT_EQ(shell.platform().openedUrls(), (std::vector<std::string>{settings::MAKER_SITE}));
    EXPECT_NE(credits(), nullptr);
    EXPECT_TRUE(CMain::s_bAudioActive) << "the toggle beneath took no tap";

    // Beside the panel, on the dim: nothing.
    tapAt(engine().mainCamera()->worldToScreen({0, -5.5f}));
    // Still the one address from the tap before, so the dim opened nothing.
    EXPECT_EQ(shell.platform().openedUrls().size(), 1u);

    // From here the platform reports that opening failed, and the same tap must leave exactly one
    // log line naming the address.
    shell.platform().setOpenUrlResult(false);
    shell.harness->clearLog();
    tapAt(point);
    EXPECT_EQ(logCount(std::string("CREDITS: the system could not open ") + settings::MAKER_SITE), 1);
}

// A turn opens it again from the turned screen's template, as it was: the credits over
// it, the sound switch as set, the page still hidden behind it; and it closes as before.
TEST_F(SettingsPanel, ATurnOpensItAgainInTheNewTemplateWithItsCredits)
{
    openSettings();
    // Sound is switched off first because it is on by default: a reopened panel that forgot the
    // setting would show the switch on.
    press("general_panel/Audio");
    ASSERT_FALSE(CMain::s_bAudioActive);
    press("general_panel/Credits");
    ASSERT_NE(credits(), nullptr);
    ASSERT_FALSE(view().isVisible());
    // `box` is the sprite path of the panel's box, which tells the two templates apart.
    struct Turn {
        int width, height;
        const char* box;
    };
    // Both directions are tried in a row, so the second turn starts from a panel that was itself
    // reopened by a turn.
    for (const Turn& turn : {Turn{1920, 1080, "sprites/settings_box_landscape"}, Turn{1080, 1920, "sprites/settings_box"}}) {
        SCOPED_TRACE(turn.box);
        shell.platform().setScreenSize(turn.width, turn.height);
        shell.harness->frames(2);
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(panel()->findChild("general_panel")->getComponent<SpriteRenderer>()->sprite()->path, turn.box);
        EXPECT_NE(credits(), nullptr);
        EXPECT_FALSE(view().isVisible());
        EXPECT_FALSE(CMain::s_bAudioActive);
        const CToggle* audio = panel()->findChild("general_panel/Audio")->getComponent<CToggle>();
        EXPECT_FALSE(audio->_bState) << "the switch shows the sound as set";
    }
    // The credits lie over the settings, so they are closed first.
    press("CreditsPanel/Exit");
    press("general_panel/Exit");
    shell.harness->frames(60);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(view().isVisible());
}

TEST_F(SettingsPanel, ItsEntryAndExitAnimationsComplete)
{
    openSettings();
    auto& menu = *panel()->getComponent<CMenuConfigPanel>();
    Node& box = *panel()->findChild("general_panel");
    // The place the box was laid out at, kept because startScene moves it; the entry has to end
    // exactly here.
    const Vec3 shown = box.localPosition();
    auto* dim = panel()->findChild("blackscreen")->getComponent<SpriteRenderer>();

    // Called by hand to replay the entry; its first state is set at once, before a frame has run.
    menu.startScene();
    EXPECT_EQ(box.localPosition(), (Vec3{shown.x, -2, shown.z})) << "from its rest place below the screen";
    EXPECT_EQ(dim->color(), (Color{1, 1, 1, 0}));
    shell.harness->frames(40);
    EXPECT_EQ(box.localPosition(), shown);
    EXPECT_EQ(dim->color(), (Color{1, 1, 1, 0.7f}));

    // The id is taken while the panel exists. Afterwards a node pointer would dangle, whereas
    // nodeById answers null.
    const NodeId id = panel()->id();
    menu.exitScene();
    EXPECT_TRUE(panel()->findChild("blockpanel")->activeSelf());
    // The blocker is active at once, but a frame passes before the hit test is asked about it.
    shell.harness->frame();
    EXPECT_FALSE(pressPoint(engine(), "general_panel/Audio").ok()) << "the blocker stands in front";
    shell.harness->frames(40);
    EXPECT_EQ(engine().nodeById(id), nullptr);
    EXPECT_FALSE(view().isVisible()) << "the animation leaves the page to whoever runs it";
}

} // namespace
} // namespace vexa
