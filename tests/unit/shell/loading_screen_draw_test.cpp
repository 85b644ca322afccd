// The loading screen as the headless backend records it: what a player sees while the
// page files are installed, in screen pixels.
#include "ShellTestSupport.h"
#include "webhost/CPreloader.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(LoadingScreenDrawList, IsTheBackgroundTheFrameTheBarAndThePercentageUnderThePage)
{
    // The install waits for ever for its index.html, leaving the loading screen alone: one
    // file of three installed is shown here by hand.
    HeadlessOptions options;
    options.streamingAssetsUrl = "headless://pkg";
    test::BootedShell shell{test::PackageFiles{{"index.html", "<html></html>"}}, options};
    shell.platform().headlessUrlLoader().holdUrl("headless://pkg/index.html");
    shell.boot();
    shell.harness->frame();
    Node* node = shell.engine().find("Preloader");
    ASSERT_NE(node, nullptr);
    auto* preloader = node->getComponent<CPreloader>();
    preloader->setTotalElements(3);
    preloader->updateProgress(1);
    shell.harness->frame();
    // 1080 x 1920 pixels through a camera 19.2 units high: 100 pixels a unit, the origin
    // at (540, 960). The background is scaled past the screen's edges; the bar's mask is
    // scaled to a third from its left end (x -2.9); the percentage, 0.6 units high, is
    // laid out centred in a box 10.4 units wide, tall enough for a failure's lines.
    EXPECT_EQ(shell.harness->renderer().describe(shell.engine()), (std::vector<std::string>{
        "scene sprite Background preloader_bg.png (-540,-960 2160x3840) order 0 z 0",
        "scene sprite frame progress_frame.png (240,1130 600x60) order 1 z 0",
        "scene sprite bar progress_bar.png (250,1140 193.333x40) order 2 z 0",
        "scene text Text arial.ttf (20,-10 1040x2160) \"33%\" 60px center wrapped outline 3px order 3 z 0",
        // Nothing over it: Home and Config come with the page, the optional buttons are parked out of view.
    }));
    EXPECT_EQ(shell.harness->renderer().last().background, (Color{0, 0, 0, 1}));
}

} // namespace
} // namespace vexa
