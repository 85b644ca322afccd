// The overlay on a booted shell: the row of optional buttons, taps reaching
// the page, the row kept across a turn of the screen and layout passes, Home
// and Config at their edge, and the settings panel they open.
#include "BoxCollider2D.h"
#include "Camera.h"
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
        view().postMessage(R"({"action":"game_ready"})");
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
    Node& home() { return *ui->node().findChild("Home"); }
    Node& config() { return *ui->node().findChild("Config"); }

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
        shell.tap(button(c.name));
        EXPECT_EQ(view().evaluated(), (std::vector<std::string>{c.statement}));
        const auto& log = shell.log();
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(c.logLine)), *c.logLine ? 1 : 0);

        ui->hideButton(c.name);
        Node& hidden = button(c.name);
        // Held where it was shown, so only the hidden state keeps the tap away.
        shell.engine().tweens().cancelAll(hidden);
        view().clearRecords();
        shell.tap(hidden);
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
    shell.tap(*ui->node().findChild("Home"));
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

// Past the banner's first request (and its delay).
HeadlessBannerView* requestedBanner(test::BootedShell& shell)
{
    HeadlessAdNetwork& ads = shell.platform().ads();
    if (!shell.runUntil([&] { return !ads.banners().empty(); }))
        return nullptr;
    return ads.banners().back().get();
}

// The banner's arrival lays the screen out again while a button slides in.
TEST(OverlayRow, ShownButtonsKeepTheirRowPlacesWhenABannerComesDuringTheirSlide)
{
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(width);
        HeadlessOptions options;
        options.width = width;
        options.height = height;
        test::BootedShell shell{test::singlePagePackage(), options};
        shell.bootAndInstall();
        CInterface& ui = *CInterface::s_oInterface;
        auto at = [&](const char* name) { return ui.dynamicButton(name)->localPosition(); };
        ui.insertButton(CInterface::BUT_EXIT);
        ui.insertButton(CInterface::BUT_RESTART);
        shell.harness->frames(60);
        const Vec3 exit = at(CInterface::BUT_EXIT);
        const Vec3 restart = at(CInterface::BUT_RESTART);
        ui.insertButton(CInterface::BUT_PAUSE);
        shell.harness->frames(10);

        HeadlessBannerView* banner = requestedBanner(shell);
        ASSERT_NE(banner, nullptr);
        banner->succeedLoad();
        ASSERT_TRUE(banner->visible());
        shell.harness->frames(60);
        EXPECT_EQ(at(CInterface::BUT_EXIT), exit);
        EXPECT_EQ(at(CInterface::BUT_RESTART), restart);
        const Vec3 third = CMain::s_bOrientationPortrait ? Vec3{1.1f - screen_manager::s_iOffsetX, exit.y, exit.z}
                                                         : Vec3{exit.x, 1.1f - screen_manager::s_iOffsetY, exit.z};
        EXPECT_NEAR(at(CInterface::BUT_PAUSE).x, third.x, 1e-5) << "its slide ends in the row";
        EXPECT_NEAR(at(CInterface::BUT_PAUSE).y, third.y, 1e-5);
    }
}

// A turn during a slide: every button ends where the new layout wants it.
TEST_F(Overlay, ATurnDuringTheSlidesLeavesEveryButtonInItsNewPlace)
{
    ui->insertButton(CInterface::BUT_EXIT);
    ui->insertButton(CInterface::BUT_HELP);
    settle();
    ui->hideButton(CInterface::BUT_EXIT); // help slides to the first place, exit out of view
    ui->insertButton(CInterface::BUT_PAUSE);
    shell.harness->frames(10);
    shell.platform().setScreenSize(1920, 1080);
    shell.harness->frame();
    settle();
    ASSERT_FALSE(CMain::s_bOrientationPortrait);
    const float x = -8.6f + screen_manager::s_iOffsetX;
    const float top = -screen_manager::s_iOffsetY;
    EXPECT_NEAR(at(CInterface::BUT_EXIT).x, x, 1e-5);
    EXPECT_NEAR(at(CInterface::BUT_EXIT).y, 8.6f + top, 1e-5) << "parked above the landscape canvas";
    EXPECT_NEAR(at(CInterface::BUT_HELP).x, x, 1e-5);
    EXPECT_NEAR(at(CInterface::BUT_HELP).y, 4.4f + top, 1e-5);
    EXPECT_NEAR(at(CInterface::BUT_PAUSE).x, x, 1e-5);
    EXPECT_NEAR(at(CInterface::BUT_PAUSE).y, 2.75f + top, 1e-5);
}

TEST_F(Overlay, ConfigOpensTheSettingsPanelOfTheOrientationAndHidesThePage)
{
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(width);
        shell.platform().setScreenSize(width, height);
        shell.harness->frame();
        settle();
        ASSERT_TRUE(view().isVisible());
        shell.tap(config());
        Node* panel = shell.engine().find("MenuConfigPanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(view().isVisible());
        // The dialog box of the template made for this orientation, on screen.
        const SpriteRenderer* box = panel->findChild("general_panel")->getComponent<SpriteRenderer>();
        EXPECT_EQ(box->sprite()->path,
                  CMain::s_bOrientationPortrait ? "sprites/settings_box" : "sprites/settings_box_landscape");
        const Vec2 size = box->worldSize();
        const Camera& camera = *shell.engine().mainCamera();
        const Vec3 centre = box->node().worldPosition();
        EXPECT_LE(std::abs(centre.x) + size.x / 2, camera.orthographicSize() * width / height);
        EXPECT_LE(std::abs(centre.y) + size.y / 2, camera.orthographicSize());

        // Closed by a turn (the controller's), as a player would leave it.
        shell.engine().destroy(*panel);
        shell.harness->frame();
        view().setVisible(true);
    }
}

// Before the page is shown (the install, a launch that failed) there is no game
// to go home from and no page to hide: Home and Config stay out of view, laid
// out all the same.
TEST(OverlayBeforeThePage, HomeAndConfigAppearWithThePageInTheirPlaces)
{
    test::BootedShell shell;
    shell.bootAndInstall();
    CInterface& ui = *CInterface::s_oInterface;
    Node& home = *ui.node().findChild("Home");
    Node& config = *ui.node().findChild("Config");
    HeadlessWebView& view = *shell.webView();
    EXPECT_FALSE(home.activeSelf());
    EXPECT_FALSE(config.activeSelf());
    shell.tap(home);
    shell.tap(config);
    EXPECT_EQ(view.loadedUrls().size(), 1u) << "only the installed page";
    EXPECT_EQ(shell.engine().find("MenuConfigPanel"), nullptr);

    shell.platform().setScreenSize(1920, 1080);
    shell.harness->frames(2);
    view.postMessage(R"({"action":"game_ready"})");
    shell.harness->frame();
    EXPECT_TRUE(home.activeInHierarchy());
    EXPECT_TRUE(config.activeInHierarchy());
    const float bottom = screen_manager::s_iOffsetY + screen_manager::calculateBannerHeight();
    EXPECT_NEAR(home.localPosition().x, -8.6f + screen_manager::s_iOffsetX, 1e-5);
    EXPECT_NEAR(home.localPosition().y, -4.4f + bottom, 1e-5);
    EXPECT_NEAR(config.localPosition().y, -2.63f + bottom, 1e-5);
    shell.tap(config);
    EXPECT_NE(shell.engine().find("MenuConfigPanel"), nullptr);
}

struct EdgeCase {
    int width, height;
    std::optional<float> homeX, homeY, configX, configY, parkedX;
};

// Home and Config at their edge on phones of either orientation, and on a 4:3 screen
// sideways, where the left-edge column moves inward by the crop; all of them in view.
TEST(OverlayEdges, HomeAndConfigStandAtTheirEdgeInViewAndParkedButtonsOutOfIt)
{
    const EdgeCase cases[] = {
        {1080, 2340, -3.430769f, 8.6f, -1.660769f, 8.6f, 6.030769f},
        {2340, 1080, -8.6f, -2.741538f, -8.6f, -0.971538f, std::nullopt},
        {1440, 1080, -6.2f, std::nullopt, -6.2f, std::nullopt, std::nullopt},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        HeadlessOptions options;
        options.width = c.width;
        options.height = c.height;
        test::BootedShell shell{test::singlePagePackage(), options};
        shell.bootAndInstall();
        shell.webView()->postMessage(R"({"action":"game_ready"})");
        shell.harness->frames(60);
        const CInterface& ui = *CInterface::s_oInterface;
        const Vec3 home = ui.node().findChild("Home")->localPosition();
        const Vec3 config = ui.node().findChild("Config")->localPosition();
        auto expect = [](std::optional<float> wanted, float actual, const char* what) {
            if (wanted) {
                EXPECT_NEAR(actual, *wanted, 1e-5) << what;
            }
        };
        expect(c.homeX, home.x, "Home x");
        expect(c.homeY, home.y, "Home y");
        expect(c.configX, config.x, "Config x");
        expect(c.configY, config.y, "Config y");
        expect(c.parkedX, ui.dynamicButton(CInterface::BUT_PAUSE)->localPosition().x, "parked x");

        const float halfHeight = shell.engine().mainCamera()->orthographicSize();
        const float halfWidth = halfHeight * static_cast<float>(c.width) / static_cast<float>(c.height);
        auto inView = [&](const Vec3& p) {
            return std::abs(p.x) + 0.65f <= halfWidth && std::abs(p.y) + 0.65f <= halfHeight;
        };
        EXPECT_TRUE(inView(home));
        EXPECT_TRUE(inView(config));
        for (const std::string& name : kAll) {
            const Vec3 parked = ui.dynamicButton(name)->localPosition();
            EXPECT_TRUE(std::abs(parked.x) - 0.65f >= halfWidth || std::abs(parked.y) - 0.65f >= halfHeight)
                << name << " parked in view";
        }
    }
}

} // namespace
} // namespace vexa
