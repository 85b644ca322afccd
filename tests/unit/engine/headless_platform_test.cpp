// [Headless][Platform] storage, screen and services of the deterministic backend.
#include "HeadlessPlatform.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vexa {
namespace {

namespace fs = std::filesystem;

TEST(HeadlessPlatform, FreshDataFolderIsPrivateAndGoesWithThePlatform)
{
    std::string first, second;
    {
        HeadlessPlatform a, b;
        first = a.dataFolder();
        second = b.dataFolder();
        EXPECT_NE(first, second);
        EXPECT_TRUE(fs::is_directory(first));
        EXPECT_EQ(a.persistentDataPath(), first + "/page");
        ASSERT_TRUE(a.prefs().setString("k", "v").ok());
        EXPECT_TRUE(fs::exists(fs::path(first) / "prefs.sqlite"));
        EXPECT_FALSE(b.prefs().hasKey("k").value());
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST(HeadlessPlatform, GivenDataFolderKeepsPreferencesAcrossLaunches)
{
    test::TempFolder temp;
    const fs::path folder = fs::path(temp.path()) / "data";
    HeadlessOptions options;
    options.dataDir = folder.string();
    {
        HeadlessPlatform launch(options);
        ASSERT_TRUE(launch.prefs().setString("save", "{\"level\":3}").ok());
    }
    {
        HeadlessPlatform relaunch(options);
        EXPECT_EQ(relaunch.prefs().getString("save").value(), "{\"level\":3}");
    }
    EXPECT_TRUE(fs::exists(folder)) << "a folder the test gave is the test's to remove";
}

TEST(HeadlessPlatform, OrientationFollowsTheSizeUnlessSetAndRequestsAreOnlyRecorded)
{
    HeadlessPlatform platform;
    Screen& screen = platform.screen();
    EXPECT_EQ(screen.orientation(), ScreenOrientation::Portrait);
    platform.setScreenSize(1920, 1080);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::LandscapeLeft);
    platform.setScreenSize(1000, 1000);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::Portrait) << "height at least width";
    platform.setOrientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::LandscapeRight);
    screen.requestOrientation(ScreenOrientation::Portrait);
    screen.requestOrientation(ScreenOrientation::AutoRotation);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::LandscapeRight);
    EXPECT_EQ(platform.requestedOrientations(),
              (std::vector<ScreenOrientation>{ScreenOrientation::Portrait, ScreenOrientation::AutoRotation}));
}

TEST(HeadlessPlatform, InjectedFileFailuresHitOnlyTheirPaths)
{
    HeadlessPlatform platform;
    const std::string dir = platform.persistentDataPath();
    platform.failWritesUnder(dir + "/locked");
    platform.failReadsOf(dir + "/ok/unreadable.txt");
    FileSystem& files = platform.files();
    ASSERT_TRUE(files.createDirectories(dir + "/ok").ok());
    ASSERT_TRUE(files.writeAll(dir + "/ok/unreadable.txt", "x").ok());
    ASSERT_TRUE(files.writeAll(dir + "/ok/readable.txt", "y").ok());
    EXPECT_FALSE(files.readAll(dir + "/ok/unreadable.txt").ok());
    EXPECT_EQ(*files.readAll(dir + "/ok/readable.txt"), "y");
    EXPECT_FALSE(files.createDirectories(dir + "/locked/sub").ok());
    EXPECT_FALSE(files.writeAll(dir + "/locked/f.txt", "z").ok());
    EXPECT_FALSE(fs::exists(dir + "/locked"));
}

TEST(HeadlessPlatform, HeldLoginAnswersEveryWaiterOnce)
{
    HeadlessPlatform platform;
    platform.games().setAuthenticateResult(std::nullopt);
    std::vector<bool> answers;
    platform.gameServices().authenticate([&](bool ok) { answers.push_back(ok); });
    platform.gameServices().authenticate([&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(platform.games().answerAuthentication(true));
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_FALSE(platform.games().answerAuthentication(false)) << "nobody is waiting any more";
    EXPECT_TRUE(platform.games().authenticated());
}

} // namespace
} // namespace vexa
