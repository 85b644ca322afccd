// Read errors of the preferences database, made by a VFS that fails the real file's
// reads: a save that cannot be read is never answered as "no save" but as a failure the
// page may hear, and the progress it holds survives the game's next save.
#include "FailingReadsVfs.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vexa {
namespace {

using test::BootedShell;

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Big enough to spill into pages of its own: opening the store walks the tables' pages
// but reads no value, so the first load of it reads the disk.
const std::string kLevel5Data = R"({"level":5,"map":")" + std::string(20000, 'm') + "\"}";
const std::vector<std::string> kLevel5 = {"vexaToGameReceiveSaveData(" + kLevel5Data + ",cb)"};
// Evaluated only where the page defines the function, so a page that does not hears nothing.
const std::vector<std::string> kUnreadable = {
    "typeof vexaToGameReceiveSaveDataFailed === 'function' && vexaToGameReceiveSaveDataFailed(cb)"};

class SaveReadFaults : public ::testing::Test {
protected:
    // One launch of the shell on the same data folder.
    // failuresAtOpen: reads that fail while the store opens.
    std::unique_ptr<BootedShell> launch(int failuresAtOpen = 0)
    {
        HeadlessOptions options;
        options.dataDir = m_data.path();
        auto shell = std::make_unique<BootedShell>(test::singlePagePackage(), options);
        shell->bootAndInstall();
        m_origin = shell->pageOrigin();
        shell->webView()->clearRecords();
        shell->harness->clearLog();
        // Opened now, as the desktop shell opens it at its start: later faults hit the reads.
        m_disk.failReads(failuresAtOpen);
        shell->platform().prefs();
        m_disk.stopFailing();
        return shell;
    }
    void post(BootedShell& shell, const std::string& text) { shell.webView()->postMessage(text, m_origin); }
    void save(BootedShell& shell, const std::string& data)
    {
        post(shell, R"({"action":"set_save_data","key":"slot","data":)" + data + "}");
    }
    // What the page was answered to one request of the save, if anything.
    std::vector<std::string> load(BootedShell& shell)
    {
        shell.webView()->clearRecords();
        post(shell, R"({"action":"get_save_data","key":"slot","callback":"cb"})");
        return shell.webView()->evaluated();
    }
    static bool loggedStarting(BootedShell& shell, const std::string& prefix)
    {
        const auto& lines = shell.log();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return startsWith(l, prefix); });
    }
    static bool logged(BootedShell& shell, const std::string& line)
    {
        const auto& lines = shell.log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    void SetUp() override
    {
        auto first = launch();
        save(*first, kLevel5Data);
        ASSERT_TRUE(logged(*first, "SAVEDATA"));
    }

    // Before the shells, so that it outlives every connection they open.
    test::FailingReadsVfs m_disk;
    test::TempFolder m_data;
    std::string m_origin; // the installed page's, the same at every launch
};


TEST_F(SaveReadFaults, OneFailedReadIsRetriedAndThePageGetsItsSave)
{
    auto shell = launch();
    m_disk.failReads(1);
    EXPECT_EQ(load(*shell), kLevel5);
    EXPECT_EQ(m_disk.failedReads(), 1) << "the fault reached the database's reads";
    EXPECT_FALSE(loggedStarting(*shell, "SAVE READ FAILED"));
}

TEST_F(SaveReadFaults, AFailedReadWhileTheStoreOpensIsRetriedAndNothingIsSalvaged)
{
    auto shell = launch(1);
    EXPECT_EQ(m_disk.failedReads(), 1);
    EXPECT_EQ(load(*shell), kLevel5);
    EXPECT_FALSE(loggedStarting(*shell, "PREFS SALVAGED"));
}

TEST_F(SaveReadFaults, ASaveThatCannotBeReadIsAnsweredAsAFailureAndIsNotOverwritten)
{
    auto shell = launch();
    m_disk.failReads(-1);
    EXPECT_EQ(load(*shell), kUnreadable) << "never false, never the data answer";
    EXPECT_GE(m_disk.failedReads(), 3) << "asked again before giving up";
    EXPECT_TRUE(loggedStarting(*shell, "SAVE READ FAILED: slot: "));

    // The game believes it starts from nothing; its save would replace level 5.
    m_disk.stopFailing();
    shell->harness->clearLog();
    save(*shell, R"({"level":1})");
    EXPECT_TRUE(loggedStarting(*shell, "SAVEDATA REFUSED: slot: "));
    EXPECT_FALSE(logged(*shell, "SAVEDATA"));
    EXPECT_EQ(load(*shell), kLevel5) << "not cached as absent: read again from the database";

    // Read once, the key takes saves again.
    shell->harness->clearLog();
    save(*shell, R"({"level":6})");
    EXPECT_TRUE(logged(*shell, "SAVEDATA"));
    shell.reset();
    auto relaunched = launch();
    EXPECT_EQ(load(*relaunched), std::vector<std::string>{R"(vexaToGameReceiveSaveData({"level":6},cb))"});
}

TEST_F(SaveReadFaults, TheRefusalLastsUntilAReadSucceedsAndEndsWithTheLaunch)
{
    auto shell = launch();
    m_disk.failReads(-1);
    EXPECT_EQ(load(*shell), kUnreadable);
    save(*shell, R"({"level":1})");
    EXPECT_EQ(load(*shell), kUnreadable);
    save(*shell, R"({"level":2})");
    m_disk.stopFailing();
    shell.reset();

    auto relaunched = launch();
    EXPECT_EQ(load(*relaunched), kLevel5) << "both saves were refused";
}

TEST_F(SaveReadFaults, ADamagedDatabaseIsSalvagedAtTheLaunchAndTakesSavesAgain)
{
    {
        std::ofstream damage(m_data / "prefs.sqlite", std::ios::binary | std::ios::in | std::ios::out);
        damage.write("not a database!!", 16);
    }
    auto shell = launch();
    ASSERT_TRUE(loggedStarting(*shell, "PREFS SALVAGED: ")) << ::testing::PrintToString(shell->log());
    EXPECT_NE(shell->log().front().find("file is not a database: 0 records saved"), std::string::npos)
        << shell->log().front();
    EXPECT_EQ(load(*shell), std::vector<std::string>{"vexaToGameReceiveSaveData(false,cb)"});
    save(*shell, R"({"level":1})");
    EXPECT_TRUE(logged(*shell, "SAVEDATA"));
    EXPECT_EQ(load(*shell), std::vector<std::string>{R"(vexaToGameReceiveSaveData({"level":1},cb))"});
}

} // namespace
} // namespace vexa
