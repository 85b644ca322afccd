// The overlay on a booted shell: the row of optional buttons, taps reaching
// the page, and the row kept across a turn of the screen.
#include "BoxCollider2D.h"
#include "HeadlessPlatform.h"
#include "ShellTestSupport.h"
#include "SpriteRenderer.h"
#include "app/settings.h"
#include "layout/screen_manager.h"
#include "overlay/CInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vexa {
namespace {

const std::vector<std::string> kAll{CInterface::BUT_EXIT, CInterface::BUT_HELP, CInterface::BUT_RESTART,
                                    CInterface::BUT_GAMECONFIG, CInterface::BUT_PAUSE};

class Overlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.bootAndInstall();
        ASSERT_NE(CInterface::s_oInterface, nullptr);
        ui = CInterface::s_oInterface;
        view().clearRecords();
    }
    HeadlessWebView& view() { return *shell.webView(); }
    Node& button(const std::string& name) { return *ui->dynamicButton(name); }
    // Past the 0.65 s slides.
    void settle()
    {
        for (int i = 0; i < 60; ++i)
            shell.harness->frame();
    }
    Vec3 at(const std::string& name) { return button(name).localPosition(); }
    // The screen point (origin bottom left) at the centre of a node, for the 1080 x 1920 screen.
    Vec2 screenPoint(const Node& node)
    {
        const Vec3 w = node.worldPosition();
        return {540 + w.x * 100, 960 + w.y * 100};
    }
    void tap(const Node& node)
    {
        shell.platform().pointerDown(screenPoint(node));
        shell.harness->frame();
        shell.platform().pointerUp(screenPoint(node));
        shell.harness->frame();
    }

    test::BootedShell shell;
    CInterface* ui = nullptr;
};

TEST_F(Overlay, TheRowFollowsTheFixedOrderWhateverTheMessageOrder)
{
    const float w = button(CInterface::BUT_EXIT).getComponent<SpriteRenderer>()->worldSize().x;
    ASSERT_FLOAT_EQ(w, 1.3f);
    ui->insertButton(CInterface::BUT_PAUSE);
    ui->insertButton(CInterface::BUT_EXIT);
    settle();
    EXPECT_FLOAT_EQ(at(CInterface::BUT_EXIT).x, 4.4f - screen_manager::s_iOffsetX);
    EXPECT_FLOAT_EQ(at(CInterface::BUT_PAUSE).x, 2.75f - screen_manager::s_iOffsetX);

    for (const std::string& name : kAll)
        ui->insertButton(name);
    settle();
    const std::vector<float> row{4.4f, 2.75f, 1.1f, -0.55f, -2.2f};
    for (std::size_t i = 0; i < kAll.size(); ++i) {
        EXPECT_NEAR(at(kAll[i]).x, row[i] - screen_manager::s_iOffsetX, 1e-5) << kAll[i];
        EXPECT_NEAR(at(kAll[i]).y, 8.6f - screen_manager::s_iOffsetY, 1e-5) << kAll[i];
    }
}

TEST_F(Overlay, ShowingAShownButtonMovesNothingAndHidingAHiddenOneReParksIt)
{
    ui->insertButton(CInterface::BUT_HELP);
    settle();
    const Vec3 shown = at(CInterface::BUT_HELP);
    ui->insertButton(CInterface::BUT_HELP);
    EXPECT_EQ(shell.engine().tweens().activeCount(), 0u) << "a second show starts no slide";
    settle();
    EXPECT_EQ(at(CInterface::BUT_HELP), shown);

    ui->hideButton(CInterface::BUT_HELP);
    settle();
    const Vec3 parked = at(CInterface::BUT_HELP);
    EXPECT_GT(parked.x, 5.4f - screen_manager::s_iOffsetX) << "parked right of the visible canvas";
    EXPECT_FALSE(ui->isShown(CInterface::BUT_HELP));
    button(CInterface::BUT_HELP).setLocalPosition({0, 0, 0});
    ui->hideButton(CInterface::BUT_HELP);
    settle();
    EXPECT_EQ(at(CInterface::BUT_HELP), parked) << "a second hide slides it back to its parked place";
}

TEST_F(Overlay, AnUnknownButtonNameIsLoggedAndChangesNothing)
{
    ui->insertButton(CInterface::BUT_PAUSE);
    settle();
    const Vec3 pause = at(CInterface::BUT_PAUSE);
    ui->insertButton("but_unknown");
    ui->hideButton("but_unknown");
    settle();
    EXPECT_EQ(std::count_if(shell.log().begin(), shell.log().end(),
                            [](const std::string& line) {
                                return line.find("no optional button but_unknown") != std::string::npos;
                            }),
              2);
    EXPECT_FALSE(ui->isShown("but_unknown"));
    EXPECT_EQ(ui->dynamicButton("but_unknown"), nullptr);
    EXPECT_TRUE(ui->isShown(CInterface::BUT_PAUSE));
    EXPECT_EQ(at(CInterface::BUT_PAUSE), pause);
}

TEST_F(Overlay, ATapOnAShownButtonCallsThePageAndAHiddenOneTakesNone)
{
    struct Case {
        const char* name;
        const char* statement;
        const char* logLine; // "" when none
    };
    const std::vector<Case> cases{{CInterface::BUT_EXIT, "vexaToGameOnClickExit()", "ONEXIT"},
                                  {CInterface::BUT_HELP, "vexaToGameOnClickHelp()", "ONHELP"},
                                  {CInterface::BUT_RESTART, "vexaToGameOnClickRestart()", ""},
                                  {CInterface::BUT_GAMECONFIG, "vexaToGameOnClickConfig()", ""},
                                  {CInterface::BUT_PAUSE, "vexaToGameOnClickPause()", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->insertButton(c.name);
        settle();
        view().clearRecords();
        shell.harness->clearLog();
        tap(button(c.name));
        EXPECT_EQ(view().evaluated(), (std::vector<std::string>{c.statement}));
        const auto& log = shell.log();
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(c.logLine)), *c.logLine ? 1 : 0);

        ui->hideButton(c.name);
        Node& hidden = button(c.name);
        // Held where it was shown, so only the hidden state keeps the tap away.
        shell.engine().tweens().cancelAll(hidden);
        view().clearRecords();
        tap(hidden);
        EXPECT_TRUE(view().evaluated().empty());
    }
}

TEST_F(Overlay, ShownButtonsTakeTheirRowPlacesAgainAfterATurnAndBack)
{
    ui->insertButton(CInterface::BUT_EXIT);
    ui->insertButton(CInterface::BUT_RESTART);
    settle();
    const Vec3 exitUpright = at(CInterface::BUT_EXIT);

    shell.platform().setScreenSize(1920, 1080);
    shell.harness->frame();
    settle();
    ASSERT_FALSE(CMain::s_bOrientationPortrait);
    // Down the left edge, anchored to the left: moved inward by the crop, down by the top crop.
    EXPECT_NEAR(at(CInterface::BUT_EXIT).x, -8.6f + screen_manager::s_iOffsetX, 1e-5);
    EXPECT_NEAR(at(CInterface::BUT_EXIT).y, 4.4f - screen_manager::s_iOffsetY, 1e-5);
    EXPECT_NEAR(at(CInterface::BUT_RESTART).y, 2.75f - screen_manager::s_iOffsetY, 1e-5);
    EXPECT_NEAR(at(CInterface::BUT_PAUSE).y, 8.6f - screen_manager::s_iOffsetY, 1e-5) << "hidden ones parked above";

    shell.platform().setScreenSize(1080, 1920);
    shell.harness->frame();
    settle();
    EXPECT_EQ(at(CInterface::BUT_EXIT), exitUpright);
    // A later measurement (as after a banner change) keeps them in the row.
    screen_manager::fitsElements();
    EXPECT_EQ(at(CInterface::BUT_EXIT), exitUpright);
    EXPECT_TRUE(ui->isShown(CInterface::BUT_EXIT));
}

TEST_F(Overlay, HomeHidesEveryButtonLoadsTheHomePageAndGoesBackToTheMenu)
{
    for (const std::string& name : kAll)
        ui->insertButton(name);
    CMain::s_oMain->changeState(settings::STATE_GAME);
    HeadlessAdNetwork& ads = shell.platform().ads();
    ASSERT_TRUE(shell.runUntil([&] { return ads.lastInterstitial() != nullptr; }));
    HeadlessInterstitialAd* interstitial = ads.lastInterstitial();
    interstitial->succeedLoad();
    settle();
    view().clearRecords();
    tap(*ui->node().findChild("Home"));
    settle();
    for (const std::string& name : kAll) {
        EXPECT_FALSE(ui->isShown(name)) << name;
        EXPECT_GT(at(name).x, 5.4f - screen_manager::s_iOffsetX) << name;
    }
    EXPECT_EQ(view().loadedUrls(), (std::vector<std::string>{settings::homePage(shell.platform())}));
    EXPECT_EQ(shell.platform().requestedOrientations().back(), ScreenOrientation::Portrait);
    EXPECT_EQ(CMain::s_oMain->getState(), settings::STATE_MENU);
    EXPECT_EQ(interstitial->record().showCount(), 1) << "Home asks for the loaded interstitial";
}

} // namespace
} // namespace vexa
