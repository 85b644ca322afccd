#include "HeadlessPlatform.h"
#include "ShellTestSupport.h"
#include "app/CMain.h"
#include "shell/ShellApp.h"
#include "webhost/CWebView.h"

#include <gtest/gtest.h>

#include <algorithm>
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

} // namespace
} // namespace vexa
