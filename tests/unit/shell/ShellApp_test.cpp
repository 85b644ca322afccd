#include "HeadlessPlatform.h"
#include "ShellTestSupport.h"
#include "ads/CAdVideoManager.h"
#include "ads/CAdsManager.h"
#include "app/AdsRestarts.h"
#include "app/CLang.h"
#include "app/CLoginManager.h"
#include "app/CMain.h"
#include "app/CSoundManager.h"
#include "overlay/CInterface.h"
#include "app/ShellHooks.h"
#include "layout/screen_manager.h"
#include "shell/ShellApp.h"
#include "webhost/CWebView.h"
#include "webhost/communicatorManager.h"
#include "webhost/gameStateManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vexa {
namespace {

TEST(ShellAppBoot, OwnsItsEngineCapturesTheFirstLineAndInstallsThePage)
{
    test::TempFolder package;
    package.write("index.html", "<html></html>");
    HeadlessOptions options;
    options.packageDir = package.path();
    options.language = "Spanish";
    HeadlessPlatform platform(options);
    std::vector<std::string> lines;
    {
        ShellApp app(platform, VEXA_ASSETS_DIR, [&](std::string_view line) { lines.emplace_back(line); });
        ASSERT_TRUE(app.status().ok()) << app.status().error();
        EXPECT_EQ(Engine::current(), &app.engine());
        EXPECT_EQ(CMain::s_szLang, "spanish") << "detected during the scene load";
        for (int i = 0; i < 100 && (!platform.lastWebView() || platform.lastWebView()->loadedUrls().empty()); ++i)
            app.frame(1 / 60.f);
        ASSERT_NE(platform.lastWebView(), nullptr);
        EXPECT_EQ(platform.lastWebView()->loadedUrls().size(), 1u);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "FIND ALL FILE"), lines.end());
    }
    // The shared fields do not outlive the components they name.
    EXPECT_EQ(CMain::s_oMain, nullptr);
    EXPECT_EQ(CWebView::s_oWebView, nullptr);
}

TEST(ShellAppBoot, AMissingSceneIsReportedAndLogged)
{
    test::TempFolder emptyAssets;
    HeadlessPlatform platform;
    std::vector<std::string> lines;
    ShellApp app(platform, emptyAssets.path(), [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_FALSE(app.status().ok());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("SCENE FAILED: "); }));
    app.frame(1 / 60.f); // an empty scene still runs
}

TEST(ShellAppBoot, TheShellsOwnSceneAndTemplatesHaveNoUnknownFields)
{
    test::BootedShell shell;
    shell.bootAndInstall();
    for (const std::string& line : shell.log())
        EXPECT_FALSE(line.starts_with("Unknown field")) << line;
}

TEST(ShellAppBoot, EveryBootStartsFromTheLaunchValues)
{
    CMain::s_bAudioActive = false;
    CMain::s_bOrientationPortrait = false;
    CMain::s_bFirstTimePlay = false;
    test::BootedShell shell;
    shell.boot();
    EXPECT_TRUE(CMain::s_bAudioActive);
    EXPECT_TRUE(CMain::s_bOrientationPortrait);
    EXPECT_TRUE(CMain::s_bFirstTimePlay);
}

TEST(ShellContext, ASecondBootInOneProcessStartsCleanAndTheFirstShellCannotUndoIt)
{
    HeadlessOptions german;
    german.language = "German";
    auto first = std::make_unique<test::BootedShell>(test::singlePagePackage(), german);
    first->bootAndInstall();
    // What a session leaves behind: a game name, the sound off, a turned screen,
    // German texts, a held save callback, filled slots, registered managers.
    first->webView()->postMessage(R"({"action":"game_init","params":{"orientation":"portrait","gamename":"g1"}})",
                                  first->pageOrigin());
    ASSERT_EQ(communicatorManager::_szCurGameName, "g1");
    CMain::s_bAudioActive = false;
    CMain::s_bOrientationPortrait = false;
    CMain::s_bFirstTimePlay = false;
    auto heldByCallback = std::make_shared<int>(0);
    gameStateManager::loadGame("slot", [heldByCallback](const ParamList&) {});
    Subscription stale = ShellHooks::setWebViewVisible.fill([](bool) {});
    ASSERT_NE(CInterface::s_oInterface, nullptr);
    ASSERT_NE(CAdsManager::s_oAdsManager, nullptr);
    ASSERT_NE(AdsRestarts::s_oAdsRestarts, nullptr);
    ASSERT_NE(CAdVideoManager::s_oAdVideoManager, nullptr);
    const std::size_t anchored = screen_manager::anchoredCount();
    screen_manager::anchorElement(*first->engine().createNode("anchored"), AnchorKind::UpperLeft);
    ASSERT_EQ(screen_manager::anchoredCount(), anchored + 1);
    ASSERT_NE(CSoundManager::s_oSoundManager, nullptr);
    ASSERT_NE(screen_manager::s_iDeviceScreenRatio, 0);
    ASSERT_NE(CLoginManager::s_oLoginManager, nullptr);
    ASSERT_NE(CWebView::s_oWebView, nullptr);
    ASSERT_TRUE(ShellHooks::setWebViewVisible);
    ASSERT_EQ(CLang::TEXT_WARNING, "ACHTUNG");

    test::BootedShell second;
    bool checked = false;
    second.boot([&] {
        checked = true;
        EXPECT_EQ(CMain::s_oMain, nullptr);
        EXPECT_EQ(CLoginManager::s_oLoginManager, nullptr);
        EXPECT_EQ(CWebView::s_oWebView, nullptr);
        EXPECT_TRUE(CMain::s_bAudioActive);
        EXPECT_TRUE(CMain::s_bOrientationPortrait);
        EXPECT_TRUE(CMain::s_bFirstTimePlay);
        EXPECT_EQ(CMain::s_szLang, "english");
        EXPECT_EQ(CLang::TEXT_WARNING, "") << "empty until the controller sets the language";
        EXPECT_EQ(CLang::TEXT_CUR_LANGUAGE, "");
        EXPECT_EQ(communicatorManager::_szCurGameName, "");
        EXPECT_EQ(heldByCallback.use_count(), 1) << "the save callback of the first shell is still held";
        EXPECT_FALSE(ShellHooks::setWebViewVisible);
        EXPECT_EQ(CInterface::s_oInterface, nullptr);
        EXPECT_EQ(CAdsManager::s_oAdsManager, nullptr);
        EXPECT_EQ(AdsRestarts::s_oAdsRestarts, nullptr);
        EXPECT_EQ(CAdVideoManager::s_oAdVideoManager, nullptr);
        EXPECT_EQ(CSoundManager::s_oSoundManager, nullptr);
        EXPECT_TRUE(CSoundManager::s_aSounds.empty());
        EXPECT_EQ(screen_manager::anchoredCount(), 0u);
        EXPECT_EQ(screen_manager::s_iOffsetX, 0);
        EXPECT_EQ(screen_manager::s_iDeviceScreenRatio, 0);
        EXPECT_FALSE(ShellHooks::setWebViewVisible);
    });
    ASSERT_TRUE(checked);
    ASSERT_TRUE(second.runUntil([&] { return second.webView() && !second.webView()->loadedUrls().empty(); }));
    CMain* controller = CMain::s_oMain;
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(&controller->engine(), &second.engine());
    EXPECT_EQ(CLang::TEXT_WARNING, "WARNING");

    // The first shell goes, and with it its managers and its web view's holder:
    // they must leave the second shell's registrations alone.
    first.reset();
    stale.disconnect();
    EXPECT_EQ(CMain::s_oMain, controller);
    EXPECT_EQ(CWebView::s_oWebView, second.webView());
    ASSERT_NE(CLoginManager::s_oLoginManager, nullptr);
    EXPECT_EQ(&CLoginManager::s_oLoginManager->engine(), &second.engine());
    ASSERT_TRUE(ShellHooks::setWebViewVisible);
    ASSERT_FALSE(second.webView()->isVisible()) << "the install keeps the view hidden";
    ShellHooks::call(ShellHooks::setWebViewVisible, true);
    EXPECT_TRUE(second.webView()->isVisible());
}

} // namespace
} // namespace vexa
