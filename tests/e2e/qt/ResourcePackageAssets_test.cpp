// A package compiled in as Qt resources lists and reads like the same package as a folder.
#include "PackageAssets.h"
#include "QtUrlLoader.h"
#include "ResourcePackageAssets.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vexa {
namespace {

// The same files, compiled into this test below ":/testpkg" and present on disk here.
const std::string kFolder = VEXA_QT_TEST_PACKAGE_DIR;

const std::vector<std::string> kListing = {
    "/", "a.css", "B.js", "index.html", "js/app.js", "js/Lib/z.js", "my folder/space.txt", "README",
};

TEST(ResourcePackageAssets, ListsTheRootFirstThenEveryFileInCaseInsensitiveOrder)
{
    ResourcePackageAssets package(":/testpkg");
    ASSERT_TRUE(package.initialize().ok());
    EXPECT_EQ(package.listFiles("/", "*.*", true), kListing);
}

TEST(ResourcePackageAssets, ListsExactlyWhatTheFolderPackageLists)
{
    ResourcePackageAssets resources(":/testpkg");
    FolderPackageAssets folder(kFolder);
    ASSERT_TRUE(resources.initialize().ok());
    ASSERT_TRUE(folder.initialize().ok());
    const struct {
        const char* directory;
        const char* pattern;
        bool all;
    } cases[] = {
        {"/", "*.*", true}, {"/", "*.*", false}, {"js", "*.js", true}, {"/", "*.JS", true},
        {"/", "?.*", false}, {"nowhere", "*.*", true}, {"../", "*.*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resources.listFiles(c.directory, c.pattern, c.all), folder.listFiles(c.directory, c.pattern, c.all))
            << c.directory << " " << c.pattern << " " << c.all;
}

TEST(ResourcePackageAssets, RootIsAUrlTheLoaderReads)
{
    ResourcePackageAssets package(":/testpkg");
    EXPECT_EQ(package.streamingAssetsPath(), "qrc:///testpkg");
    QtUrlLoader loader;
    for (const std::string relative : {"js/Lib/z.js", "my folder/space.txt", "index.html"}) {
        auto load = loader.load(package.streamingAssetsPath() + "/" + relative);
        QElapsedTimer clock;
        clock.start();
        while (!load->isDone() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(load->isDone()) << relative;
        EXPECT_EQ(load->error(), "") << relative;
        std::ifstream in(kFolder + "/" + relative, std::ios::binary);
        std::ostringstream expected;
        expected << in.rdbuf();
        EXPECT_EQ(load->bytes(), expected.str()) << relative;
    }
}

// The resources change only with the executable: its stamp with each file's size tells a
// file from another version of it; what is no file has no stamp.
TEST(ResourcePackageAssets, AFileCarriesTheExecutablesStampWithItsOwnSize)
{
    ResourcePackageAssets package(":/testpkg");
    const FileStamp executable = LocalFileSystem().status(QCoreApplication::applicationFilePath().toStdString());
    ASSERT_EQ(executable.kind, FileStamp::Kind::File);
    for (const char* relative : {"index.html", "js/Lib/z.js", "my folder/space.txt"}) {
        const FileStamp stamp = package.stampOf(relative);
        EXPECT_EQ(stamp.kind, FileStamp::Kind::File) << relative;
        EXPECT_EQ(stamp.size, LocalFileSystem().status(kFolder + "/" + relative).size) << relative;
        EXPECT_EQ(stamp.modifiedNs, executable.modifiedNs) << relative;
        EXPECT_EQ(stamp.inode, executable.inode) << relative;
    }
    for (const char* relative : {"missing.js", "js", "../testpkg/index.html", ""})
        EXPECT_EQ(package.stampOf(relative).kind, FileStamp::Kind::Missing) << relative;
}

TEST(ResourcePackageAssets, AMissingResourceFolderDoesNotInitialize)
{
    ResourcePackageAssets package(":/no-such-package");
    const Result<void> ready = package.initialize();
    ASSERT_FALSE(ready.ok());
    EXPECT_NE(ready.error().find(":/no-such-package"), std::string::npos);
}

} // namespace
} // namespace vexa
