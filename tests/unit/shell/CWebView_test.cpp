// The web host's view callbacks, its progress logger and the launcher of other games.
#include "ShellTestSupport.h"
#include "overlay/CInterface.h"
#include "webhost/CWebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

using Lines = std::vector<std::string>;

const char* const kGameInit = R"({"action":"game_init","params":{"orientation":"auto","gamename":"g"}})";
const std::string kUnheard = "NO BRIDGE: the page sent no game_init by the time it loaded; it runs without the bridge, "
                             "shown at once";
const std::string kOptedOut = "NO BRIDGE: the game says its page has no bridge; it runs without the bridge, "
                              "shown at once";

TEST(CWebViewCallbacks, ErrorsAreLoggedAndChangeNothingElse)
{
    test::BootedShell shell;
    shell.bootAndInstall();
    HeadlessWebView& view = *shell.webView();
    const Lines callsBefore = view.calls();
    shell.harness->clearLog();
    view.raiseError("net::ERR_FILE_NOT_FOUND");
    EXPECT_EQ(shell.log(), (Lines{"CallOnError[net::ERR_FILE_NOT_FOUND]"}));
    EXPECT_EQ(view.calls(), callsBefore);
}

struct FirstLoadCase {
    const char* name;
    bool bridge;
    bool gameInitFirst;
    bool plain; // revealed at the load, without the native buttons, the line logged
    std::string line;
};

class CWebViewFirstLoad : public ::testing::TestWithParam<FirstLoadCase> {};

TEST_P(CWebViewFirstLoad, APageWithoutTheBridgeIsShownAtOnceAndAlone)
{
    const FirstLoadCase& c = GetParam();
    HeadlessOptions options;
    options.game.bridge = c.bridge;
    test::BootedShell shell(test::singlePagePackage(), options);
    shell.bootAndInstall();
    HeadlessWebView& view = *shell.webView();
    if (c.gameInitFirst)
        view.postMessage(kGameInit);
    Node* preloader = shell.engine().find("Preloader");
    ASSERT_NE(preloader, nullptr);
    shell.harness->clearLog();
    view.completeLoad();
    shell.harness->frame();

    Lines expected{"CallOnLoaded[" + view.loadedUrls().back() + "]"};
    if (c.plain)
        expected.push_back(c.line);
    EXPECT_EQ(shell.log(), expected);
    EXPECT_EQ(view.isVisible(), c.plain);
    EXPECT_EQ(preloader->activeSelf(), !c.plain) << "the loading screen goes with the reveal";
    ASSERT_NE(CInterface::s_oInterface, nullptr);
    for (const char* button : {"Home", "Config"}) {
        Node* found = CInterface::s_oInterface->node().findChild(button);
        ASSERT_NE(found, nullptr) << button;
        EXPECT_FALSE(found->activeInHierarchy()) << button << " came without the page asking";
    }
    // The page is told nothing: a plain page has no vexaToGame functions to call.
    EXPECT_EQ(view.evaluated(), c.gameInitFirst ? Lines{"vexaToGameStartPreloader()"} : Lines{});

    // A later load (a navigation, a reload) decides nothing again: a page hidden under a
    // panel stays hidden.
    view.setVisible(false);
    view.completeLoad();
    EXPECT_FALSE(view.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CWebViewFirstLoad,
    ::testing::Values(FirstLoadCase{"NoGameInit", true, false, true, kUnheard},
                      FirstLoadCase{"GameInitBeforeTheLoad", true, true, false, ""},
                      FirstLoadCase{"NoBridgeOption", false, false, true, kOptedOut},
                      FirstLoadCase{"NoBridgeOptionDespiteGameInit", false, true, true, kOptedOut}),
    [](const ::testing::TestParamInfo<FirstLoadCase>& info) { return std::string(info.param.name); });

TEST(CWebViewCallbacks, AMessageIsLoggedBeforeTheBridgeSeesIt)
{
    test::BootedShell shell;
    shell.bootAndInstall();
    shell.harness->clearLog();
    shell.webView()->postMessage(R"({"action":"start_session"})");
    EXPECT_EQ(shell.log(), (Lines{R"(CallFromJS[{"action":"start_session"}])", "MESSAGE", "start_session"}));
}

TEST(CWebViewShowProgress, LogsTheFractionAsAPercentageUntilTheLoadIsDone)
{
    HeadlessOptions options;
    options.urlLoadFrames = 4;
    test::BootedShell shell(test::singlePagePackage(), options);
    Engine& engine = shell.engine();
    Node* owner = engine.createNode("progress");
    auto load = shell.platform().urlLoader().load(shell.packageFolder() + "/index.html");
    shell.harness->clearLog();
    engine.routines().start(*owner, CWebView::ShowProgress(load));
    // Frames longer than the 0.1 s pause: one line per frame.
    for (int i = 0; i < 6; ++i)
        shell.harness->frame(0.25f);
    EXPECT_EQ(shell.log(), (Lines{"Downloaded 0.0%", "Downloaded 25.0%", "Downloaded 50.0%", "Downloaded 75.0%",
                                  "Done"}));
}

TEST(CWebViewOpenInstalledGame, StartsAnInstalledGameOrOpensItsStorePage)
{
    test::BootedShell shell;
    shell.boot();
    Node* host = shell.engine().find("WebHost");
    ASSERT_NE(host, nullptr);
    auto* webHost = host->getComponent<CWebView>();
    ASSERT_NE(webHost, nullptr);
    shell.platform().installApplication("games.vexa.present");
    webHost->openInstalledGame("games.vexa.present");
    webHost->openInstalledGame("games.vexa.absent");
    // Both launches are tried; only the one that failed falls back to the store.
    EXPECT_EQ(shell.platform().launchedApplications(), (Lines{"games.vexa.present", "games.vexa.absent"}));
    ASSERT_EQ(shell.platform().openedUrls().size(), 1u);
    EXPECT_TRUE(shell.platform().openedUrls()[0].ends_with("details?id=games.vexa.absent"))
        << shell.platform().openedUrls()[0];
}

} // namespace
} // namespace vexa
