// The back key's questions and the focus calls on a booted shell: what the
// player sees (the panel, the hidden page) and what each answer does.
#include "Drawable.h"
#include "HeadlessPlatform.h"
#include "NodePath.h"
#include "ShellTestSupport.h"
#include "Text.h"
#include "app/CLang.h"
#include "app/settings.h"
#include "backkey/CAndroidGUIController.h"
#include "widgets/CConfirmPanel.h"

#include "SpriteRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace vexa {
namespace {

class BackKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.bootAndInstall();
        origin = shell.pageOrigin();
    }
    // The page is shown once it says it is ready.
    void showPage()
    {
        view().postMessage(R"({"action":"game_ready"})", origin);
        shell.harness->frame();
        ASSERT_TRUE(view().isVisible());
        view().clearRecords();
    }
    HeadlessWebView& view() { return *shell.webView(); }
    void back()
    {
        shell.platform().pressKey(Key::Escape);
        shell.harness->frame();
    }
    std::vector<Node*> panels()
    {
        std::vector<Node*> found;
        for (const auto& root : shell.engine().roots())
            if (root->name() == "ConfirmPanel" && !root->isDestroyPending())
                found.push_back(root.get());
        return found;
    }
    Node& panel()
    {
        std::vector<Node*> open = panels();
        EXPECT_EQ(open.size(), 1u);
        return *open.at(0);
    }
    std::string question() { return panel().findChild("general_panel/text_expl/Text")->getComponent<Text>()->text(); }
    void press(const char* button) { tap(*panel().findChild(std::string("general_panel/") + button)); }
    void tap(const Node& node)
    {
        shell.tap(node);
        shell.harness->frame(); // a panel's deferred destroy
    }
    void enterGame()
    {
        view().postMessage(R"({"action":"game_init","params":{"orientation":"portrait","gamename":"g1"}})", origin);
        shell.harness->frame();
        ASSERT_EQ(CMain::s_oMain->getState(), settings::STATE_GAME);
    }

    test::BootedShell shell;
    std::string origin;
};

TEST_F(BackKey, OnTheHomePageItAsksToLeaveNegateReturnsAndConfirmQuits)
{
    showPage();
    back();
    EXPECT_EQ(question(), CLang::TEXT_MSG_EXIT_FROM_GAME);
    EXPECT_FALSE(view().isVisible()) << "the page would hide the question";

    press("but_negate");
    EXPECT_TRUE(panels().empty());
    EXPECT_TRUE(view().isVisible());
    EXPECT_EQ(shell.platform().quitCount(), 0);

    // The negated panel went: the next press builds a new one.
    back();
    EXPECT_EQ(question(), CLang::TEXT_MSG_EXIT_FROM_GAME);
    press("but_confirm");
    EXPECT_EQ(shell.platform().quitCount(), 1);
}

TEST_F(BackKey, InsideAGameConfirmGoesHomeAndNegateLeavesTheGameAsItWas)
{
    showPage();
    enterGame();
    back();
    EXPECT_EQ(question(), CLang::TEXT_MSG_BACK_HOME);
    press("but_negate");
    EXPECT_TRUE(view().isVisible());
    EXPECT_TRUE(view().loadedUrls().empty());
    EXPECT_EQ(CMain::s_oMain->getState(), settings::STATE_GAME);

    back();
    press("but_confirm");
    EXPECT_TRUE(panels().empty());
    EXPECT_TRUE(view().isVisible());
    EXPECT_EQ(view().loadedUrls(), (std::vector<std::string>{*settings::homePage(shell.platform())}));
    EXPECT_EQ(CMain::s_oMain->getState(), settings::STATE_MENU);
    EXPECT_EQ(shell.platform().quitCount(), 0);
}

TEST_F(BackKey, ASecondPressReArmsTheOnePanelForTheCurrentState)
{
    showPage();
    back();
    Node* first = &panel();
    view().setVisible(true); // as if something showed the page meanwhile
    enterGame();
    back();
    EXPECT_EQ(&panel(), first);
    EXPECT_EQ(question(), CLang::TEXT_MSG_BACK_HOME);
    EXPECT_FALSE(view().isVisible());
    // The re-armed callbacks are the home question's.
    press("but_confirm");
    EXPECT_EQ(shell.platform().quitCount(), 0);
    EXPECT_EQ(CMain::s_oMain->getState(), settings::STATE_MENU);
}

// A turn with the question open asks it again from the turned screen's template, with
// the same answers: a "no" gives back the page, a "yes" goes home.
TEST_F(BackKey, ATurnAsksTheSameQuestionFromTheNewOrientationsTemplate)
{
    auto box = [this] { return panel().findChild("general_panel")->getComponent<SpriteRenderer>()->sprite()->path; };
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "yes" : "no");
        shell.platform().setScreenSize(1080, 1920);
        shell.harness->frames(2);
        showPage();
        enterGame();
        back();
        Node* upright = &panel();
        EXPECT_EQ(box(), "sprites/confirm_box");
        shell.platform().setScreenSize(1920, 1080);
        shell.harness->frames(3);
        ASSERT_FALSE(CMain::s_bOrientationPortrait);
        EXPECT_NE(&panel(), upright);
        EXPECT_EQ(box(), "sprites/confirm_box_landscape");
        EXPECT_EQ(question(), CLang::TEXT_MSG_BACK_HOME);
        EXPECT_FALSE(view().isVisible());
        shell.harness->frames(60);
        press(confirm ? "but_confirm" : "but_negate");
        shell.harness->frame();
        EXPECT_TRUE(view().isVisible());
        EXPECT_EQ(CMain::s_oMain->getState(), confirm ? settings::STATE_MENU : settings::STATE_GAME);
        EXPECT_EQ(shell.engine().find("ConfirmPanel"), nullptr);
    }
}

TEST_F(BackKey, ANoGivesBackWhatWasOnScreenBeforeTheQuestion)
{
    // The loading screen: the page is not ready to be seen yet.
    back();
    press("but_negate");
    EXPECT_FALSE(view().isVisible());

    // The settings panel, with the page hidden beneath it.
    showPage();
    tap(*shell.engine().find("Config"));
    ASSERT_NE(shell.engine().find("MenuConfigPanel"), nullptr);
    ASSERT_FALSE(view().isVisible());
    back();
    press("but_negate");
    EXPECT_FALSE(view().isVisible());
    EXPECT_NE(shell.engine().find("MenuConfigPanel"), nullptr);
}

// The lowest and highest draw orders of what a subtree shows.
std::pair<int, int> drawOrders(const Node& node, std::pair<int, int> range = {std::numeric_limits<int>::max(),
                                                                            std::numeric_limits<int>::min()})
{
    if (!node.activeSelf())
        return range;
    for (const auto& component : node.components())
        if (const auto* drawable = dynamic_cast<const Drawable*>(component.get()))
            range = {std::min(range.first, drawable->order()), std::max(range.second, drawable->order())};
    for (const auto& child : node.children())
        range = drawOrders(*child, range);
    return range;
}

TEST_F(BackKey, TheQuestionStandsOverTheSettingsAndTheCredits)
{
    showPage();
    tap(*shell.engine().find("Config"));
    Node* settingsPanel = shell.engine().find("MenuConfigPanel");
    ASSERT_NE(settingsPanel, nullptr);
    tap(*settingsPanel->findChild("general_panel/Credits"));
    ASSERT_NE(shell.engine().find("CreditsPanel"), nullptr);
    back();

    // Drawn in front of both (the credits are inside the settings panel) and taken first.
    EXPECT_GT(drawOrders(panel()).first, drawOrders(*settingsPanel).second);
    for (const char* button : {"but_negate", "but_confirm"}) {
        const Result<Vec2> point = pressPoint(shell.engine(), std::string("ConfirmPanel/general_panel/") + button);
        EXPECT_TRUE(point.ok()) << point.error();
    }
    press("but_negate");
    EXPECT_TRUE(panels().empty());
    EXPECT_NE(shell.engine().find("CreditsPanel"), nullptr);
    EXPECT_FALSE(view().isVisible());
}

TEST(BackKeyBrokenTemplate, ATemplateWithoutAPanelLeavesNothingBehindToStackOnTheNextPress)
{
    test::TempFolder assets;
    for (const char* path : {"prefab/ConfirmPanel.json", "prefab/ConfirmPanelLandscape.json"})
        assets.write(path, R"({ "name": "ConfirmPanel", "components": [] })");
    HarnessOptions options;
    options.assetsRoot = assets.path();
    HeadlessHarness harness({}, options);
    harness.engine().createNode("controller")->addComponent<CAndroidGUIController>();
    harness.frame();
    for (int press = 0; press < 2; ++press) {
        harness.platform().pressKey(Key::Escape);
        harness.frames(2);
    }
    EXPECT_EQ(harness.engine().find("ConfirmPanel"), nullptr);
}

TEST(BackKeyFocus, FocusChangesCallThePageOnceEachAndNothingWithoutItsWebView)
{
    test::BootedShell shell;
    shell.boot();
    // Reported in the first frame, before the web view is made in it.
    shell.platform().loseFocus();
    shell.platform().gainFocus();
    shell.harness->frame();
    ASSERT_NE(shell.webView(), nullptr);
    EXPECT_TRUE(shell.webView()->evaluated().empty());

    shell.platform().loseFocus();
    shell.harness->frame();
    shell.platform().gainFocus();
    shell.harness->frame();
    EXPECT_EQ(shell.webView()->evaluated(), (std::vector<std::string>{"typeof vexaToGamePause === 'function' && vexaToGamePause()",
                                                                "typeof vexaToGameResume === 'function' && vexaToGameResume()"}));

    shell.engine().destroy(*shell.engine().find("WebView"));
    shell.harness->frame();
    ASSERT_EQ(shell.webView(), nullptr);
    shell.platform().loseFocus();
    shell.harness->frame(); // a destroyed web view is none: nothing to call, nothing to crash on
    EXPECT_EQ(CWebView::s_oWebView, nullptr);
}

} // namespace
} // namespace vexa
