// The web host's view callbacks, its progress logger and the launcher of other games.
#include "ShellTestSupport.h"
#include "webhost/CWebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

using Lines = std::vector<std::string>;

TEST(CWebViewCallbacks, ErrorsAndLoadsAreLoggedAndChangeNothingElse)
{
    test::BootedShell shell;
    shell.bootAndInstall();
    HeadlessWebView& view = *shell.webView();
    const Lines callsBefore = view.calls();
    shell.harness->clearLog();
    view.raiseError("net::ERR_FILE_NOT_FOUND");
    view.completeLoad();
    EXPECT_EQ(shell.log(),
              (Lines{"CallOnError[net::ERR_FILE_NOT_FOUND]", "CallOnLoaded[" + view.loadedUrls().back() + "]"}));
    EXPECT_EQ(view.calls(), callsBefore);
}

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
