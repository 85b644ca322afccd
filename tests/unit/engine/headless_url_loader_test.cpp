// [Headless][UrlLoader] loads take a fixed number of frames and read the package through its URL root.
#include "HeadlessPlatform.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vexa {
namespace {

namespace fs = std::filesystem;

class HeadlessUrlLoaderTest : public ::testing::Test {
protected:
    HeadlessUrlLoaderTest()
    {
        fs::create_directories(package / "sub dir");
        std::ofstream(package / "index.html") << "<html>";
        std::ofstream(package / "sub dir" / "a.js") << "var a;";
    }

    HeadlessOptions options(int frames)
    {
        HeadlessOptions o;
        o.packageDir = package.string();
        o.streamingAssetsUrl = "headless://pkg";
        o.urlLoadFrames = frames;
        return o;
    }
    void frame(HeadlessPlatform& platform) { (void)platform.input().sample(); }

    test::TempFolder m_temp;
    fs::path package{m_temp.path()};
};

TEST_F(HeadlessUrlLoaderTest, LoadCountsFramesWithRisingProgressThenHoldsTheBytes)
{
    HeadlessPlatform platform(options(4));
    auto load = platform.urlLoader().load("headless://pkg/index.html");
    std::vector<float> progress{load->progress()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(load->isDone()) << "after " << i << " frames";
        frame(platform);
        progress.push_back(load->progress());
    }
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(progress, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(load->error(), "");
    EXPECT_EQ(load->bytes(), "<html>");
}

TEST_F(HeadlessUrlLoaderTest, AddressesResolveToTheRightFileOrFail)
{
    HeadlessPlatform platform(options(1));
    auto& loader = platform.headlessUrlLoader();
    loader.serveUrl("https://vexa.games/api/gather", "{\"ok\":true}");
    struct Case {
        std::string url;
        std::string bytes; // expected when it succeeds
        bool fails;
    };
    const std::vector<Case> cases{
        {"headless://pkg/sub%20dir/a.js", "var a;", false},
        {"headless://pkg/sub dir/a.js", "var a;", false},
        {"file://" + (package / "index.html").string(), "<html>", false},
        {(package / "sub dir" / "a.js").string(), "var a;", false},
        {"https://vexa.games/api/gather", "{\"ok\":true}", false},
        {"headless://pkg/missing.html", "", true},
        {"headless://pkgother/index.html", "", true}, // not under the root
        {"https://nowhere.example/", "", true},
    };
    std::vector<std::shared_ptr<UrlLoad>> loads;
    for (const Case& c : cases)
        loads.push_back(loader.load(c.url));
    frame(platform);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        ASSERT_TRUE(loads[i]->isDone());
        EXPECT_EQ(!loads[i]->error().empty(), cases[i].fails) << loads[i]->error();
        EXPECT_EQ(loads[i]->bytes(), cases[i].bytes);
    }
    EXPECT_EQ(platform.packageAssets().streamingAssetsPath(), "headless://pkg");
}

} // namespace
} // namespace vexa
