// The installer on the real file system: only what changed since the last install is copied,
// whatever stands in the way of the new version is cleared inside the page's folder only, and
// a write cut short leaves the old file.
#include "FileSystem.h"
#include "HeadlessFileSystem.h"
#include "TempFolder.h"
#include "webhost/PageInstaller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace vexa {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// The process may write no file beyond limit bytes while this lives: writes past it fail
// with EFBIG, as they stop on a full disk, keeping what fitted.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        m_set = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    bool set() const { return m_set; }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
    bool m_set = false;
};

// Every file and link below root (not the record), with its bytes; a folder as "name/".
Files contentsOf(const std::string& root)
{
    Files found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        if (relative == PageInstaller::kRecordName)
            continue;
        if (entry.is_symlink())
            found[relative] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            found[relative + "/"] = "";
        else
            found[relative] = test::readFile(entry.path());
    }
    return found;
}

// What a page folder holding exactly these files looks like to contentsOf.
Files withFolders(const Files& files)
{
    Files expected = files;
    for (const auto& [relative, bytes] : files)
        for (fs::path folder = fs::path(relative).parent_path(); !folder.empty(); folder = folder.parent_path())
            expected[folder.string() + "/"] = "";
    return expected;
}

void writeGame(const test::TempFolder& game, const Files& files)
{
    for (const auto& entry : fs::directory_iterator(game.path()))
        fs::remove_all(entry.path());
    for (const auto& [relative, bytes] : files)
        game.write(relative, bytes);
}

// The listing a package gives: its files, ordered.
std::vector<std::string> listingOf(const Files& files)
{
    std::vector<std::string> listing;
    for (const auto& [relative, bytes] : files)
        listing.push_back(relative);
    return listing;
}

struct Pass {
    Result<std::vector<std::string>> copied;
    std::vector<std::string> notes;
};

Pass installPass(FileSystem& files, const test::TempFolder& game, const std::string& page, const Files& listed)
{
    std::vector<std::string> notes;
    PageInstaller installer(files, game.path(), page, [&](const std::string& line) { notes.push_back(line); });
    auto copied = installer.installChanged(listingOf(listed));
    return {std::move(copied), std::move(notes)};
}

std::vector<std::string> copiedBy(const Pass& pass)
{
    EXPECT_TRUE(pass.copied.ok()) << pass.copied.error();
    return pass.copied ? *pass.copied : std::vector<std::string>{};
}

const Files kGame = {{"index.html", "<html>v1</html>"},
                     {"js/game.js", "game();"},
                     {"data/levels/1.json", "[1]"},
                     {"data/levels/2.json", "[2]"},
                     {"img/logo.png", std::string("\x89PNG\0", 5)}};

TEST(PageInstaller, ARelaunchCopiesOnlyWhatChangedAddedOrCutShort)
{
    test::TempFolder game, data;
    const std::string page = data / "page";
    LocalFileSystem files;
    writeGame(game, kGame);
    EXPECT_EQ(copiedBy(installPass(files, game, page, kGame)), listingOf(kGame));
    EXPECT_EQ(contentsOf(page), withFolders(kGame));
    EXPECT_EQ(copiedBy(installPass(files, game, page, kGame)), std::vector<std::string>{}) << "nothing changed";

    // The same size, its time of change set back as a copy tool would: still found.
    Files next = kGame;
    next["js/game.js"] = "gamf();";
    const fs::file_time_type old = fs::last_write_time(game / "js/game.js");
    game.write("js/game.js", next["js/game.js"]);
    fs::last_write_time(game / "js/game.js", old);
    // Added.
    next["js/extra.js"] = "extra();";
    game.write("js/extra.js", next["js/extra.js"]);
    // The installed copy cut short, as a crash in the middle of a copy leaves it.
    test::TempFolder scratch;
    scratch.write("cut", "[");
    fs::rename(scratch / "cut", page + "/data/levels/2.json");
    EXPECT_EQ(copiedBy(installPass(files, game, page, next)),
              (std::vector<std::string>{"data/levels/2.json", "js/extra.js", "js/game.js"}));
    EXPECT_EQ(contentsOf(page), withFolders(next));
}

TEST(PageInstaller, WhatLeftTheGameLeavesThePageFolderAndNothingElseGoes)
{
    test::TempFolder game, data, outside;
    const std::string page = data / "page";
    LocalFileSystem files;
    writeGame(game, kGame);
    ASSERT_TRUE(installPass(files, game, page, kGame).copied.ok());
    // Not the installer's: never in its record, so never removed.
    data.write("page/saved-by-hand.txt", "mine");
    Files next = kGame;
    next.erase("data/levels/1.json");
    next.erase("data/levels/2.json");
    fs::remove_all(game / "data");
    const Pass pass = installPass(files, game, page, next);
    EXPECT_EQ(copiedBy(pass), std::vector<std::string>{});
    Files expected = withFolders(next);
    expected["saved-by-hand.txt"] = "mine";
    EXPECT_EQ(contentsOf(page), expected) << "data/levels/ and data/ went with their files";
    EXPECT_NE(std::find(pass.notes.begin(), pass.notes.end(), "INSTALL REMOVED: data/levels/1.json (no longer in the game)"),
              pass.notes.end());

    // A record edited to name what is not the page's: nothing outside the folder is touched.
    outside.write("prefs.sqlite", "saves");
    outside.write("target/a.js", "outside");
    fs::create_directory_symlink(outside / "target", page + "/linked");
    const std::string record = "vexa-install-record 1\n"
                               "0 0 0 0 0 1 5 1 1 1 ../../" + fs::path(outside.path()).filename().string() +
                               "/prefs.sqlite\n"
                               "0 0 0 0 0 1 5 1 1 1 linked/a.js\n"
                               "end\n";
    data.write(std::string("page/") + PageInstaller::kRecordName, record);
    (void)installPass(files, game, page, next);
    EXPECT_EQ(test::readFile(outside / "prefs.sqlite"), "saves");
    EXPECT_EQ(test::readFile(outside / "target/a.js"), "outside");
}

TEST(PageInstaller, ADamagedRecordCopiesEverythingAgainAndRemovesNothing)
{
    test::TempFolder game, data;
    const std::string page = data / "page";
    LocalFileSystem files;
    writeGame(game, kGame);
    ASSERT_TRUE(installPass(files, game, page, kGame).copied.ok());
    const std::string recordPath = page + "/" + PageInstaller::kRecordName;
    const std::string whole = test::readFile(recordPath);
    for (const std::size_t cut : {std::size_t{0}, std::size_t{10}, whole.size() / 2, whole.size() - 1}) {
        data.write(std::string("page/") + PageInstaller::kRecordName, whole.substr(0, cut));
        EXPECT_EQ(copiedBy(installPass(files, game, page, kGame)), listingOf(kGame)) << "cut at " << cut;
        EXPECT_EQ(contentsOf(page), withFolders(kGame));
    }
}

// What an older version, a cut install or anything else left where the new version goes.
struct Obstacle {
    const char* name;
    Files before;                                            // the game installed first
    std::function<void(const std::string& page, const std::string& outside)> leave; // then this
    Files after;                                             // the game launched next
    bool recordKept;                                         // false: as if no install had ever been recorded
    const char* repaired;                                    // the repair's log line, or none needed
};

void PrintTo(const Obstacle& c, std::ostream* os)
{
    *os << c.name;
}

class InstallRepairs : public ::testing::TestWithParam<Obstacle> {};

TEST_P(InstallRepairs, TheNewVersionGoesInWholeAndNothingOutsideIsTouched)
{
    const Obstacle& c = GetParam();
    test::TempFolder game, data, outside;
    outside.write("keep/a.txt", "outside");
    const std::string page = data / "page";
    LocalFileSystem files;
    writeGame(game, c.before);
    ASSERT_TRUE(installPass(files, game, page, c.before).copied.ok());
    if (!c.recordKept)
        fs::remove(page + "/" + PageInstaller::kRecordName);
    if (c.leave)
        c.leave(page, outside.path());
    writeGame(game, c.after);
    const Pass pass = installPass(files, game, page, c.after);
    ASSERT_TRUE(pass.copied.ok()) << pass.copied.error();
    EXPECT_EQ(contentsOf(page), withFolders(c.after));
    if (c.repaired) {
        EXPECT_NE(std::find(pass.notes.begin(), pass.notes.end(), c.repaired), pass.notes.end()) << c.repaired;
    }
    EXPECT_EQ(test::readFile(outside / "keep/a.txt"), "outside");
    EXPECT_EQ(copiedBy(installPass(files, game, page, c.after)), std::vector<std::string>{}) << "whole now";
}

const Files kLevelsFile = {{"index.html", "<html></html>"}, {"data/levels", "1,2"}};
const Files kLevelsFolder = {{"index.html", "<html></html>"}, {"data/levels/1.json", "[1]"}};

INSTANTIATE_TEST_SUITE_P(
    Updates, InstallRepairs,
    ::testing::Values(
        Obstacle{"FileBecomesFolder", kLevelsFile, {}, kLevelsFolder, true, nullptr},
        Obstacle{"FileBecomesFolderUnrecorded", kLevelsFile, {}, kLevelsFolder, false,
                 "INSTALL REPAIRED: data/levels (a file where a folder goes, removed)"},
        Obstacle{"FolderBecomesFile", kLevelsFolder, {}, kLevelsFile, true, nullptr},
        Obstacle{"FolderOfUnknownFilesBecomesFile", kLevelsFolder,
                 [](const std::string& page, const std::string&) {
                     fs::create_directories(page + "/data/levels/deep");
                     std::ofstream(page + "/data/levels/deep/x.tmp") << "x";
                 },
                 kLevelsFile, true, "INSTALL REPAIRED: data/levels (a folder where a file goes, removed)"},
        Obstacle{"PartialFolderLeftover", kLevelsFile,
                 [](const std::string& page, const std::string&) {
                     fs::create_directories(page + "/data/levels.vexa-partial/sub");
                 },
                 {{"index.html", "<html></html>"}, {"data/levels", "1,2,3"}}, true,
                 "INSTALL REPAIRED: data/levels (the leftover of a cut install, removed)"},
        Obstacle{"PartialFileLeftoverOfANewFile", kLevelsFile,
                 [](const std::string& page, const std::string&) {
                     std::ofstream(page + "/data/more.json.vexa-partial") << "[half";
                 },
                 {{"index.html", "<html></html>"}, {"data/levels", "1,2"}, {"data/more.json", "[1,2]"}}, true,
                 "INSTALL REPAIRED: data/more.json (the leftover of a cut install, removed)"},
        Obstacle{"PartialLinkLeftover", kLevelsFile,
                 [](const std::string& page, const std::string& outside) {
                     fs::create_symlink(outside + "/keep/a.txt", page + "/data/levels.vexa-partial");
                 },
                 {{"index.html", "<html></html>"}, {"data/levels", "1,2,3"}}, true,
                 "INSTALL REPAIRED: data/levels (the leftover of a cut install, removed)"},
        Obstacle{"LinkToOutsideWhereAFolderGoes", kLevelsFile,
                 [](const std::string& page, const std::string& outside) {
                     fs::remove_all(page + "/data");
                     fs::create_directory_symlink(outside + "/keep", page + "/data");
                 },
                 {{"index.html", "<html></html>"}, {"data/levels", "1,2"}, {"data/a.txt", "page"}}, false,
                 "INSTALL REPAIRED: data (a file where a folder goes, removed)"}),
    [](const auto& info) { return info.param.name; });

TEST(PageInstaller, AWholeCopyIsLaunchedOnAFullDiskAndAChangedOneFailsSayingSo)
{
    test::TempFolder game, data;
    const std::string page = data / "page";
    writeGame(game, kGame);
    {
        LocalFileSystem files;
        ASSERT_TRUE(installPass(files, game, page, kGame).copied.ok());
    }
    // Every write under the data folder fails as on a full disk, from its first byte.
    HeadlessFileSystem full;
    full.cutWritesUnder(data.path(), 0);
    EXPECT_EQ(copiedBy(installPass(full, game, page, kGame)), std::vector<std::string>{});
    EXPECT_EQ(contentsOf(page), withFolders(kGame));

    Files next = kGame;
    next["js/game.js"] = "game(2);";
    game.write("js/game.js", next["js/game.js"]);
    const Pass pass = installPass(full, game, page, next);
    ASSERT_FALSE(pass.copied.ok());
    EXPECT_EQ(pass.copied.failure().code, ENOSPC) << pass.copied.error();
    EXPECT_EQ(contentsOf(page), withFolders(kGame)) << "the old copy stays whole, no part left";
}

TEST(PageInstaller, AWriteStoppedByTheDiskLeavesTheOldFileAndNoPart)
{
    test::TempFolder package, page;
    page.write("js/game.js", "the old game.js");
    LocalFileSystem files;
    PageInstaller installer(files, package.path(), page.path());
    ASSERT_TRUE(installer.mayInstall("js/game.js"));
    Result<void> put = success();
    {
        const FileSizeLimit limit(299008);
        ASSERT_TRUE(limit.set());
        put = installer.install("js/game.js", std::string(400000, 'n'), FileStamp{});
    }
    ASSERT_FALSE(put.ok());
    EXPECT_EQ(put.failure().code, EFBIG) << put.error();
    EXPECT_EQ(test::readFile(page / "js/game.js"), "the old game.js");
    EXPECT_FALSE(fs::exists(PageInstaller::partialNameOf(page / "js/game.js")));
    // The same file goes in whole once the disk has room.
    ASSERT_TRUE(installer.install("js/game.js", std::string(400000, 'n'), FileStamp{}).ok());
    EXPECT_EQ(fs::file_size(page / "js/game.js"), 400000u);
}

TEST(PageInstaller, ALinkAtTheDestinationIsReplacedNotWrittenThrough)
{
    test::TempFolder package, page, outside;
    outside.write("target.txt", "outside");
    fs::create_symlink(outside / "target.txt", page / "a.js");
    package.write("b.js", "the page's b.js");
    fs::create_symlink(outside / "target.txt", page / "b.js");
    LocalFileSystem files;
    PageInstaller installer(files, package.path(), page.path());
    ASSERT_TRUE(installer.install("a.js", "the page's a.js", FileStamp{}).ok());
    ASSERT_TRUE(installer.update("b.js").ok());
    for (const char* name : {"a.js", "b.js"}) {
        EXPECT_FALSE(fs::is_symlink(page / name));
        EXPECT_EQ(test::readFile(page / name), std::string("the page's ") + name);
    }
    EXPECT_EQ(test::readFile(outside / "target.txt"), "outside");
}

TEST(PageInstaller, TheInstallersOwnNamesAreNeverPageFiles)
{
    test::TempFolder package, page;
    LocalFileSystem files;
    PageInstaller installer(files, package.path(), page.path());
    for (const char* name : {PageInstaller::kRecordName, ".vexa-install/x", "a.js.vexa-partial", "d.vexa-partial/a.js"})
        EXPECT_FALSE(installer.mayInstall(name)) << name;
    for (const char* name : {"a.js", "js/.vexa-install", "a.vexa-partial.js"})
        EXPECT_TRUE(installer.mayInstall(name)) << name;
}

} // namespace
} // namespace vexa
