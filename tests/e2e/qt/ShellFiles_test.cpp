// Where vexa-shell finds its own files: beside itself (a build tree), else in
// ../share/vexa-shell and ../lib/vexa-shell (an install prefix), wherever the whole tree
// was moved.
#include "ShellFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace vexa {
namespace {

struct Layout {
    const char* name;
    std::vector<const char*> files; // below the tree's root
    const char* executableDir;      // below the tree's root
    const char* assets;             // expected, below the root; null = not found
    const char* homePage;           // expected file, below the root; "" = none
    const char* audioModuleDir;     // expected, below the root, found with the assets
};

void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.name;
}

class ShellFilesLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(ShellFilesLayout, FindsTheAssetsAndTheHomePageFromTheExecutablesFolder)
{
    // A space in the path, as in a player's own folder.
    test::TempFolder tree;
    const std::string root = tree / "moved here";
    for (const char* file : GetParam().files)
        tree.write(std::string("moved here/") + file, "x");
    std::filesystem::create_directories(root + "/" + GetParam().executableDir);

    const auto found = ShellFiles::find(QString::fromStdString(root + "/" + GetParam().executableDir));
    if (!GetParam().assets) {
        EXPECT_FALSE(found) << found->assetsDir.toStdString();
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(std::filesystem::path(found->assetsDir.toStdString()).lexically_normal(),
              std::filesystem::path(root + "/" + GetParam().assets).lexically_normal());
    EXPECT_EQ(std::filesystem::path(found->audioModule.toStdString()).lexically_normal(),
              std::filesystem::path(root + "/" + GetParam().audioModuleDir + "/" VEXA_AUDIO_MODULE_FILE)
                  .lexically_normal());
    if (*GetParam().homePage == '\0') {
        EXPECT_TRUE(found->homePage.isEmpty()) << found->homePage.toStdString();
    } else {
        const QUrl url(found->homePage);
        EXPECT_EQ(url.scheme(), "file");
        EXPECT_EQ(std::filesystem::path(url.toLocalFile().toStdString()).lexically_normal(),
                  std::filesystem::path(root + "/" + GetParam().homePage).lexically_normal());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ShellFilesLayout,
    ::testing::Values(
        Layout{"BuildTree", {"build/assets/scenes/main.json", "build/home/index.html"}, "build", "build/assets",
               "build/home/index.html", "build"},
        Layout{"InstallPrefix", {"share/vexa-shell/assets/scenes/main.json", "share/vexa-shell/home/index.html"},
               "bin", "share/vexa-shell/assets", "share/vexa-shell/home/index.html", "lib/vexa-shell"},
        // The module goes with the assets' layout, not with the first module on the disk.
        Layout{"BesideWinsOverShare",
               {"bin/assets/scenes/main.json", "share/vexa-shell/assets/scenes/main.json",
                "share/vexa-shell/home/index.html", "lib/vexa-shell/" VEXA_AUDIO_MODULE_FILE},
               "bin", "bin/assets", "", "bin"},
        Layout{"NoHomePage", {"share/vexa-shell/assets/scenes/main.json"}, "bin", "share/vexa-shell/assets", "",
               "lib/vexa-shell"},
        Layout{"HomeWithoutAssetsIsNotAShell", {"share/vexa-shell/home/index.html"}, "bin", nullptr, "", ""},
        Layout{"Nothing", {}, "bin", nullptr, "", ""}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace vexa
