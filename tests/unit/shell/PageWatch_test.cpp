// --watch: each look at the game's folder installs what changed, was added or was removed,
// and says so on one line.
#include "HeadlessPlatform.h"
#include "Log.h"
#include "TempFolder.h"
#include "webhost/PageInstaller.h"
#include "webhost/PageWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vexa {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

TEST(PageWatch, InstallsWhatChangedWasAddedOrRemovedAndSaysWhat)
{
    TempFolder game;
    TempFolder data;
    game.write("index.html", "<html></html>");
    game.write("js/game.js", "var level = 1;");
    game.write("old.css", "body {}");
    HeadlessOptions options;
    options.packageDir = game.path();
    options.dataDir = data.path();
    HeadlessPlatform platform(options);
    ASSERT_TRUE(platform.packageAssets().initialize().ok());
    const std::vector<std::string> launch = {"index.html", "js/game.js", "old.css"};
    ASSERT_TRUE(PageInstaller(platform.files(), game.path(), platform.persistentDataPath())
                    .installChanged(launch)
                    .ok());
    Log log;
    std::vector<std::string> lines;
    log.setSink([&lines](std::string_view line) { lines.emplace_back(line); });
    PageWatch watch(platform, log, launch);

    EXPECT_FALSE(watch.look());
    EXPECT_TRUE(lines.empty());

    game.write("js/game.js", "var level = 2;");
    game.write("img/new.png", "png");
    fs::remove(game / "old.css");
    EXPECT_TRUE(watch.look());
    EXPECT_EQ(lines.back(), "WATCH: changed js/game.js; added img/new.png; removed old.css");
    const std::string page = platform.persistentDataPath();
    EXPECT_EQ(test::readFile(page + "/js/game.js"), "var level = 2;");
    EXPECT_EQ(test::readFile(page + "/img/new.png"), "png");
    EXPECT_FALSE(fs::exists(page + "/old.css"));

    // Seen once: the next look finds nothing new.
    const std::size_t logged = lines.size();
    EXPECT_FALSE(watch.look());
    EXPECT_EQ(lines.size(), logged);
}

} // namespace
} // namespace vexa
