// [QtPageFileGuard] which file URLs a page may load: inside the folders of the pages the
// shell loaded, links resolved; every other scheme is left to the web engine.
#include "QtPageFileGuard.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vexa {
namespace {

namespace fs = std::filesystem;

class PageFileGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"data/page/js", "data/page-other", "home", "with space"})
            fs::create_directories(root / folder);
        for (const char* file : {"data/prefs.sqlite", "data/page/index.html", "data/page/js/a.js",
                                 "data/page-other/x.js", "home/index.html", "with space/index.html", "secret.txt"})
            std::ofstream(root / file) << "x";
        fs::create_symlink(root / "secret.txt", root / "data/page/link.txt");
        fs::create_directory_symlink(root / "home", root / "data/page/linked-folder");
    }

    QUrl file(const std::string& relative) const
    {
        return QUrl::fromLocalFile(QString::fromStdString((root / relative).string()));
    }

    test::TempFolder m_temp;
    fs::path root{m_temp.path()};
};

TEST_F(PageFileGuard, AllowsFilesBelowTheLoadedPagesFoldersOnly)
{
    QtPageFileGuard guard;
    EXPECT_FALSE(guard.allows(file("data/page/index.html"))) << "nothing is allowed before a page is loaded";
    guard.allowFolderOf(file("data/page/index.html"));
    guard.allowFolderOf(file("home/index.html"));
    guard.allowFolderOf(QUrl(QStringLiteral("https://games.example.com/home/index.html")));

    const struct {
        QUrl url;
        bool allowed;
    } cases[] = {
        {file("data/page/index.html"), true},
        {file("data/page/js/a.js"), true},
        {file("data/page/js/missing.js"), true}, // not there: the engine answers, not the guard
        {file("home/index.html"), true},
        {file("data/prefs.sqlite"), false},
        {file("data/page-other/x.js"), false},
        {file("secret.txt"), false},
        {file("data/page/link.txt"), false}, // a link out of the folder
        {file("data/page/linked-folder/index.html"), true}, // a link into the home page's folder
        {QUrl(QStringLiteral("file:///etc/passwd")), false},
        {QUrl(QString::fromStdString("file://" + (root / "data/page/js/../../prefs.sqlite").string())), false},
        {QUrl(QString::fromStdString("file://" + (root / "data/page").string() + "/%2e%2e/prefs.sqlite")), false},
        {QUrl(QStringLiteral("https://example.com/x.png")), true},
        {QUrl(QStringLiteral("data:text/plain,hi")), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(guard.allows(c.url), c.allowed) << c.url.toString().toStdString();
}

TEST_F(PageFileGuard, AFolderWithASpaceIsTheFolderItsUrlNames)
{
    QtPageFileGuard guard;
    guard.allowFolderOf(QUrl(QString::fromStdString("file://" + (root / "with%20space/index.html").string()),
                             QUrl::TolerantMode));
    EXPECT_TRUE(guard.allows(file("with space/index.html")));
    EXPECT_FALSE(guard.allows(file("secret.txt")));
}

} // namespace
} // namespace vexa
