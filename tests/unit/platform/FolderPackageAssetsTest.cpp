// Listing the files of a package laid out as a folder.
#include "PackageAssets.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <filesystem>
#include <fstream>

namespace vexa {

void PrintTo(const SkippedEntry& entry, std::ostream* os)
{
    *os << entry.path << " (" << entry.reason << ")";
}

namespace {

namespace fs = std::filesystem;
using Listing = std::vector<std::string>;

class FolderPackageAssetsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = m_base / "package";
        for (const char* file : {"index.html", "B.js", "a.css", "js.txt", "js/lib/a.js", "js/Main.js", "Js2/x.png",
                                 "_under.txt", "README", "img/Logo.PNG", "img/logo.jpg", "vexa.json", "js/vexa.json"})
            write(file);
        fs::create_directories(m_root / "empty" / "deeper");
        write("../outside/secret.txt");
        fs::create_symlink(m_base / "outside" / "secret.txt", m_root / "leak.txt");
        fs::create_directory_symlink(m_base / "outside", m_root / "leakdir");
        fs::create_symlink("a.css", m_root / "alias.css");
        fs::create_symlink("missing.txt", m_root / "dangling.txt");
        fs::create_directory_symlink("js", m_root / "jsalias");
        write(".git/HEAD");
        write(".git/objects/ab/cdef");
        write("img/.hg/store");
    }
    void write(const fs::path& relative)
    {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << relative.string();
    }

    test::TempFolder m_temp;
    fs::path m_base{m_temp.path()};
    fs::path m_root;
};

TEST_F(FolderPackageAssetsTest, ListsEveryFileInCaseInsensitiveOrdinalOrderAfterTheRoot)
{
    FolderPackageAssets assets(m_root.string());
    ASSERT_TRUE(assets.initialize().ok());
    // '.' < '/' < '2' and '_' < 'a' in byte order; upper case sorts as lower case. Folders are
    // not entries; links leaving the package, dangling links and links to folders are left out,
    // and so is the game's manifest at the root (a page's own vexa.json deeper down is a page file).
    const Listing expected = {
        "/",        "_under.txt",   "a.css",         "alias.css",  "B.js",          "img/logo.jpg", "img/Logo.PNG",
        "index.html", "js.txt",     "js/lib/a.js",   "js/Main.js", "js/vexa.json",  "Js2/x.png",  "README",
    };
    EXPECT_EQ(assets.listFiles("/", "*.*", true), expected);
}

struct ListingCase {
    const char* name;
    const char* directory;
    const char* pattern;
    bool allDirectories;
    Listing expected;
};

class FolderPackageAssetsListing : public FolderPackageAssetsTest,
                                   public testing::WithParamInterface<ListingCase> {};

TEST_P(FolderPackageAssetsListing, FiltersByFolderAndPattern)
{
    const ListingCase& c = GetParam();
    FolderPackageAssets assets(m_root.string());
    ASSERT_TRUE(assets.initialize().ok());
    EXPECT_EQ(assets.listFiles(c.directory, c.pattern, c.allDirectories), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderPackageAssetsListing,
    testing::Values(
        ListingCase{"TopLevelOnly", "/", "*.*", false,
                    {"/", "_under.txt", "a.css", "alias.css", "B.js", "index.html", "js.txt", "README"}},
        ListingCase{"PatternOnExtension", "/", "*.js", true, {"/", "B.js", "js/lib/a.js", "js/Main.js"}},
        ListingCase{"PatternIgnoresCase", "/", "*.png", true, {"/", "img/Logo.PNG", "Js2/x.png"}},
        ListingCase{"QuestionMarkIsOneCharacter", "/", "?.*", true, {"/", "a.css", "B.js", "js/lib/a.js", "Js2/x.png"}},
        ListingCase{"StarAloneMatchesNamesWithoutDot", "/", "*", false,
                    {"/", "_under.txt", "a.css", "alias.css", "B.js", "index.html", "js.txt", "README"}},
        ListingCase{"SubfolderPathsStayRelativeToTheRoot", "js", "*.*", true,
                    {"/", "js/lib/a.js", "js/Main.js", "js/vexa.json"}},
        ListingCase{"SubfolderWithLeadingSlash", "/img", "*.*", false, {"/", "img/logo.jpg", "img/Logo.PNG"}},
        ListingCase{"FolderWithoutFiles", "empty", "*.*", true, {"/"}},
        ListingCase{"MissingFolder", "nope", "*.*", true, {"/"}},
        ListingCase{"FolderOutsideThePackage", "../outside", "*.*", true, {"/"}},
        ListingCase{"LinkToFolderOutside", "leakdir", "*.*", true, {"/"}}),
    [](const testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });

TEST_F(FolderPackageAssetsTest, SaysWhatItLeftOutOnceEach)
{
    FolderPackageAssets assets(m_root.string());
    ASSERT_TRUE(assets.initialize().ok());
    (void)assets.listFiles("/", "*.*", true);
    std::vector<SkippedEntry> skipped = assets.skippedEntries();
    std::sort(skipped.begin(), skipped.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    const std::vector<SkippedEntry> expected = {
        {".git", "a version-control folder"},
        {"dangling.txt", "a link to nothing"},
        {"img/.hg", "a version-control folder"},
        {"jsalias", "a link to a folder"},
        {"leak.txt", "a link that leads out of the game folder"},
        {"leakdir", "a link that leads out of the game folder"},
    };
    EXPECT_EQ(skipped, expected);
    // A later listing starts afresh.
    (void)assets.listFiles("js", "*.*", true);
    EXPECT_TRUE(assets.skippedEntries().empty());
}

TEST_F(FolderPackageAssetsTest, InitializeFailsForAMissingRoot)
{
    FolderPackageAssets missing((m_base / "no-such-package").string());
    const auto result = missing.initialize();
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("no-such-package"), std::string::npos) << result.error();
    EXPECT_EQ(missing.listFiles("/", "*.*", true), Listing{"/"});
    EXPECT_EQ(missing.streamingAssetsPath(), (m_base / "no-such-package").string());
}

} // namespace
} // namespace vexa
