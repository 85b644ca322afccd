// The Qt platform's game services are the local ones on the data folder's database:
// a second launch on the same folder signs in again and finds what the first reported;
// a shell that found the folder in use cannot sign in.
#include "QtPlatform.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vexa {
namespace {

std::unique_ptr<QtPlatform> launchOn(const std::string& dataDir)
{
    QtPlatformOptions options;
    options.width = 320;
    options.height = 480;
    options.dpi = 160;
    options.dataDir = dataDir;
    return std::make_unique<QtPlatform>(options);
}

bool signIn(GameServices& games)
{
    bool answer = false;
    games.authenticate([&](bool success) { answer = success; });
    return answer;
}

TEST(QtGameServices, ReportedAchievementsOutliveTheLaunchAndAFolderInUseRefusesTheLogin)
{
    test::TempFolder data;
    {
        auto first = launchOn(data.path());
        ASSERT_TRUE(signIn(first->gameServices()));
        bool stored = false;
        first->gameServices().reportProgress("CgkIvexa2024EAIQAQ", 100, [&](bool ok) { stored = ok; });
        ASSERT_TRUE(stored);

        auto meanwhile = launchOn(data.path());
        EXPECT_FALSE(meanwhile->ownsDataFolder());
        EXPECT_FALSE(signIn(meanwhile->gameServices())) << "the folder is the first shell's";
    }
    auto second = launchOn(data.path());
    ASSERT_TRUE(signIn(second->gameServices()));
    std::vector<Achievement> listed;
    second->gameServices().loadAchievements([&](const std::vector<Achievement>& achievements) { listed = achievements; });
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, "CgkIvexa2024EAIQAQ");
    EXPECT_TRUE(listed[0].completed);
    EXPECT_FALSE(listed[0].lastReportedDate.empty());
}

} // namespace
} // namespace vexa
