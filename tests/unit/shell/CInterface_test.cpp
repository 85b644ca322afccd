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

// The order matters: it is the order of the row, so an index here is also a place in the row. The
// list of page calls in the seven-button test runs parallel to it.
const std::vector<std::string> kAll{CInterface::BUT_EXIT, CInterface::BUT_HELP, CInterface::BUT_RESTART,
                                    CInterface::BUT_GAMECONFIG, CInterface::BUT_PAUSE};

// A booted shell whose page has reported that it is ready, with shorthands for the overlay's
// nodes. The positions the tests compare are local ones, and they are final only after settle().
class Overlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.bootAndInstall();
        ASSERT_NE(CInterface::s_oInterface, nullptr);
        ui = CInterface::s_oInterface;
        // Home and Config stay inactive until the page reports game_ready, so tests that tap them
        // need this message first. The records are cleared after it, so each test starts with
        // none.
        view().postMessage(R"({"action":"game_ready"})");
        view().clearRecords();
    }
    HeadlessWebView& view() { return *shell.webView(); }
    // Only for names the overlay knows: dynamicButton() gives null for others, which the test of
    // unknown names therefore asks for directly.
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

// On the design's own 1080 x 1920 the seven places share the 10.8 units of the top edge:
// Home at -4.4 and the first optional button at 4.4, as designed, 8.8 / 6 units apart.
TEST_F(Overlay, TheRowFollowsTheFixedOrderWhateverTheMessageOrder)
{
    const float w = button(CInterface::BUT_EXIT).getComponent<SpriteRenderer>()->worldSize().x;
    ASSERT_FLOAT_EQ(w, 1.3f) << "full size where the row fits";
    // Seven places have six gaps between them: from -4.4 to 4.4 is 8.8 units, so one step is about
    // 1.467.
    const float pitch = 8.8f / 6;
    // Pause is shown before Exit, yet Exit must get the first place at 4.4 and Pause the second at
    // about 2.933. The hidden buttons that come between them in the order leave no gap.
    ui->insertButton(CInterface::BUT_PAUSE);
    ui->insertButton(CInterface::BUT_EXIT);
    settle();
    EXPECT_NEAR(at(CInterface::BUT_EXIT).x, 4.4f, 1e-5);
    EXPECT_NEAR(at(CInterface::BUT_PAUSE).x, 4.4f - pitch, 1e-5);

    for (const std::string& name : kAll)
        ui->insertButton(name);
    settle();
    // Place i lies i steps left of 4.4, so the fifth button ends at 4.4 - 4 x 1.467, about -1.467.
    // Config follows at about -2.933 and Home at -4.4, which completes the seven.
    for (std::size_t i = 0; i < kAll.size(); ++i) {
        EXPECT_NEAR(at(kAll[i]).x, 4.4f - pitch * static_cast<float>(i), 1e-5) << kAll[i];
        EXPECT_NEAR(at(kAll[i]).y, 8.6f, 1e-5) << kAll[i];
    }
    EXPECT_NEAR(home().localPosition().x, -4.4f, 1e-5);
    EXPECT_NEAR(config().localPosition().x, -4.4f + pitch, 1e-5);
}

TEST_F(Overlay, ShowingAShownButtonMovesNothingAndHidingAHiddenOneReParksIt)
{
    ui->insertButton(CInterface::BUT_HELP);
    settle();
    const Vec3 shown = at(CInterface::BUT_HELP);
    ui->insertButton(CInterface::BUT_HELP);
    // Asked before any frame runs: a slide started by the second show would still be active now,
    // while after settle() it would have ended unseen.
    EXPECT_EQ(shell.engine().tweens().activeCount(), 0u) << "a second show starts no slide";
    settle();
    EXPECT_EQ(at(CInterface::BUT_HELP), shown);

    ui->hideButton(CInterface::BUT_HELP);
    settle();
    const Vec3 parked = at(CInterface::BUT_HELP);
    // 5.4 is half of the 10.8 units of width; less the cropped offset it is the visible right
    // edge.
    EXPECT_GT(parked.x, 5.4f - screen_manager::s_iOffsetX) << "parked right of the visible canvas";
    EXPECT_FALSE(ui->isShown(CInterface::BUT_HELP));
    // The hidden button is moved away by hand, so that the second hide has something to put right.
    // Left in its parked place, it would pass even if the call did nothing.
    button(CInterface::BUT_HELP).setLocalPosition({0, 0, 0});
    ui->hideButton(CInterface::BUT_HELP);
    settle();
    EXPECT_EQ(at(CInterface::BUT_HELP), parked) << "a second hide slides it back to its parked place";
}

TEST_F(Overlay, AnUnknownButtonNameIsLoggedAndChangesNothing)
{
    // A known button is shown first, to prove that the unknown name disturbs neither its state nor
    // its place.
    ui->insertButton(CInterface::BUT_PAUSE);
    settle();
    const Vec3 pause = at(CInterface::BUT_PAUSE);
    ui->insertButton("but_unknown");
    ui->hideButton("but_unknown");
    settle();
    // Two lines are expected, one from the insert and one from the hide.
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
        // Cleared just before the tap, so the comparison below demands exactly one call to the
        // page and no other.
        view().clearRecords();
        shell.harness->clearLog();
        shell.tap(button(c.name));
        EXPECT_EQ(view().evaluated(), (std::vector<std::string>{c.statement}));
        const auto& log = shell.log();
        // Whole lines are compared, not parts of them. For a button without a log line the string
        // is empty and the expected count is 0.
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(c.logLine)), *c.logLine ? 1 : 0);

        ui->hideButton(c.name);
        Node& hidden = button(c.name);
        // Held where it was shown, so only the hidden state keeps the tap away.
        shell.engine().tweens().cancelAll(hidden);
        // The slide out was cancelled before it could move the button, so this tap goes to the
        // very place where the button answered a moment ago.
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
    // Kept for exact comparison after the turn back: the same screen must give the same place, not
    // just one close to it.
    const Vec3 exitUpright = at(CInterface::BUT_EXIT);

    shell.platform().setScreenSize(1920, 1080);
    shell.harness->frame();
    settle();
    ASSERT_FALSE(CMain::s_bOrientationPortrait);
    // Down the left edge, anchored to the left: moved inward by the crop, the first place
    // 0.35 units below the top.
    EXPECT_NEAR(at(CInterface::BUT_EXIT).x, -8.6f + screen_manager::s_iOffsetX, 1e-5);
    // Positions are centres, so half the height is needed to find the top edge and, in the next
    // check, to demand more than a whole button height between the two centres.
    const float half = button(CInterface::BUT_EXIT).getComponent<SpriteRenderer>()->worldSize().y / 2;
    EXPECT_NEAR(at(CInterface::BUT_EXIT).y + half, 5.4f - screen_manager::s_iOffsetY - 0.35f, 1e-5);
    EXPECT_LT(at(CInterface::BUT_RESTART).y, at(CInterface::BUT_EXIT).y - 2 * half) << "the second place below it";
    EXPECT_NEAR(at(CInterface::BUT_PAUSE).y, 8.6f - screen_manager::s_iOffsetY, 1e-5) << "hidden ones parked above";

    shell.platform().setScreenSize(1080, 1920);
    shell.harness->frame();
    settle();
    EXPECT_EQ(at(CInterface::BUT_EXIT), exitUpright);
    // A later measurement (as after a banner change) keeps them in the row.
    screen_manager::fitsElements();
    // No frame has run since the measurement, so the buttons must already stand in their places
    // instead of sliding back to them.
    EXPECT_EQ(at(CInterface::BUT_EXIT), exitUpright);
    EXPECT_TRUE(ui->isShown(CInterface::BUT_EXIT));
}

TEST_F(Overlay, HomeHidesEveryButtonLoadsTheHomePageAndGoesBackToTheMenu)
{
    for (const std::string& name : kAll)
        ui->insertButton(name);
    // The shell is put into the game state first; otherwise ending in the menu state would prove
    // nothing about Home.
    CMain::s_oMain->changeState(settings::STATE_GAME);
    HeadlessAdNetwork& ads = shell.platform().ads();
    // The interstitial is requested some time after the boot, so frames run until it exists. It is
    // then made to load, because Home can only show one that is ready.
    ASSERT_TRUE(shell.runUntil([&] { return ads.lastInterstitial() != nullptr; }));
    HeadlessInterstitialAd* interstitial = ads.lastInterstitial();
    interstitial->succeedLoad();
    settle();
    // Clears what came before the tap, so the loaded pages must be exactly the home page, once.
    view().clearRecords();
    shell.tap(*ui->node().findChild("Home"));
    settle();
    for (const std::string& name : kAll) {
        EXPECT_FALSE(ui->isShown(name)) << name;
        // Not being shown is not enough: each button must also have left the visible canvas on the
        // right.
        EXPECT_GT(at(name).x, 5.4f - screen_manager::s_iOffsetX) << name;
    }
    EXPECT_EQ(view().loadedUrls(), (std::vector<std::string>{*settings::homePage(shell.platform())}));
    EXPECT_EQ(shell.platform().requestedOrientations().back(), ScreenOrientation::Portrait);
    EXPECT_EQ(CMain::s_oMain->getState(), settings::STATE_MENU);
    EXPECT_EQ(interstitial->record().showCount(), 1) << "Home asks for the loaded interstitial";
}

// Past the banner's first request (and its delay).
HeadlessBannerView* requestedBanner(test::BootedShell& shell)
{
    HeadlessAdNetwork& ads = shell.platform().ads();
    // Null when no banner was requested in the time runUntil() allows, so callers have to check.
    // The pointer belongs to the ad network and is good only as long as the shell lives.
    if (!shell.runUntil([&] { return !ads.banners().empty(); }))
        return nullptr;
    return ads.banners().back().get();
}

// The banner's arrival lays the screen out again while a button slides in.
TEST(OverlayRow, ShownButtonsKeepTheirRowPlacesWhenABannerComesDuringTheirSlide)
{
    // The shell is started at each size, not turned to it, so the row across the top and the
    // column down the side are each tested from a plain start.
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
        // Ten frames instead of the usual sixty, so Pause has not been given the time for its
        // whole slide when the banner is awaited.
        shell.harness->frames(10);

        HeadlessBannerView* banner = requestedBanner(shell);
        ASSERT_NE(banner, nullptr);
        banner->succeedLoad();
        ASSERT_TRUE(banner->visible());
        shell.harness->frames(60);
        // Exit and Restart had already arrived, so the new layout must leave them exactly where
        // they were.
        EXPECT_EQ(at(CInterface::BUT_EXIT), exit);
        EXPECT_EQ(at(CInterface::BUT_RESTART), restart);
        // The places are evenly spaced.
        const Vec3 third = exit + (restart - exit) * 2.0f;
        // The third place is worked out from the first two, which serves both orientations. On
        // 1080 x 1920, 4.4 and about 2.933 give about 1.467.
        EXPECT_NEAR(at(CInterface::BUT_PAUSE).x, third.x, 1e-5) << "its slide ends in the row";
        EXPECT_NEAR(at(CInterface::BUT_PAUSE).y, third.y, 1e-5);
    }
}

// A turn during a slide: every button ends where a layout made for the turned screen puts it.
TEST(OverlayTurn, ATurnDuringTheSlidesLeavesEveryButtonInItsNewPlace)
{
    // Filled in the order of kAll. It stands outside the block because the first shell is
    // destroyed at the block's end, before the second boots and CInterface::s_oInterface is read
    // again.
    std::vector<Vec3> turned;
    {
        test::BootedShell shell;
        shell.bootAndInstall();
        CInterface& ui = *CInterface::s_oInterface;
        ui.insertButton(CInterface::BUT_EXIT);
        ui.insertButton(CInterface::BUT_HELP);
        shell.harness->frames(60);
        ui.hideButton(CInterface::BUT_EXIT); // help slides to the first place, exit out of view
        ui.insertButton(CInterface::BUT_PAUSE);
        // The turn comes after ten frames, while Help, Exit and Pause have all been sent to new
        // places of the upright layout. Those old targets must not win over the ones for the
        // turned screen.
        shell.harness->frames(10);
        shell.platform().setScreenSize(1920, 1080);
        shell.harness->frames(60);
        ASSERT_FALSE(CMain::s_bOrientationPortrait);
        for (const std::string& name : kAll)
            turned.push_back(ui.dynamicButton(name)->localPosition());
    }
    HeadlessOptions options;
    options.width = 1920;
    options.height = 1080;
    test::BootedShell shell{test::singlePagePackage(), options};
    shell.bootAndInstall();
    CInterface& ui = *CInterface::s_oInterface;
    // Brings this shell to the same set of shown and hidden buttons by a direct way, with no turn
    // and no interrupted slide, so its places serve as the reference.
    ui.hideButton(CInterface::BUT_EXIT);
    ui.insertButton(CInterface::BUT_HELP);
    ui.insertButton(CInterface::BUT_PAUSE);
    shell.harness->frames(60);
    // The hidden buttons are compared as well, so a parked place left over from the upright layout
    // would be found.
    for (std::size_t i = 0; i < kAll.size(); ++i) {
        const Vec3 wanted = ui.dynamicButton(kAll[i])->localPosition();
        EXPECT_NEAR(turned[i].x, wanted.x, 1e-5) << kAll[i];
        EXPECT_NEAR(turned[i].y, wanted.y, 1e-5) << kAll[i];
    }
}

TEST_F(Overlay, ConfigOpensTheSettingsPanelOfTheOrientationAndHidesThePage)
{
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(width);
        shell.platform().setScreenSize(width, height);
        shell.harness->frame();
        settle();
        // The page has to be visible before the tap, or finding it hidden afterwards would say
        // nothing about Config.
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
        // The distance of the centre from the middle plus half the size checks both sides at once.
        // The camera's size is half the screen's height; multiplying it first keeps the arithmetic
        // in floating point, where width / height alone would be an integer division giving 0
        // upright.
        EXPECT_LE(std::abs(centre.x) + size.x / 2, camera.orthographicSize() * width / height);
        EXPECT_LE(std::abs(centre.y) + size.y / 2, camera.orthographicSize());

        // Closed, as a player would leave it.
        shell.engine().destroy(*panel);
        shell.harness->frame();
        // The panel was destroyed directly, so the test itself makes the page visible again; the
        // next orientation starts by requiring that.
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
    // Both are tapped while inactive: Home must not add a page to the one loaded at the install,
    // and Config must not open its panel.
    shell.tap(home);
    shell.tap(config);
    EXPECT_EQ(view.loadedUrls().size(), 1u) << "only the installed page";
    EXPECT_EQ(shell.engine().find("MenuConfigPanel"), nullptr);
    // An optional button the page showed early waits for the page too.
    ui.insertButton(CInterface::BUT_HELP);
    shell.harness->frames(60);
    // Compared by number because the records are not cleared here; only a call caused by the tap
    // would raise it.
    const std::size_t calls = view.evaluated().size();
    shell.tap(*ui.dynamicButton(CInterface::BUT_HELP));
    EXPECT_EQ(view.evaluated().size(), calls) << "the help button took a tap over the loading screen";

    // The screen turns while Home and Config are still inactive. They must be laid out all the
    // same, so that they come up in landscape places once the page is ready.
    shell.platform().setScreenSize(1920, 1080);
    shell.harness->frames(2);
    view.postMessage(R"({"action":"game_ready"})");
    shell.harness->frame();
    // The whole chain of parents has to be active too, which activeSelf() alone would not tell.
    EXPECT_TRUE(home.activeInHierarchy());
    EXPECT_TRUE(config.activeInHierarchy());
    shell.harness->frames(60);
    view.clearRecords();
    // The same button that was silent over the loading screen must now reach the page, without
    // having been inserted again.
    shell.tap(*ui.dynamicButton(CInterface::BUT_HELP));
    EXPECT_EQ(view.evaluated(), (std::vector<std::string>{"vexaToGameOnClickHelp()"}));
    // At the bottom of the left edge, clear of the banner, Config above Home.
    const float bottom = -5.4f + screen_manager::s_iOffsetY + screen_manager::calculateBannerHeight();
    const float half = home.getComponent<SpriteRenderer>()->worldSize().y / 2;
    EXPECT_NEAR(home.localPosition().x, -8.6f + screen_manager::s_iOffsetX, 1e-5);
    // Home's lower edge, not its centre, lies 0.35 above the banner's strip. Config's centre must
    // then be more than one button height higher, so the two cannot overlap.
    EXPECT_NEAR(home.localPosition().y - half, bottom + 0.35f, 1e-5);
    EXPECT_GT(config.localPosition().y, home.localPosition().y + 2 * half);
    shell.tap(config);
    EXPECT_NE(shell.engine().find("MenuConfigPanel"), nullptr);
}

// The edges of a button in the overlay's units, with up as the positive direction, so bottom is
// less than top.
struct Box {
    std::string name;
    float left, right, bottom, top;
};

Box boxOf(const Node& node)
{
    const Vec2 size = node.getComponent<SpriteRenderer>()->worldSize();
    const Vec3 p = node.localPosition();
    return {node.name(), p.x - size.x / 2, p.x + size.x / 2, p.y - size.y / 2, p.y + size.y / 2};
}

// Every screen from 4:3 to 21:9 either way up: with the five optional buttons shown, the
// seven buttons lie apart from each other, wholly on the screen (the banner's strip kept
// free), and a tap at each one's place reaches that button; the hidden ones park out of view.
TEST(OverlayRow, SevenButtonsFitApartOnEveryScreenAndEachTakesItsTap)
{
    const std::pair<int, int> screens[] = {{1080, 1920}, {1080, 2340}, {1440, 1080}, {1920, 1080}, {2340, 1080},
                                           {2048, 1536}, {2560, 1080}, {1536, 2048}, {1080, 1440}, {1080, 2520},
                                           {2520, 1080}, {1200, 1920}, {1920, 1200}};
    for (const auto& [width, height] : screens) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        HeadlessOptions options;
        options.width = width;
        options.height = height;
        // Every size boots its own shell, so no button state or layout is carried over from the
        // screen before.
        test::BootedShell shell{test::singlePagePackage(), options};
        shell.bootAndInstall();
        HeadlessWebView& view = *shell.webView();
        view.postMessage(R"({"action":"game_ready"})");
        CInterface& ui = *CInterface::s_oInterface;
        // Parked while hidden: out of view.
        shell.harness->frames(60);
        const float halfHeight = shell.engine().mainCamera()->orthographicSize();
        // The casts avoid an integer division: 1080 / 1920 would be 0 and the half width with it.
        const float halfWidth = halfHeight * static_cast<float>(width) / static_cast<float>(height);
        for (const std::string& name : kAll) {
            const Box b = boxOf(*ui.dynamicButton(name));
            // Beyond one edge is enough: an upright screen parks the buttons to the right, a wide
            // one above the top.
            EXPECT_TRUE(b.left >= halfWidth || b.bottom >= halfHeight) << name << " parked in view";
        }

        for (const std::string& name : kAll)
            ui.insertButton(name);
        shell.harness->frames(60);
        std::vector<Node*> buttons{ui.node().findChild("Home"), ui.node().findChild("Config")};
        for (const std::string& name : kAll)
            buttons.push_back(ui.dynamicButton(name));
        const bool portrait = height >= width;
        const float banner = screen_manager::calculateBannerHeight();
        std::vector<Box> boxes;
        for (Node* button : buttons)
            boxes.push_back(boxOf(*button));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            EXPECT_GE(b.left, -halfWidth) << b.name;
            EXPECT_LE(b.right, halfWidth) << b.name;
            EXPECT_LE(b.top, halfHeight) << b.name;
            // The banner keeps the bottom strip: the landscape column ends above it.
            EXPECT_GE(b.bottom, -halfHeight + (portrait ? 0 : banner)) << b.name;
            // Narrow screens may shrink the buttons to make the seven fit, but not below this
            // width.
            EXPECT_GE(b.right - b.left, 0.8f) << b.name << " too small to tap";
            // Starting at i + 1 compares each pair once and never a button with itself, which
            // makes 21 pairs for seven buttons.
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& o = boxes[j];
                // Two boxes are apart when one ends before the other begins in either direction;
                // edges that just touch count as apart.
                const bool apart = b.right <= o.left || o.right <= b.left || b.top <= o.bottom || o.top <= b.bottom;
                EXPECT_TRUE(apart) << b.name << " overlaps " << o.name;
            }
        }

        // In the order of kAll, since the loop below uses one index for both lists.
        const std::vector<std::string> calls{"vexaToGameOnClickExit()", "vexaToGameOnClickHelp()",
                                             "vexaToGameOnClickRestart()", "vexaToGameOnClickConfig()",
                                             "vexaToGameOnClickPause()"};
        for (std::size_t i = 0; i < kAll.size(); ++i) {
            view.clearRecords();
            shell.tap(*ui.dynamicButton(kAll[i]));
            EXPECT_EQ(view.evaluated(), (std::vector<std::string>{calls[i]})) << kAll[i];
        }
        shell.tap(*ui.node().findChild("Config"));
        Node* panel = shell.engine().find("MenuConfigPanel");
        EXPECT_NE(panel, nullptr) << "Config took its tap";
        // The open panel would stand in the way of the tap on Home, so it is destroyed, and the
        // frame after it lets the removal take effect.
        if (panel)
            shell.engine().destroy(*panel);
        shell.harness->frame();
        view.clearRecords();
        // Home comes last because it hides all the optional buttons and loads another page, which
        // would spoil the taps on the others.
        shell.tap(*ui.node().findChild("Home"));
        EXPECT_EQ(view.loadedUrls(), (std::vector<std::string>{*settings::homePage(shell.platform())}))
            << "Home took its tap";
    }
}

// The back key's question confirmed with the settings panel open: the home page comes into
// view with no panel over it.
TEST_F(Overlay, GoingHomeClosesWhateverPanelWasOpen)
{
    CMain::s_oMain->changeState(settings::STATE_GAME);
    shell.tap(config());
    ASSERT_NE(shell.engine().find("MenuConfigPanel"), nullptr);
    // Opening the settings hid the page. This makes the later check meaningful: going home has to
    // bring the page back as well as remove the panel.
    ASSERT_FALSE(view().isVisible());
    shell.platform().pressKey(Key::Escape);
    shell.harness->frame();
    Node* question = shell.engine().find("ConfirmPanel");
    ASSERT_NE(question, nullptr);
    // Gives the question's entry movement time to end, so that the tap is aimed at the button's
    // resting place.
    shell.harness->frames(60);
    shell.tap(*question->findChild("general_panel/but_confirm"));
    shell.harness->frame();
    EXPECT_EQ(shell.engine().find("MenuConfigPanel"), nullptr);
    EXPECT_EQ(shell.engine().find("ConfirmPanel"), nullptr);
    EXPECT_TRUE(view().isVisible());
    // Only the latest page is compared, as the records still hold anything loaded earlier in the
    // test.
    EXPECT_EQ(view().loadedUrls().back(), *settings::homePage(shell.platform()));
}

} // namespace
} // namespace vexa
