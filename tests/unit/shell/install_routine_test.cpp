// The web host's install routine: page files copied from the package into the
// persistent data folder while the loading screen counts, index.html last.
#include "DataFolderLock.h"
#include "ShellTestSupport.h"
#include "app/CLang.h"
#include "webhost/CWebView.h"
#include "webhost/PageInstaller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vexa {
namespace {

using test::BootedShell;
using test::PackageFiles;
using test::TempFolder;

namespace fs = std::filesystem;

HeadlessOptions urlPackage()
{
    HeadlessOptions options;
    options.streamingAssetsUrl = "headless://pkg";
    return options;
}

// The page's files written so far, in order: the installer's record left out.
std::vector<std::string> pageFilesWritten(BootedShell& shell)
{
    std::vector<std::string> written = shell.platform().headlessFiles().writtenPaths();
    // The record is written through the same file layer as the page, so it would otherwise upset
    // checks on the order and number of page files.
    std::erase_if(written, [](const std::string& path) { return path.ends_with(PageInstaller::kRecordName); });
    return written;
}

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// For log lines with a fixed start whose remainder is a reason the tests do not pin down.
bool containsPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
}

TEST(InstallRoutine, CreatesTheWebViewHiddenWithZeroMargins)
{
    BootedShell shell;
    shell.bootAndInstall();
    HeadlessWebView* view = shell.webView();
    ASSERT_EQ(CWebView::s_oWebView, view);
    // The order is the point: margins and the hidden state come straight after init, before a page
    // load could put anything on screen. Calls after these three are not compared.
    const std::vector<std::string> first(view->calls().begin(), view->calls().begin() + 3);
    EXPECT_EQ(first, (std::vector<std::string>{"init", "setMargins(0,0,0,0)", "setVisible(false)"}));
    EXPECT_TRUE(view->transparentBackground());
    EXPECT_EQ(view->userAgent(), "");
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(contains(shell.log(), "FIND ALL FILE"));
    EXPECT_TRUE(contains(shell.log(), "TOTALELEMENTSTOLOAD:1"));
}

class FourEntryListing : public ::testing::TestWithParam<bool> {};

TEST_P(FourEntryListing, ShowsZeroThirtyThreeSixtySixThenHundred)
{
    // Listed as "/", "a.js", "b.css", "index.html": three files after the root.
    BootedShell shell({{"a.js", "A"}, {"b.css", "B"}, {"index.html", "<html></html>"}},
                      GetParam() ? urlPackage() : HeadlessOptions{});
    // What the loading screen shows as each page file is written.
    std::vector<std::pair<std::string, std::string>> shownAtWrite;
    // Has to be set before the install starts. It runs inside the write, so it catches the
    // percentage in force at that moment, which a look once per frame could miss when several
    // files go in during one frame.
    shell.platform().headlessFiles().onWritten = [&](const std::string& path) {
        if (!path.ends_with(PageInstaller::kRecordName))
            shownAtWrite.emplace_back(fs::path(path).filename().string(), shell.progressText()->text());
    };
    shell.bootAndInstall();
    EXPECT_TRUE(contains(shell.log(), "TOTALELEMENTSTOLOAD:3"));
    // Each percentage is shown before its file is copied: index.html, listed third, goes in
    // last, once; 100% once it is in.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a.js", "0%"}, {"b.css", "33%"}, {"index.html", "66%"}};
    EXPECT_EQ(shownAtWrite, expected);
    EXPECT_EQ(shell.progressText()->text(), "100%");
    // The bar is a mask scaled along x, where 1 means full, so it has to agree with the 100% text.
    EXPECT_EQ(shell.engine().find("Preloader")->findChild("Loading/progress_mask")->localScale().x, 1);
}

INSTANTIATE_TEST_SUITE_P(FolderAndUrlPackages, FourEntryListing, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ThroughUrlLoads" : "ThroughFileReads"; });

// One package shape with its limits. The files counted here come on top of index.html, which the
// test adds itself, so 8 means nine files to install.
struct FramesCase {
    const char* name;
    int files;
    std::size_t bytesEach;
    int framesPerLoad;
    int mostFrames;          // frames from the routine's start to the page's load, at most
    bool progressInBetween; // a frame shows a percentage between 0% and 100%
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const FramesCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstallFrames : public ::testing::TestWithParam<FramesCase> {};

// Small files loaded together go in without a frame each; a long install still gives the
// loading screen frames to show its progress in.
TEST_P(InstallFrames, SmallFilesArriveTogetherAndALongInstallShowsItsProgress)
{
    const FramesCase& c = GetParam();
    PackageFiles files = {{"index.html", "<html></html>"}};
    // Counting from 1000 keeps the numbers at four digits, so the order by name is also the order
    // by number.
    for (int i = 0; i < c.files; ++i)
        files["f/" + std::to_string(1000 + i) + ".js"] = std::string(c.bytesEach, 'x');
    HeadlessOptions options = urlPackage();
    options.urlLoadFrames = c.framesPerLoad;
    BootedShell shell(files, options);
    shell.boot();
    int frames = -1; // the first look comes before any frame
    bool inBetween = false;
    // The condition doubles as the probe: it is evaluated once before the first frame and once
    // after each, so the counter goes from -1 to 0 at the first look and then equals the frames
    // run. The text is sampled before the end is tested, so the last look counts too. The web view
    // may not exist yet at the early looks, hence the null check.
    ASSERT_TRUE(shell.runUntil([&] {
        ++frames;
        const std::string text = shell.progressText()->text();
        // The text can still be empty before the routine sets its first percentage, and that must
        // not count as progress.
        inBetween = inBetween || (!text.empty() && text != "0%" && text != "100%");
        return shell.webView() && !shell.webView()->loadedUrls().empty();
    }));
    EXPECT_LE(frames, c.mostFrames);
    EXPECT_EQ(inBetween, c.progressInBetween);
    for (const auto& [relative, bytes] : files)
        EXPECT_EQ(test::readFile(shell.dataPath() + "/" + relative), bytes) << relative;
}

// With one frame per load, nine loads in a row would need nine frames. The limit of 2 holds only
// if the eight scripts load together and index.html follows. The two large cases, 301 files and 6
// times 600 KiB, must do both: finish within 20 frames, yet pause often enough for a percentage
// between 0% and 100% to be seen.
INSTANTIATE_TEST_SUITE_P(
    Packages, InstallFrames,
    ::testing::Values(FramesCase{"SmallFilesDoneAtOnce", 8, 100, 0, 1, false},
                      FramesCase{"SmallFilesAFrameEach", 8, 100, 1, 2, false},
                      FramesCase{"ManyFiles", 300, 10, 0, 20, true},
                      FramesCase{"ManyBytes", 6, 600 * 1024, 0, 20, true}),
    [](const auto& info) { return info.param.name; });

class EveryFileArrives : public ::testing::TestWithParam<bool> {};

TEST_P(EveryFileArrives, WithSubfoldersAndWhateverTheNames)
{
    // The names mix upper and lower case, nested folders, a file without an extension and one that
    // sorts after index.html. The image has a zero byte inside, so its length of 7 is passed
    // explicitly; built from the literal alone, the string would end after the first four bytes.
    const PackageFiles files = {{"index.html", "<html>main</html>"},
                                {"js/lib/a.js", "var a = 1;"},
                                {"js/Main.js", "main()"},
                                {"img/Logo.PNG", std::string("\x89PNG\0\r\n", 7)},
                                {"LICENSE", "no dot in the name"},
                                {"css/deep/er/still/s.css", "body{}"},
                                {"Zeta.txt", "last by name"}};
    BootedShell shell(files, GetParam() ? urlPackage() : HeadlessOptions{});
    shell.bootAndInstall();
    for (const auto& [relative, bytes] : files)
        EXPECT_EQ(test::readFile(shell.dataPath() + "/" + relative), bytes) << relative;
    EXPECT_TRUE(contains(shell.log(), "TOTALELEMENTSTOLOAD:" + std::to_string(files.size())));
}

INSTANTIATE_TEST_SUITE_P(FolderAndUrlPackages, EveryFileArrives, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ThroughUrlLoads" : "ThroughFileReads"; });

class IndexHtml : public ::testing::TestWithParam<bool> {};

// z.js sorts after index.html, so the page file comes last only if the installer holds it back;
// plain listing order would write it first. The old page or none thus stays in place until the
// files it needs are there.
TEST_P(IndexHtml, IsReadAndWrittenOnceAndLastWhenListed)
{
    BootedShell shell({{"index.html", "<html></html>"}, {"z.js", "z"}}, GetParam() ? urlPackage() : HeadlessOptions{});
    shell.bootAndInstall();
    const std::vector<std::string> written = pageFilesWritten(shell);
    const std::string index = shell.dataPath() + "/index.html";
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), index);
    EXPECT_EQ(std::count(written.begin(), written.end(), index), 1);
    const std::vector<std::string>& asked = shell.platform().headlessUrlLoader().requestedUrls();
    // Holding index.html back must not cost a second load. Folder packages are read directly and
    // request no URL at all.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "headless://pkg/index.html"), GetParam() ? 1 : 0);
    EXPECT_EQ(shell.webView()->loadedUrls(), (std::vector<std::string>{"file://" + index}));
}

INSTANTIATE_TEST_SUITE_P(FolderAndUrlPackages, IndexHtml, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ThroughUrlLoads" : "ThroughFileReads"; });

TEST(InstallRoutine, SingleFilePackageCountsOneAndEndsFull)
{
    BootedShell shell;
    // What the loading screen shows as index.html is written, then at the end.
    std::vector<std::string> shown;
    // Called for the record as well as the page, so the record is filtered out to leave one entry
    // for index.html.
    shell.platform().headlessFiles().onWritten = [&](const std::string& path) {
        if (!path.ends_with(PageInstaller::kRecordName))
            shown.push_back(shell.progressText()->text());
    };
    shell.bootAndInstall();
    shown.push_back(shell.progressText()->text());
    EXPECT_EQ(shown, (std::vector<std::string>{"0%", "100%"}));
    EXPECT_TRUE(contains(shell.log(), "TOTALELEMENTSTOLOAD:1"));
}

TEST(InstallRoutine, StartUrlOfADataPathWithSpacesAndPunctuationEscapesThem)
{
    TempFolder parent;
    const std::string dataDir = parent.path() + "/my data (1)+é,x";
    fs::create_directories(dataDir);
    HeadlessOptions options;
    options.dataDir = dataDir;
    BootedShell shell(test::singlePagePackage(), options);
    shell.bootAndInstall();
    // Space, brackets, plus and comma each become one escape, while é is two bytes in UTF-8 and
    // becomes %C3%A9. Slashes stay. The temporary folder's own path is joined unescaped, so the
    // comparison needs that path to hold only characters that the URL keeps as they are. On disk
    // the folder keeps its plain name, as the read below shows.
    EXPECT_EQ(shell.webView()->loadedUrls(),
              (std::vector<std::string>{"file://" + parent.path() + "/my%20data%20%281%29%2B%C3%A9%2Cx/page/index.html"}));
    EXPECT_EQ(test::readFile(dataDir + "/page/index.html"), test::singlePagePackage().at("index.html"));
}

struct StartUrlCase {
    const char* path;
    const char* url;
};

void PrintTo(const StartUrlCase& c, std::ostream* os)
{
    *os << c.path;
}

class StartUrl : public ::testing::TestWithParam<StartUrlCase> {};

TEST_P(StartUrl, IsTheFileUrlWithEveryReservedByteEscaped)
{
    EXPECT_EQ(CWebView::startUrlOf(GetParam().path), GetParam().url);
}

// Letters, digits, slash, dot, hyphen, underscore and tilde pass unchanged; other bytes become a
// percent sign and two uppercase hex digits. The percent sign is escaped as well, so a folder
// really named %20 turns into %2520 and is not mistaken for a space. Two spaces stay two escapes.
INSTANTIATE_TEST_SUITE_P(Paths, StartUrl,
                         ::testing::Values(StartUrlCase{"/data/index.html", "file:///data/index.html"},
                                           StartUrlCase{"/a b/c  d/index.html", "file:///a%20b/c%20%20d/index.html"},
                                           StartUrlCase{"/%20/ü#?&/index.html", "file:///%2520/%C3%BC%23%3F%26/index.html"},
                                           StartUrlCase{"/a.b-c_d~e/index.html", "file:///a.b-c_d~e/index.html"},
                                           StartUrlCase{"/x;y=z@w:v!'*+,$/index.html",
                                                        "file:///x%3By%3Dz%40w%3Av%21%27%2A%2B%2C%24/index.html"}));

TEST(InstallRoutine, AFolderInstalledWithoutARecordIsCopiedAgainAndOtherFilesStay)
{
    TempFolder data;
    // With no record beside it, nothing shows whether this a.js is current, so it is copied over.
    // stale.js is neither in the package nor recorded as installed, so the installer has no ground
    // to remove it.
    data.write("page/a.js", "old");
    data.write("page/stale.js", "from an older package");
    HeadlessOptions options;
    options.dataDir = data.path();
    BootedShell shell({{"a.js", "new"}, {"index.html", "<html></html>"}}, options);
    shell.bootAndInstall();
    EXPECT_EQ(test::readFile(data / "page/a.js"), "new");
    EXPECT_EQ(test::readFile(data / "page/stale.js"), "from an older package");
}

TEST(InstallRoutine, AnEmptyPackageHasNoPageToLoad)
{
    BootedShell shell(PackageFiles{});
    shell.boot();
    // The condition is never true, so all ten frames run. That gives a late page load the chance
    // to happen before the test states that there was none.
    shell.runUntil([] { return false; }, 10);
    ASSERT_NE(shell.webView(), nullptr);
    EXPECT_TRUE(shell.webView()->loadedUrls().empty());
    EXPECT_TRUE(contains(shell.log(), "TOTALELEMENTSTOLOAD:0"));
    EXPECT_TRUE(containsPrefix(shell.log(), "INSTALL FAILED: "));
    // Its index.html is the file missing.
    EXPECT_EQ(shell.progressText()->text(), CLang::TEXT_INSTALL_FAILED + " " + CLang::TEXT_INSTALL_FILE_MISSING);
    EXPECT_EQ(shell.platform().launchFailures(), std::vector<LaunchFailure>{LaunchFailure::InstallFailed});
}

TEST(InstallRoutine, TheFailureTextIsInTheLanguageOfTheSystem)
{
    HeadlessOptions options;
    options.language = "German";
    BootedShell shell(PackageFiles{}, options);
    shell.boot();
    shell.runUntil([&] { return !shell.platform().launchFailures().empty(); }, 10);
    // Spelled out instead of taken from CLang: a comparison with the constants would also pass if
    // the language had not been applied. The general text and the reason are joined by one space.
    EXPECT_EQ(shell.progressText()->text(), "Installation fehlgeschlagen. Eine Datei des Spiels fehlt.");
}

// The renderer kept stopping after the page showed: the loading screen comes back saying so
// in the player's language, and its try-again button restarts the renderer and shows the page.
TEST(InstallRoutine, ARendererThatGaveUpBringsBackTheLoadingScreenWhoseButtonTriesAgain)
{
    HeadlessOptions options;
    options.language = "German";
    BootedShell shell(test::singlePagePackage(), options);
    shell.bootAndInstall();
    Node* preloader = shell.engine().find("Preloader");
    ASSERT_NE(preloader, nullptr);
    Node* retry = preloader->findChild("Loading/but_retry");
    ASSERT_NE(retry, nullptr);
    EXPECT_FALSE(retry->activeSelf());
    HeadlessWebView* view = shell.webView();
    view->completeLoad(); // no game_init: shown at once
    // The loaded page is shown, and the loading screen put away, by the time this frame has run.
    shell.harness->frame();
    ASSERT_TRUE(view->isVisible());
    ASSERT_FALSE(preloader->activeSelf());

    // Like the page load above, this is followed by one frame before its effect on the screen is
    // checked.
    view->raiseRendererGaveUp("the page's renderer process keeps stopping (killed)");
    shell.harness->frame();
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(preloader->activeSelf());
    EXPECT_TRUE(retry->activeSelf());
    ASSERT_NE(shell.progressText(), nullptr);
    EXPECT_EQ(shell.progressText()->text(), "Das Spiel läuft nicht mehr.");
    EXPECT_TRUE(containsPrefix(shell.log(), "GAME STOPPED: the page's renderer kept stopping; the loading screen says"));

    // Empties the recorded calls so that the restarts counted below come from the button alone. It
    // is not repeated before the second tap, which is why that count is 2.
    view->clearRecords();
    shell.tap(*retry);
    EXPECT_EQ(std::count(view->calls().begin(), view->calls().end(), "restartRenderer"), 1);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(preloader->activeSelf());
    EXPECT_FALSE(retry->activeSelf());

    // Given up again: the screen and its button come back, and try again once more.
    view->raiseRendererGaveUp("the page's renderer process keeps stopping (killed)");
    shell.harness->frame();
    ASSERT_TRUE(retry->activeSelf());
    shell.tap(*retry);
    EXPECT_EQ(std::count(view->calls().begin(), view->calls().end(), "restartRenderer"), 2);
    EXPECT_TRUE(view->isVisible());
}

TEST(InstallRoutine, ADataFolderThatIsAFileFailsTheInstall)
{
    TempFolder parent;
    parent.write("data", "a file, not a folder");
    HeadlessOptions options;
    // The data folder's path names an existing file, so no page folder can be made beneath it. The
    // install has to fail without replacing that file.
    options.dataDir = parent / "data";
    BootedShell shell(test::singlePagePackage(), options);
    shell.boot();
    shell.runUntil([&] { return !shell.platform().launchFailures().empty(); }, 10);
    EXPECT_TRUE(containsPrefix(shell.log(), "INSTALL FAILED: "));
    EXPECT_EQ(shell.platform().launchFailures(), std::vector<LaunchFailure>{LaunchFailure::InstallFailed});
    EXPECT_EQ(test::readFile(parent / "data"), "a file, not a folder");
}

TEST(InstallRoutine, ADataFolderInUseIsLeftUntouched)
{
    TempFolder data;
    data.write("page/index.html", "the running shell's page");
    // The test holds the lock itself, so the lock must also keep out a second holder within the
    // same process. Declared after the folder, it is released before the folder is deleted.
    const DataFolderLock running(data.path());
    ASSERT_EQ(running.state(), DataFolderLock::State::Held);
    HeadlessOptions options;
    options.dataDir = data.path();
    BootedShell shell({{"a.js", "A"}, {"index.html", "<html>new</html>"}}, options);
    shell.boot();
    // Runs on past the refusal instead of stopping at it, so that an install or a web view
    // starting a few frames later would be noticed.
    shell.runUntil([] { return false; }, 10);

    EXPECT_EQ(shell.platform().launchFailures(), std::vector<LaunchFailure>{LaunchFailure::AlreadyRunning});
    EXPECT_TRUE(containsPrefix(shell.log(), "GAME ALREADY RUNNING: "));
    EXPECT_EQ(shell.progressText()->text(), CLang::TEXT_ALREADY_RUNNING);
    EXPECT_EQ(shell.platform().webViewCount(), 0);
    EXPECT_FALSE(contains(shell.log(), "FIND ALL FILE"));
    EXPECT_FALSE(shell.platform().prefs().setString("k", "v").ok()) << "no database write";
    std::vector<std::string> entries;
    // Lists the whole tree, so any extra file fails the test, a database included. shell.lock is
    // there because of the lock held above. Directory iteration has no fixed order, hence the
    // sort.
    for (const auto& entry : fs::recursive_directory_iterator(data.path()))
        entries.push_back(fs::relative(entry.path(), data.path()).string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"page", "page/index.html", "shell.lock"}));
    EXPECT_EQ(test::readFile(data / "page/index.html"), "the running shell's page");
}

// A lock file that cannot be taken (someone's folder in its place) keeps the shell out as
// a running one would: two shells must never share the database.
TEST(InstallRoutine, ADataFolderWhoseLockIsBlockedIsLeftUntouched)
{
    TempFolder data;
    // Writing a file below shell.lock turns that name into a folder, so it cannot be opened as a
    // lock file. The shell reports this the same way as a lock held by another, and creates
    // neither page nor database.
    data.write("shell.lock/notes.txt", "not the shell's");
    HeadlessOptions options;
    options.dataDir = data.path();
    BootedShell shell(test::singlePagePackage(), options);
    shell.boot();
    shell.runUntil([&] { return !shell.platform().launchFailures().empty(); }, 10);
    EXPECT_EQ(shell.platform().launchFailures(), std::vector<LaunchFailure>{LaunchFailure::AlreadyRunning});
    EXPECT_FALSE(fs::exists(data / "page"));
    EXPECT_FALSE(fs::exists(data / "prefs.sqlite"));
    EXPECT_EQ(test::readFile(data / "shell.lock/notes.txt"), "not the shell's");
}

TEST(InstallRoutine, APageFileNamedLikeTheDatabaseLeavesTheSavesAlone)
{
    TempFolder data;
    HeadlessOptions options;
    options.dataDir = data.path();
    BootedShell shell({{"prefs.sqlite", "random bytes, not a database"}, {"index.html", "<html></html>"}}, options);
    // Saved before the install, so that page files landing on the database would destroy something
    // the test can see. The database lies in the data folder itself and the page one level down in
    // page, so equal names do not meet.
    ASSERT_TRUE(shell.platform().prefs().setString("save", "{\"level\":7}").ok());
    shell.bootAndInstall();
    EXPECT_EQ(test::readFile(data / "page/prefs.sqlite"), "random bytes, not a database");
    EXPECT_EQ(shell.platform().prefs().getString("save").value(), "{\"level\":7}");
    EXPECT_EQ(shell.dataPath(), data / "page");
}

// A write cut short (a full disk) must leave the file that was there, not a part of the new one.
TEST(InstallRoutine, AFailedWriteLeavesTheOldFileWhole)
{
    TempFolder data;
    data.write("page/b/b.js", "the old b.js");
    HeadlessOptions options;
    options.dataDir = data.path();
    const std::string newBytes(400000, 'n');
    BootedShell shell({{"a.js", "A"}, {"b/b.js", newBytes}, {"index.html", "<html></html>"}}, options);
    // The limit is below the 400000 bytes of the new file, so the write fails after part of it has
    // gone through. It covers page/b/ only, so a.js installs normally. Writing over b.js in place
    // would have lost the old text by then; the new bytes may take its name only once they are
    // complete.
    shell.platform().headlessFiles().cutWritesUnder(data / "page/b/", 299008);
    shell.boot();
    shell.runUntil([&] { return !shell.platform().launchFailures().empty(); }, 10);
    EXPECT_TRUE(containsPrefix(shell.log(), "INSTALL FAILED: "));
    EXPECT_EQ(test::readFile(data / "page/b/b.js"), "the old b.js");
    // A failed install is not rolled back: what went in before the failure stays.
    EXPECT_EQ(test::readFile(data / "page/a.js"), "A");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(data / "page/b"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"b.js"}) << "no partial file is left behind";
}

TEST(InstallRoutine, AFailedWriteOfANewFileLeavesNoFile)
{
    TempFolder data;
    HeadlessOptions options;
    options.dataDir = data.path();
    BootedShell shell({{"a.js", "A"}, {"b/b.js", std::string(400000, 'n')}, {"index.html", "<html></html>"}},
                      options);
    shell.platform().headlessFiles().cutWritesUnder(data / "page/b/", 299008);
    shell.boot();
    shell.runUntil([&] { return !shell.platform().launchFailures().empty(); }, 10);
    EXPECT_TRUE(containsPrefix(shell.log(), "INSTALL FAILED: "));
    // The folder made for the file remains, only empty. fs::is_empty throws on a path that does
    // not exist, so this also requires the folder to be there.
    EXPECT_TRUE(fs::is_empty(data / "page/b")) << "no partial file is left behind";
}

TEST(InstallRoutine, EntriesLeftOutOfTheInstallAreLoggedOnceWithTheirReason)
{
    TempFolder outside;
    outside.write("secret.txt", "outside");
    // Two files lie under .git, yet one line is expected for it: the folder is left out as a
    // whole, not file by file. The .svn folder shows that this holds below the top level too.
    BootedShell shell({{"index.html", "<html></html>"},
                       {".git/HEAD", "ref"},
                       {".git/objects/ab/cdef", "blob"},
                       {"js/.svn/entries", "x"},
                       {"js/a.js", "A"}});
    // The links are added between construction, which provides the package folder, and boot, after
    // which the listing is read. The first leads to a real file outside the package, the second to
    // a name that does not exist.
    fs::create_symlink(outside / "secret.txt", shell.packageFolder() + "/leak.txt");
    fs::create_symlink("missing.txt", shell.packageFolder() + "/dangling.txt");
    shell.bootAndInstall();
    std::vector<std::string> notInstalled;
    for (const std::string& line : shell.log())
        if (line.starts_with("NOT INSTALLED: "))
            notInstalled.push_back(line);
    // Makes the comparison independent of the order in which the entries were found.
    std::sort(notInstalled.begin(), notInstalled.end());
    EXPECT_EQ(notInstalled, (std::vector<std::string>{
                                "NOT INSTALLED: .git (a version-control folder)",
                                "NOT INSTALLED: dangling.txt (a link to nothing)",
                                "NOT INSTALLED: js/.svn (a version-control folder)",
                                "NOT INSTALLED: leak.txt (a link that leads out of the game folder)",
                            }));
    // Only index.html and js/a.js count. Entries left out must not be in the total, or the
    // percentage would be measured against files that never arrive.
    EXPECT_TRUE(contains(shell.log(), "TOTALELEMENTSTOLOAD:2"));
    EXPECT_FALSE(fs::exists(shell.dataPath() + "/.git"));
    EXPECT_FALSE(fs::exists(shell.dataPath() + "/leak.txt"));
    EXPECT_EQ(test::readFile(shell.dataPath() + "/js/a.js"), "A");
}

enum class Failure { UnreadableFile, FailedUrlLoad, FailedWrite, FailedIndexLoad, UnreadableIndex };

// The reason is a pointer so that the text is read when the test compares it, not when the table
// of cases is built. Null means the screen shows the general failure text alone.
struct FailureCase {
    const char* name;
    Failure failure;
    bool throughUrls;
    std::vector<std::string> installed; // files that arrive before the routine ends
    const std::string* reason;          // said after "could not be installed", or none
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstallFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(InstallFailure, EndsTheRoutineWithoutLoadingThePage)
{
    const FailureCase& c = GetParam();
    const PackageFiles files = {{"a.js", "A"}, {"b/b.js", "B"}, {"c.js", "C"}, {"index.html", "<html></html>"}};
    BootedShell shell(files, c.throughUrls ? urlPackage() : HeadlessOptions{});
    HeadlessPlatform& platform = shell.platform();
    // Each failure is planted before boot. Those not aimed at index.html hit b/b.js, which comes
    // after a.js and before c.js, so the test can tell files done before the failure from files
    // that would have followed.
    switch (c.failure) {
    case Failure::UnreadableFile:
        platform.failReadsOf(shell.packageFolder() + "/b/b.js");
        break;
    case Failure::FailedUrlLoad:
        platform.headlessUrlLoader().failUrl("headless://pkg/b/b.js", "404");
        break;
    case Failure::FailedWrite:
        platform.failWritesUnder(shell.dataPath() + "/b");
        break;
    case Failure::FailedIndexLoad:
        platform.headlessUrlLoader().failUrl("headless://pkg/index.html", "gone");
        break;
    case Failure::UnreadableIndex:
        platform.failReadsOf(shell.packageFolder() + "/index.html");
        break;
    }
    shell.boot();
    // Twenty frames in full, so that a routine carrying on after its failure would have time to
    // write c.js or load the page.
    shell.runUntil([] { return false; }, 20);

    ASSERT_NE(shell.webView(), nullptr);
    EXPECT_TRUE(shell.webView()->loadedUrls().empty());
    EXPECT_TRUE(containsPrefix(shell.log(), "INSTALL FAILED: "));
    // Checks absence as well as presence: a file not named in the case must not exist.
    for (const auto& [relative, bytes] : files) {
        const bool expected = std::find(c.installed.begin(), c.installed.end(), relative) != c.installed.end();
        EXPECT_EQ(fs::exists(shell.dataPath() + "/" + relative), expected) << relative;
    }
    Node* preloader = shell.engine().find("Preloader");
    EXPECT_NE(preloader, nullptr) << "the loading screen stays";
    EXPECT_EQ(shell.progressText()->text(), CLang::TEXT_INSTALL_FAILED + (c.reason ? " " + *c.reason : ""));
    EXPECT_EQ(platform.launchFailures(), std::vector<LaunchFailure>{LaunchFailure::InstallFailed});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, InstallFailure,
    ::testing::Values(FailureCase{"UnreadableFile", Failure::UnreadableFile, false, {"a.js"},
                                  &CLang::TEXT_INSTALL_FILE_ERROR},
                      // A failed load has no file in it: nothing is written for it.
                      FailureCase{"FailedUrlLoad", Failure::FailedUrlLoad, true, {"a.js"}, nullptr},
                      FailureCase{"FailedWrite", Failure::FailedWrite, false, {"a.js"}, &CLang::TEXT_INSTALL_FILE_ERROR},
                      FailureCase{"FailedIndexLoad", Failure::FailedIndexLoad, true, {"a.js", "b/b.js", "c.js"},
                                  nullptr},
                      FailureCase{"UnreadableIndex", Failure::UnreadableIndex, false, {"a.js", "b/b.js", "c.js"},
                                  &CLang::TEXT_INSTALL_FILE_ERROR}),
    [](const auto& info) { return info.param.name; });

TEST(InstallRoutine, ALinkInTheDataFolderIsReplacedAndLeadsNoFileOutside)
{
    TempFolder data, outside;
    fs::create_directories(data / "page");
    // Following this link would write js/a.js into the other folder. The installer has to look at
    // the link itself, remove it and make a real folder in its place; it logs the link as a file,
    // although it leads to a folder.
    fs::create_directory_symlink(outside.path(), data / "page/js");
    HeadlessOptions options;
    options.dataDir = data.path();
    BootedShell shell({{"js/a.js", "A"}, {"ok.js", "fine"}, {"index.html", "<html></html>"}}, options);
    shell.bootAndInstall();
    EXPECT_FALSE(fs::exists(outside / "a.js"));
    EXPECT_FALSE(fs::is_symlink(data / "page/js"));
    EXPECT_EQ(test::readFile(data / "page/js/a.js"), "A");
    EXPECT_TRUE(contains(shell.log(), "INSTALL REPAIRED: js (a file where a folder goes, removed)"));
    EXPECT_EQ(test::readFile(data / "page/ok.js"), "fine");
}

// A package read through loads whose files carry stamps: a later launch loads only what
// changed since the one before, index.html included.
TEST(InstallRoutine, ALoadedPackageIsLoadedAgainOnlyWhereItChanged)
{
    TempFolder data, game;
    for (const auto& [relative, bytes] : PackageFiles{{"a.js", "A"}, {"b/b.js", "B"}, {"index.html", "<html></html>"}})
        game.write(relative, bytes);
    HeadlessOptions options = urlPackage();
    options.dataDir = data.path();
    // The package stays in a folder of the test's own, so its unchanged files are the same ones at
    // each launch. The shells are therefore given an empty file list.
    options.packageDir = game.path();
    // Hands the shell back so that its loads and log can be read. It holds the data folder while
    // it lives, so it must be gone before the next launch: called inside a check, it dies at the
    // end of that statement; kept in a variable, it needs a block of its own.
    auto launch = [&] {
        auto shell = std::make_unique<BootedShell>(PackageFiles{}, options);
        shell->bootAndInstall();
        EXPECT_EQ(shell->webView()->loadedUrls(), (std::vector<std::string>{"file://" + data / "page/index.html"}));
        return shell;
    };
    const std::vector<std::string> everything = {"headless://pkg/a.js", "headless://pkg/b/b.js",
                                                 "headless://pkg/index.html"};
    EXPECT_EQ(launch()->platform().headlessUrlLoader().requestedUrls(), everything);
    {
        auto again = launch();
        EXPECT_EQ(again->platform().headlessUrlLoader().requestedUrls(), std::vector<std::string>{});
        // Unfiltered on purpose: with nothing changed, not even the installer's record is written
        // again.
        EXPECT_EQ(again->platform().headlessFiles().writtenPaths(), std::vector<std::string>{});
        EXPECT_TRUE(contains(again->log(), "INSTALLED: 0 copied, 0 removed"));
        EXPECT_EQ(again->progressText()->text(), "100%");
    }
    game.write("b/b.js", "B, version 2");
    game.write("index.html", "<html>2</html>");
    // a.js was not touched and is not requested. index.html still comes last among the files that
    // are.
    EXPECT_EQ(launch()->platform().headlessUrlLoader().requestedUrls(),
              (std::vector<std::string>{"headless://pkg/b/b.js", "headless://pkg/index.html"}));
    EXPECT_EQ(test::readFile(data / "page/b/b.js"), "B, version 2");
    EXPECT_EQ(test::readFile(data / "page/index.html"), "<html>2</html>");
}

// A launch on the data folder the last one left: nothing is written when the game has not
// changed, so a full disk does not stop it; a game that did change and does not fit says why.
TEST(InstallRoutine, AWholeInstalledCopyLaunchesOnAFullDiskAndAChangedOneSaysTheDiskIsFull)
{
    TempFolder data, game;
    for (const auto& [relative, bytes] : PackageFiles{{"a.js", "A"}, {"b/b.js", "B"}, {"index.html", "<html></html>"}})
        game.write(relative, bytes);
    HeadlessOptions options;
    options.dataDir = data.path();
    options.packageDir = game.path();
    {
        // The block ends this shell before the next one opens the same data folder.
        BootedShell first(PackageFiles{}, options);
        first.bootAndInstall();
        EXPECT_TRUE(contains(first.log(), "INSTALLED: 3 copied, 0 removed"));
    }
    {
        BootedShell again(PackageFiles{}, options);
        // A limit of 0 bytes for the whole data folder makes any file write there fail, so this
        // launch can succeed only by attempting none.
        again.platform().headlessFiles().cutWritesUnder(data.path(), 0);
        again.bootAndInstall();
        EXPECT_EQ(again.platform().headlessFiles().writtenPaths(), std::vector<std::string>{});
        EXPECT_EQ(again.webView()->loadedUrls(), (std::vector<std::string>{"file://" + data / "page/index.html"}));
        EXPECT_TRUE(contains(again.log(), "INSTALLED: 0 copied, 0 removed"));
    }
    game.write("b/b.js", "B, version 2");
    BootedShell changed(PackageFiles{}, options);
    changed.platform().headlessFiles().cutWritesUnder(data.path(), 0);
    changed.boot();
    changed.runUntil([&] { return !changed.platform().launchFailures().empty(); }, 20);
    EXPECT_TRUE(containsPrefix(changed.log(), "INSTALL FAILED: "));
    // A write cut short is reported as a full disk, unlike the plain write failure in the cases
    // above, which gives the general file error.
    EXPECT_EQ(changed.progressText()->text(), CLang::TEXT_INSTALL_FAILED + " " + CLang::TEXT_INSTALL_DISK_FULL);
    EXPECT_EQ(test::readFile(data / "page/b/b.js"), "B") << "the old copy stays";
}

} // namespace
} // namespace vexa
