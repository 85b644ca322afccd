// [GameConfig] a game whose manifest names its name, maker and site, no home page and no
// ads: its credits, no Home button, the back key inside the game asks to leave, no strip
// kept for a banner, no ad ever asked for, and a rewarded video answered "not earned" at once.
#include "Camera.h"
#include "HeadlessPlatform.h"
#include "NodePath.h"
#include "ShellTestSupport.h"
#include "Text.h"
#include "app/CLang.h"
#include "app/settings.h"
#include "overlay/CInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

HeadlessOptions withoutHomeOrAds()
{
    HeadlessOptions options;
    options.game.name = "Star Run";
    options.game.maker = "Example Studio";
    options.game.makerSite = "https://studio.example.com/";
    options.game.homePage.reset();
    options.game.ads.network = AdsNetworkKind::None;
    return options;
}

// Turned sideways and back, so the screen is laid out again with the page's view there.
void turnAndBack(test::BootedShell& shell)
{
    shell.platform().setScreenSize(1920, 1080);
    shell.harness->frame();
    shell.platform().setScreenSize(1080, 1920);
    shell.harness->frame();
}

class GameWithoutHomeOrAds : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.bootAndInstall();
        origin = shell.pageOrigin();
        view().postMessage(R"({"action":"game_ready"})", origin);
        shell.harness->frame();
        view().postMessage(R"({"action":"game_init","params":{"orientation":"portrait","gamename":"g1"}})", origin);
        shell.harness->frame();
        ASSERT_EQ(CMain::s_oMain->getState(), settings::STATE_GAME);
        view().clearRecords();
    }
    HeadlessWebView& view() { return *shell.webView(); }
    Node* overlayButton(const char* name) { return CInterface::s_oInterface->node().findChild(name); }
    Node* confirmPanel()
    {
        for (const auto& root : shell.engine().roots())
            if (root->name() == "ConfirmPanel" && !root->isDestroyPending())
                return root.get();
        return nullptr;
    }

    test::BootedShell shell{test::singlePagePackage(), withoutHomeOrAds()};
    std::string origin;
};

TEST_F(GameWithoutHomeOrAds, HasNoHomeButtonAndTheBackKeyInTheGameAsksToLeave)
{
    EXPECT_EQ(overlayButton("Home"), nullptr);
    ASSERT_NE(overlayButton("Config"), nullptr);
    EXPECT_TRUE(overlayButton("Config")->activeInHierarchy());

    shell.platform().pressKey(Key::Escape);
    shell.harness->frame();
    Node* panel = confirmPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->findChild("general_panel/text_expl/Text")->getComponent<Text>()->text(),
              CLang::TEXT_MSG_EXIT_FROM_GAME);
    shell.tap(*panel->findChild("general_panel/but_confirm"));
    shell.harness->frame();
    EXPECT_EQ(shell.platform().quitCount(), 1);
    EXPECT_TRUE(view().loadedUrls().empty()) << "no home page to load";
}

TEST_F(GameWithoutHomeOrAds, KeepsNoBannerRoomAsksForNoAdAndAnswersARewardedVideoAtOnce)
{
    turnAndBack(shell);
    EXPECT_EQ(view().margins().bottom, 0);
    EXPECT_EQ(shell.platform().ads().lastBanner(), nullptr);
    EXPECT_EQ(shell.platform().ads().lastInterstitial(), nullptr);
    EXPECT_EQ(shell.platform().ads().lastRewarded(), nullptr);

    view().clearRecords();
    view().postMessage(R"({"action":"show_rewarded_ad","callback":"onReward"})", origin);
    shell.harness->frame();
    EXPECT_EQ(view().evaluated(), (std::vector<std::string>{"vexaToGameRewardedEnded(false,onReward)"}));
}

TEST_F(GameWithoutHomeOrAds, TheCreditsNameTheGameItsMakerAndTheirSite)
{
    for (const char* button : {"CInterface/Config", "general_panel/Credits"}) {
        const Result<Vec2> point = pressPoint(shell.engine(), button);
        ASSERT_TRUE(point.ok()) << point.error();
        shell.tapAt(*point);
        shell.harness->frame();
    }
    Node* credits = shell.engine().find("CreditsPanel");
    ASSERT_NE(credits, nullptr);
    auto text = [credits](const char* name) { return credits->findChild(name)->getComponent<Text>()->text(); };
    EXPECT_EQ(text("text_game"), "Star Run");
    EXPECT_EQ(text("text_made_by"), CLang::TEXT_CREDITS_MADE_BY + " Example Studio");
    EXPECT_EQ(text("text_site"), "https://studio.example.com/");
    shell.tapAt(shell.engine().mainCamera()->worldToScreen({credits->worldPosition().x, credits->worldPosition().y}));
    EXPECT_EQ(shell.platform().openedUrls(), (std::vector<std::string>{"https://studio.example.com/"}));
}

TEST(GameWithAds, KeepsTheBannerRoomAndItsHomeButton)
{
    test::BootedShell shell;
    shell.bootAndInstall();
    turnAndBack(shell);
    EXPECT_GT(shell.webView()->margins().bottom, 0);
    EXPECT_NE(CInterface::s_oInterface->node().findChild("Home"), nullptr);
}

} // namespace
} // namespace vexa
