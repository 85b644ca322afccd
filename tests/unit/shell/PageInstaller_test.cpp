// Installing one page file on the real file system: a write cut short by a real size limit
// leaves the old file, and a link at the destination is replaced, never written through.
#include "FileSystem.h"
#include "TempFolder.h"
#include "webhost/PageInstaller.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>

namespace vexa {
namespace {

namespace fs = std::filesystem;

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
        put = installer.install("js/game.js", std::string(400000, 'n'));
    }
    ASSERT_FALSE(put.ok());
    EXPECT_NE(put.error().find("File too large"), std::string::npos) << put.error();
    EXPECT_EQ(test::readFile(page / "js/game.js"), "the old game.js");
    EXPECT_FALSE(fs::exists(PageInstaller::partialNameOf(page / "js/game.js")));
    // The same file goes in whole once the disk has room.
    ASSERT_TRUE(installer.install("js/game.js", std::string(400000, 'n')).ok());
    EXPECT_EQ(fs::file_size(page / "js/game.js"), 400000u);
}

TEST(PageInstaller, ALinkAtTheDestinationIsReplacedNotWrittenThrough)
{
    test::TempFolder package, page, outside;
    outside.write("target.txt", "outside");
    fs::create_symlink(outside / "target.txt", page / "a.js");
    LocalFileSystem files;
    PageInstaller installer(files, package.path(), page.path());
    ASSERT_TRUE(installer.mayInstall("a.js"));
    ASSERT_TRUE(installer.install("a.js", "the page's a.js").ok());
    EXPECT_FALSE(fs::is_symlink(page / "a.js"));
    EXPECT_EQ(test::readFile(page / "a.js"), "the page's a.js");
    EXPECT_EQ(test::readFile(outside / "target.txt"), "outside");
}

} // namespace
} // namespace vexa
