/*
 * Checks how screen_manager fits the design canvas to a device screen and how zen_utils converts
 * between dp and pixels, using headless screens of a chosen size and density. A test builds the
 * screen with device(), triggers a measurement through sizeHandler() or by running a frame after a
 * resize, then reads the results from screen_manager's static fields, the camera, the web view's
 * recorded calls and the log. Those statics are shared, so offsets must be read after the
 * measurement they belong to. The anchoring tests put a TestHost in place of the shell's host to
 * choose the banner edge and record overlay calls. The density tests need only a HeadlessHarness,
 * except the one that turns the screen.
 */
#include "Camera.h"
#include "ShellTestSupport.h"
#include "layout/screen_manager.h"
#include "utils/zen_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vexa {
namespace {

using test::BootedShell;

// Options for one screen in pixels and DPI. A DPI of 0 stands for a device that does not report
// its density.
HeadlessOptions device(int width, int height, float dpi)
{
    HeadlessOptions options;
    options.width = width;
    options.height = height;
    options.dpi = dpi;
    return options;
}

// The expected half heights are all positive, so -1 cannot be mistaken for one of them.
constexpr float kUnchanged = -1;

// One screen with its expected measurements. Phone, traced: 1080 / 2340 = 0.461538 is the device
// ratio and 0.5625 / 0.461538 = 1.21875 the screen ratio. The camera shows 19.2 * 0.461538 =
// 8.861538 units of the 10.8 wide canvas, so (10.8 - 8.861538) / 2 = 0.969231 is hidden on each
// side.
struct WorkedExample {
    const char* name;
    int width, height;
    float dpi;
    // Used only to choose which ratio line the log must hold: 10.8 / 19.2 = 0.5625 upright, 19.2 /
    // 10.8 = 1.777778 turned.
    float canvasWidth, canvasHeight;
    float deviceRatio, screenRatio, offsetX, offsetY;
    float cameraHalfHeight; // kUnchanged: the scene's own, 9.6
    // In inches, the pixel diagonal over the DPI. Tablet: the diagonal of 1536 x 2048 is 2560
    // pixels, and 2560 / 320 = 8.
    float diagonal;
    // The height in whole pixels, then in game units. Phone: 50 dp * 420 / 160 = 131.25, rounded
    // to 131, and 131 * 19.2 / 2340 = 1.074872.
    float bannerPixels, bannerUnits;
    float barHeightPixel;
    std::vector<std::string> margins; // every setMargins of one measurement, in order
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would print the parameter as raw bytes.
void PrintTo(const WorkedExample& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenLayoutExamples : public ::testing::TestWithParam<WorkedExample> {};

// Takes one measurement of an installed shell and compares all it leaves behind. PhoneTurned,
// traced: the full 19.2 width at ratio 2.166667 shows 8.861538 units of height, so the camera's
// half height is 4.430769 and (10.8 - 8.861538) / 2 = 0.969231 is hidden at the top and at the
// bottom.
TEST_P(ScreenLayoutExamples, MeasureFitAndKeepTheBannersRoom)
{
    const WorkedExample& c = GetParam();
    BootedShell shell(test::singlePagePackage(), device(c.width, c.height, c.dpi));
    shell.bootAndInstall();
    shell.harness->frame(); // a landscape start turns the orientation flag
    // Startup has already measured the screen. Both records are emptied here so that the margins
    // and the log counts below belong to the single sizeHandler() call.
    shell.webView()->clearRecords();
    shell.harness->clearLog();

    screen_manager::sizeHandler();

    EXPECT_NEAR(screen_manager::s_iDeviceScreenRatio, c.deviceRatio, 1e-6);
    EXPECT_NEAR(screen_manager::s_iScreenRatio, c.screenRatio, 1e-6);
    EXPECT_NEAR(screen_manager::s_iOffsetX, c.offsetX, 1e-6);
    EXPECT_NEAR(screen_manager::s_iOffsetY, c.offsetY, 1e-6);
    // A screen narrower than the design leaves the camera at 9.6 and hides side strips; the other
    // screens set the half height from the width. Tablet: 10.8 / 0.75 / 2 = 7.2.
    EXPECT_NEAR(shell.engine().mainCamera()->orthographicSize(), c.cameraHalfHeight == kUnchanged ? 9.6f : c.cameraHalfHeight,
                1e-5);
    EXPECT_NEAR(zen_utils::DeviceDiagonalSizeInInches(), c.diagonal, 5e-4);
    // Strictly wider than high, so a square counts as portrait here too.
    const bool landscape = c.width > c.height;
    EXPECT_EQ(screen_manager::getBannerHeightPixel(landscape ? ScreenOrientation::LandscapeRight : ScreenOrientation::Portrait),
              c.bannerPixels);
    EXPECT_NEAR(screen_manager::calculateBannerHeight(), c.bannerUnits, 1e-6);
    EXPECT_NEAR(screen_manager::s_iBarHeightPixel, c.barHeightPixel, 1e-3);
    // The whole sequence is compared, not just the last margin, so an extra or reordered
    // setMargins call fails as well.
    EXPECT_EQ(shell.webView()->calls(), c.margins);
    const std::string ratio = c.canvasWidth < c.canvasHeight ? "des:0.5625 cur:" : "des:1.777778 cur:";
    EXPECT_EQ(shell.harness->countLogLinesContaining(ratio), 1) << "no \"" << ratio << "...\" line";
    EXPECT_EQ(shell.harness->countLogLinesContaining("orient:"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenLayoutExamples,
    ::testing::Values(
        WorkedExample{"Phone", 1080, 2340, 420, 10.8f, 19.2f, 0.461538f, 1.21875f, 0.969231f, 0, kUnchanged, 6.136f,
                      131, 1.074872f, 243.75f, {"setMargins(0,0,0,131)"}},
        // Wider than 1.8: the bottom margin set for the banner is taken back.
        WorkedExample{"PhoneTurned", 2340, 1080, 420, 19.2f, 10.8f, 2.166667f, 0.820513f, 0, 0.969231f, 4.430769f,
                      6.136f, 84, 0.689231f, 243.75f, {"setMargins(0,0,0,84)", "setMargins(0,0,0,0)"}},
        // The design's own proportions take the camera branch.
        WorkedExample{"DesignProportions", 1080, 1920, 480, 10.8f, 19.2f, 0.5625f, 1.0f, 0, 0, 9.6f, 4.589f, 150, 1.5f,
                      200, {"setMargins(0,0,0,150)"}},
        WorkedExample{"Tablet", 1536, 2048, 320, 10.8f, 19.2f, 0.75f, 0.75f, 0, 2.4f, 7.2f, 8.0f, 180, 1.6875f,
                      469.3333f, {"setMargins(0,0,0,180)"}}),
    [](const auto& info) { return info.param.name; });

// Width equal to height is the tie between the two canvases. The camera then shows 10.8 units of
// height, leaving (19.2 - 10.8) / 2 = 4.2 hidden at each end.
TEST(ScreenLayout, ASquareScreenUsesThePortraitCanvas)
{
    BootedShell shell(test::singlePagePackage(), device(1000, 1000, 160));
    shell.boot();
    screen_manager::sizeHandler();
    // Portrait canvas: 0.5625 / 1; the camera takes the whole width.
    EXPECT_FLOAT_EQ(screen_manager::s_iScreenRatio, 0.5625f);
    EXPECT_NEAR(screen_manager::s_iOffsetY, (19.2f - 0.5625f * 19.2f) * 0.5f, 1e-6);
    EXPECT_EQ(screen_manager::s_iOffsetX, 0);
}

// Measuring a narrow screen has to set the camera back, not merely leave it alone: after the
// landscape turn it still holds 4.430769, and the side offset of 0.969231 is worked out for a half
// height of 9.6.
TEST(ScreenLayout, ATurnBackToANarrowScreenShowsTheWholeCanvasHeightAgain)
{
    BootedShell shell(test::singlePagePackage(), device(1080, 2340, 420));
    shell.boot();
    shell.harness->frame();
    shell.platform().setScreenSize(2340, 1080);
    // The resize is noticed during a frame; nothing here calls sizeHandler() directly.
    shell.harness->frame();
    EXPECT_NEAR(shell.engine().mainCamera()->orthographicSize(), 4.430769f, 1e-5);
    shell.platform().setScreenSize(1080, 2340);
    shell.harness->frame();
    EXPECT_FLOAT_EQ(shell.engine().mainCamera()->orthographicSize(), 9.6f)
        << "the side offsets hold only while the camera shows the canvas height";
    EXPECT_NEAR(screen_manager::s_iOffsetX, 0.969231f, 1e-6);
}

// Covers both states of one shell: after boot() there is no web view and measuring must still
// work, then after the install each turn must reach the web view's margins.
TEST(ScreenLayout, WithoutAWebViewNoMarginIsTouchedAndTheControllerMeasuresOnEveryTurn)
{
    BootedShell shell(test::singlePagePackage(), device(1080, 2340, 420));
    shell.boot();
    EXPECT_EQ(shell.webView(), nullptr);
    EXPECT_EQ(shell.harness->countLogLinesContaining("orient:"), 2) << "at the controller's creation and after the load";
    shell.bootAndInstall();
    shell.harness->frame();
    shell.webView()->clearRecords();
    shell.platform().setScreenSize(2340, 1080);
    shell.harness->frame();
    shell.platform().setScreenSize(1080, 2340);
    shell.harness->frame();
    // The turn to landscape gives the first two calls, the banner's 84 pixels and then their
    // removal. The turn back gives the third, 50 dp as 131 pixels.
    EXPECT_EQ(shell.webView()->calls(), (std::vector<std::string>{"setMargins(0,0,0,84)", "setMargins(0,0,0,0)",
                                                                   "setMargins(0,0,0,131)"}));
}

// The shell's answers, with an ads manager's banner edge and a recording overlay in place.
class TestHost final : public LayoutHost {
public:
    // Empty means no banner edge to keep clear of. Set it before anchoring, because the placement
    // depends on it.
    std::optional<AdsBannerPosition> banner;
    // Overlay calls in the order they arrive, so a test can check both their number and their
    // sequence.
    std::vector<std::string> overlay;
    bool orientationPortrait() const override { return CMain::s_bOrientationPortrait; }
    WebView* webView() const override { return CWebView::s_oWebView; }
    std::optional<AdsBannerPosition> bannerPosition() const override { return banner; }
    void overlaySetPortrait() override { overlay.push_back("portrait"); }
    void overlaySetLandscape() override { overlay.push_back("landscape"); }
};

// How one anchor kind should move. The signs multiply the measured offsets; upper and lower tell
// which banner edge pushes the element further in.
struct AnchorCase {
    AnchorKind kind;
    float sideX;   // -1: moved in by the side offset from the right, +1 from the left, 0: not
    float edgeY;   // -1: down from the top edge, +1: up from the bottom edge, 0: not
    bool upper, lower;
};

void PrintTo(const AnchorCase& c, std::ostream* os)
{
    *os << "kind " << static_cast<int>(c.kind);
}

// The last row casts 9 to cover a value outside the named kinds: it must leave the element at its
// design position.
const AnchorCase kAnchors[] = {
    {AnchorKind::UpperLeft, 1, -1, true, false},     {AnchorKind::UpperCenter, 0, -1, true, false},
    {AnchorKind::UpperRight, -1, -1, true, false},   {AnchorKind::MiddleLeft, 1, 0, false, false},
    {AnchorKind::MiddleCenter, 0, 0, false, false},  {AnchorKind::MiddleRight, -1, 0, false, false},
    {AnchorKind::LowerLeft, 1, 1, false, true},      {AnchorKind::LowerCenter, 0, 1, false, true},
    {AnchorKind::LowerRight, -1, 1, false, true},    {static_cast<AnchorKind>(9), 0, 0, false, false},
};

class Anchors : public ::testing::TestWithParam<AnchorCase> {
protected:
    void SetUp() override
    {
        shell.boot();
        // Set after the boot, so the measurements and anchorings that follow ask this host for the
        // banner edge.
        screen_manager::setHost(&host);
    }
    // Anchors a fresh node at the design position on the measured screen.
    Vec3 placed(int width, int height, std::optional<AdsBannerPosition> banner)
    {
        host.banner = banner;
        shell.platform().setScreenSize(width, height);
        // Measured before anchoring, so that the new node is placed with this screen's offsets and
        // not the previous one's.
        screen_manager::sizeHandler();
        Node* node = shell.engine().createNode("element");
        node->setLocalPosition(kDesign);
        screen_manager::anchorElement(*node, GetParam().kind);
        return node->localPosition();
    }
    // Three different non-zero values, so that a swapped axis or a lost z shows up.
    static constexpr Vec3 kDesign{1.5f, -3.0f, 0.25f};
    BootedShell shell{test::singlePagePackage(), device(1080, 2340, 420)};
    TestHost host;
};

// Tablet figures with y = -3, Y = 2.4 and B = 1.6875: an upper kind sits at -5.4 without a banner
// and at -7.0875 under a top one, and a lower kind above a bottom banner at 1.0875. A banner on
// the opposite edge changes nothing.
TEST_P(Anchors, KeepToTheirEdgeAndClearTheBannersEdge)
{
    const AnchorCase& c = GetParam();
    // Narrow: side strips hidden.
    Vec3 p = placed(1080, 2340, std::nullopt);
    // Read only after placed() has measured, since the static still held the previous screen's
    // offset before that.
    const float X = screen_manager::s_iOffsetX;
    EXPECT_FLOAT_EQ(p.x, kDesign.x + c.sideX * X);
    EXPECT_FLOAT_EQ(p.y, kDesign.y);
    EXPECT_FLOAT_EQ(p.z, kDesign.z);

    // Wide: strips hidden at the top and the bottom; with and without each banner edge.
    for (auto banner : {std::optional<AdsBannerPosition>{}, std::optional{AdsBannerPosition::Bottom},
                        std::optional{AdsBannerPosition::Top}}) {
        p = placed(1536, 2048, banner);
        const float Y = screen_manager::s_iOffsetY;
        ASSERT_FLOAT_EQ(Y, 2.4f);
        const float B = screen_manager::calculateBannerHeight();
        float y = kDesign.y + c.edgeY * Y;
        if (banner == AdsBannerPosition::Top && c.upper)
            y = kDesign.y - B - Y;
        if (banner == AdsBannerPosition::Bottom && c.lower)
            y = kDesign.y + B + Y;
        EXPECT_FLOAT_EQ(p.x, kDesign.x) << "no side strip on this screen";
        EXPECT_FLOAT_EQ(p.y, y) << "banner " << (banner ? static_cast<int>(*banner) : -1);
        EXPECT_FLOAT_EQ(p.z, kDesign.z);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Anchors, ::testing::ValuesIn(kAnchors));

// The registry holds one entry per node along with its design position. Refitting must start from
// that position, or the offset would be added again at each measurement.
TEST(AnchorRegistry, ReAnchoringReplacesAndADestroyedNodeIsDroppedUntouched)
{
    BootedShell shell(test::singlePagePackage(), device(1080, 2340, 420));
    shell.boot();
    TestHost host;
    host.banner = AdsBannerPosition::Bottom;
    screen_manager::setHost(&host);
    screen_manager::sizeHandler();
    const float X = screen_manager::s_iOffsetX;
    // The shell's own elements (the overlay's buttons, anchored as it starts) come before these.
    shell.harness->frame();
    // The baseline for the counts below, so the test does not depend on how many elements the
    // shell anchors itself.
    const std::size_t shells = screen_manager::anchoredCount();

    Node* node = shell.engine().createNode("twice");
    node->setLocalPosition({1, 1, 0});
    screen_manager::anchorElement(*node, AnchorKind::UpperLeft);
    node->setLocalPosition({2, 2, 0});
    // MiddleRight takes only the side offset, so x becomes 2 - 0.969231 = 1.030769 and y stays 2,
    // even with the bottom banner set.
    screen_manager::anchorElement(*node, AnchorKind::MiddleRight);
    EXPECT_EQ(screen_manager::anchoredCount(), shells + 1);
    EXPECT_EQ(node->localPosition(), (Vec3{2 - X, 2, 0})) << "the second kind, from the position at the second call";
    screen_manager::fitsElements();
    EXPECT_EQ(node->localPosition(), (Vec3{2 - X, 2, 0})) << "refitting starts from the kept design position";

    Node* doomed = shell.engine().createNode("doomed");
    doomed->setLocalPosition({0, 0, 0});
    screen_manager::anchorElement(*doomed, AnchorKind::LowerLeft);
    EXPECT_EQ(screen_manager::anchoredCount(), shells + 2);
    shell.engine().destroy(*doomed);
    shell.harness->frame();
    // The count is checked after this pass, which must skip the destroyed node and still place the
    // surviving one correctly.
    screen_manager::fitsElements();
    EXPECT_EQ(screen_manager::anchoredCount(), shells + 1);
    EXPECT_EQ(node->localPosition(), (Vec3{2 - X, 2, 0}));
}

// No frame is run after the resize, so the recorded calls come only from the three direct ones:
// two measurements and one explicit placement.
TEST(ScreenLayoutOverlay, EachPlacementReAnchorsTheOverlayOfItsOwnOrientation)
{
    BootedShell shell(test::singlePagePackage(), device(1080, 2340, 420));
    shell.boot();
    TestHost host;
    screen_manager::setHost(&host);
    screen_manager::sizeHandler();
    shell.platform().setScreenSize(2340, 1080);
    screen_manager::sizeHandler();
    screen_manager::setPortrait(); // on its own: the portrait placement whatever the screen
    EXPECT_EQ(host.overlay, (std::vector<std::string>{"portrait", "landscape", "portrait"}));
}

// Expected conversions at one density, where a dp is dpi / 160 pixels.
struct DensityCase {
    float dpi;
    int dp50, dp32, dp90;
    int px1080ToDp;
    ResolutionType resolution;
};

void PrintTo(const DensityCase& c, std::ostream* os)
{
    *os << c.dpi << " DPI";
}

class Density : public ::testing::TestWithParam<DensityCase> {};

// Dp to pixels rounds to the nearest, halves up: at 120 DPI, 50 dp is 37.5 and gives 38. Pixels to
// dp comes out one below the whole part of the quotient: at 420 DPI, 1080 / 2.625 = 411.43 gives
// 410, and at 320 DPI an exact 540 gives 539.
TEST_P(Density, ConversionsRoundTheirOwnWay)
{
    const DensityCase& c = GetParam();
    HeadlessHarness harness(device(1080, 2340, c.dpi));
    EXPECT_EQ(zen_utils::DpToPixel(50), c.dp50);
    // The float argument picks a different overload from the int calls around it; both must round
    // alike.
    EXPECT_EQ(zen_utils::DpToPixel(32.0f), c.dp32);
    EXPECT_EQ(zen_utils::DpToPixel(90), c.dp90);
    EXPECT_EQ(zen_utils::PixelToDp(1080), c.px1080ToDp);
    EXPECT_EQ(zen_utils::PixelToDp(1080.0f), c.px1080ToDp);
    EXPECT_EQ(zen_utils::GetResolutionType(), c.resolution);
}

INSTANTIATE_TEST_SUITE_P(
    Densities, Density,
    ::testing::Values(DensityCase{420, 131, 84, 236, 410, ResolutionType::xhdpi},
                      DensityCase{320, 100, 64, 180, 539, ResolutionType::xhdpi},
                      // The boundaries are strict: 240 is hdpi, 160 mdpi, 120 ldpi.
                      DensityCase{240, 75, 48, 135, 719, ResolutionType::hdpi},
                      DensityCase{160, 50, 32, 90, 1079, ResolutionType::mdpi},
                      DensityCase{120, 38, 24, 68, 1439, ResolutionType::ldpi},
                      // Unknown: one pixel per dp, counted as 160.
                      DensityCase{0, 50, 32, 90, 1079, ResolutionType::mdpi}));

// At 420 DPI a dp is 2.625 pixels, so 1, 2, 3 and 4 dp become 3, 5, 8 and 11. Each component is
// rounded on its own, and a small one can vanish: 0.1 dp is 0.2625 pixels and gives 0.
TEST(DensityShapes, EveryComponentIsConvertedAndTheGivenStyleIsLeftAlone)
{
    HeadlessHarness harness(device(1080, 2340, 420));
    EXPECT_EQ(zen_utils::DpToPixel(Vec2{1, 2}), (Vec2{3, 5}));
    EXPECT_EQ(zen_utils::DpToPixel(Vec3{1, 2, 10}), (Vec3{3, 5, 26}));
    EXPECT_EQ(zen_utils::DpToPixel(Rect{1, 2, 10, 0.1f}), (Rect{3, 5, 26, 0}));
    EXPECT_EQ(zen_utils::DpToPixel(RectOffset{1, 2, 3, 4}), (RectOffset{3, 5, 8, 11}));

    GuiStyle style;
    style.border = {1, 1, 1, 1};
    style.padding = {2, 2, 2, 2};
    style.margin = {3, 3, 3, 3};
    style.overflow = {4, 4, 4, 4};
    style.contentOffset = {1, 2};
    style.fixedWidth = 100;
    style.fixedHeight = 0.1f;
    style.fontSize = 16;
    // A copy to compare with afterwards, which shows that the conversion returns a new style and
    // does not write into its argument.
    const GuiStyle given = style;
    const GuiStyle px = zen_utils::DpToPixel(style);
    EXPECT_EQ(style, given);
    EXPECT_EQ(px.border, (RectOffset{3, 3, 3, 3}));
    EXPECT_EQ(px.padding, (RectOffset{5, 5, 5, 5}));
    EXPECT_EQ(px.margin, (RectOffset{8, 8, 8, 8}));
    EXPECT_EQ(px.overflow, (RectOffset{11, 11, 11, 11}));
    EXPECT_EQ(px.contentOffset, (Vec2{3, 5}));
    // 262.5 before rounding, so this also pins the half-up rule for a style's sizes.
    EXPECT_EQ(px.fixedWidth, 263);
    EXPECT_EQ(px.fixedHeight, 0);
    EXPECT_EQ(px.fontSize, 42);
}

// The first call fixes the answer, here for the upright screen. Code that needs the current
// orientation cannot rely on this rectangle after a turn.
TEST(DensityScreen, TheScreenInDpIsMeasuredOnceAndKeptAfterATurn)
{
    BootedShell shell(test::singlePagePackage(), device(1080, 2340, 420));
    shell.boot();
    EXPECT_EQ(zen_utils::ScreenSizeDpUnit(), (Rect{0, 0, 410, 890}));
    shell.platform().setScreenSize(2340, 1080);
    shell.harness->frame();
    EXPECT_EQ(zen_utils::ScreenSizeDpUnit(), (Rect{0, 0, 410, 890}));
}

// Expected banner heights on one screen. Small screens use 50 dp upright and 32 dp turned; larger
// ones use 90 dp both ways.
struct DiagonalCase {
    const char* name;
    int width, height;
    float dpi;
    float portraitBanner, landscapeBanner;
};

void PrintTo(const DiagonalCase& c, std::ostream* os)
{
    *os << c.name;
}

class BannerSize : public ::testing::TestWithParam<DiagonalCase> {};

// The limit is 6.5 inches and is itself still small: 400 x 960 has a diagonal of 1040 pixels, and
// 1040 / 160 = 6.5. One more pixel of width gives about 6.502 and the tall banner. The orientation
// is an argument, so all four are asked without turning the screen.
TEST_P(BannerSize, LargeScreensGetTheTallBanner)
{
    const DiagonalCase& c = GetParam();
    HeadlessHarness harness(device(c.width, c.height, c.dpi));
    EXPECT_EQ(screen_manager::getBannerHeightPixel(ScreenOrientation::Portrait), c.portraitBanner);
    EXPECT_EQ(screen_manager::getBannerHeightPixel(ScreenOrientation::PortraitUpsideDown), c.portraitBanner);
    EXPECT_EQ(screen_manager::getBannerHeightPixel(ScreenOrientation::LandscapeLeft), c.landscapeBanner);
    EXPECT_EQ(screen_manager::getBannerHeightPixel(ScreenOrientation::LandscapeRight), c.landscapeBanner);
}

INSTANTIATE_TEST_SUITE_P(
    Diagonals, BannerSize,
    ::testing::Values(DiagonalCase{"SixAndAHalfInchesIsSmall", 400, 960, 160, 50, 32},
                      DiagonalCase{"JustOver", 401, 960, 160, 90, 90},
                      // 0 DPI: an infinite diagonal, one pixel per dp.
                      DiagonalCase{"UnknownDensity", 1080, 1920, 0, 90, 90}),
    [](const auto& info) { return info.param.name; });

// Infinity is above any size limit, which is why a screen of unknown density gets the tall banner.
TEST(DensityDiagonal, UnknownDensityIsInfinite)
{
    HeadlessHarness harness(device(1080, 1920, 0));
    EXPECT_EQ(zen_utils::DeviceDiagonalSizeInInches(), std::numeric_limits<float>::infinity());
}

TEST(ScreenLayoutBefore, TheBannerInGameUnitsIsZeroBeforeTheFirstMeasurement)
{
    HeadlessHarness harness(device(1080, 2340, 420));
    // The measurements are static and could remain from an earlier test in the same process, so
    // they are cleared to reach the state before any measurement.
    screen_manager::resetShared();
    EXPECT_EQ(screen_manager::getBannerHeightGame(ScreenOrientation::Portrait), 0);
    EXPECT_EQ(screen_manager::calculateBannerHeight(), 0);
}

} // namespace
} // namespace vexa
