// Loads of paths, file:// and qrc URLs complete on a later turn of the event loop.
#include "QtUrlLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace vexa {
namespace {

class QtUrlLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path().toStdString() + "/a folder";
        QDir().mkpath(QString::fromStdString(m_folder));
        std::ofstream(m_folder + "/page.js", std::ios::binary) << "var x = 1;\n";
    }

    // Runs the event loop until the load is done or five seconds passed.
    static bool finish(const std::shared_ptr<UrlLoad>& load)
    {
        QElapsedTimer clock;
        clock.start();
        while (!load->isDone() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return load->isDone();
    }

    QTemporaryDir m_dir;
    std::string m_folder;
    QtUrlLoader m_loader;
};

TEST_F(QtUrlLoaderTest, ReadsEveryLocalFormOfAddressOnALaterTurn)
{
    const std::string urls[] = {
        m_folder + "/page.js",
        "file://" + m_folder + "/page.js",
        "file://" + QUrl::toPercentEncoding(QString::fromStdString(m_folder), "/").toStdString() + "/page.js",
    };
    for (const std::string& url : urls) {
        auto load = m_loader.load(url);
        EXPECT_FALSE(load->isDone()) << url << ": completed inside load()";
        ASSERT_TRUE(finish(load)) << url;
        EXPECT_EQ(load->error(), "") << url;
        EXPECT_EQ(load->bytes(), "var x = 1;\n") << url;
        EXPECT_FLOAT_EQ(load->progress(), 1) << url;
    }
}

TEST_F(QtUrlLoaderTest, FailsWithAReasonAndNoBytes)
{
    const std::string urls[] = {
        m_folder + "/missing.js",
        "file://" + m_folder + "/missing.js",
        "qrc:///no/such/resource.js",
        m_folder, // a folder is not a file
        "https://example.com/page.js",
        "",
    };
    for (const std::string& url : urls) {
        auto load = m_loader.load(url);
        EXPECT_FALSE(load->isDone()) << url << ": completed inside load()";
        ASSERT_TRUE(finish(load)) << url;
        EXPECT_NE(load->error(), "") << url;
        EXPECT_EQ(load->bytes(), "") << url;
    }
}

// What awaits a load is told once it is done, whole or failed, once per load, so that the
// frame loop can run the awaiting routine at once.
TEST_F(QtUrlLoaderTest, EachLoadTellsItIsDoneOnceAfterItIs)
{
    std::vector<std::shared_ptr<UrlLoad>> loads;
    int told = 0;
    bool doneWhenTold = true;
    m_loader.onLoadDone = [&] {
        ++told;
        doneWhenTold = doneWhenTold && loads.back()->isDone();
    };
    const std::string big(3 * 1024 * 1024 + 17, 'v');
    std::ofstream(m_folder + "/big.bin", std::ios::binary) << big;
    for (const std::string& url : {m_folder + "/page.js", m_folder + "/missing.js", m_folder + "/big.bin"}) {
        loads.push_back(m_loader.load(url));
        EXPECT_EQ(told, static_cast<int>(loads.size()) - 1) << url << ": told inside load()";
        ASSERT_TRUE(finish(loads.back())) << url;
        EXPECT_EQ(told, static_cast<int>(loads.size())) << url;
    }
    EXPECT_TRUE(doneWhenTold);
}

TEST_F(QtUrlLoaderTest, ABigFileArrivesInChunksWithProgress)
{
    const std::string big(3 * 1024 * 1024 + 17, 'v');
    std::ofstream(m_folder + "/big.bin", std::ios::binary) << big;
    auto load = m_loader.load(m_folder + "/big.bin");
    bool sawPartial = false;
    QElapsedTimer clock;
    clock.start();
    while (!load->isDone() && clock.elapsed() < 5000) {
        // One turn of the event loop at a time, as the frame loop sees it.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!load->isDone() && load->progress() > 0 && load->progress() < 1)
            sawPartial = true;
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_TRUE(sawPartial);
    EXPECT_EQ(load->bytes().size(), big.size());
    EXPECT_EQ(load->bytes(), big);
}

} // namespace
} // namespace vexa
