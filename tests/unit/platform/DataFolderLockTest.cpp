// One shell per data folder: the lock is refused at once while held, and freed however its holder ends.
#include "DataFolderLock.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace vexa {
namespace {

using State = DataFolderLock::State;

TEST(DataFolderLock, ASecondHolderIsRefusedUntilTheFirstLetsGo)
{
    test::TempFolder data;
    auto first = std::make_unique<DataFolderLock>(data.path());
    EXPECT_EQ(first->state(), State::Held);
    EXPECT_EQ(DataFolderLock(data.path()).state(), State::InUse);
    first.reset();
    EXPECT_EQ(DataFolderLock(data.path()).state(), State::Held);
}

TEST(DataFolderLock, AKilledHolderLeavesTheFolderFree)
{
    test::TempFolder data;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const DataFolderLock held(data.path());
        const char byte = held.state() == State::Held ? 'y' : 'n';
        [[maybe_unused]] ssize_t written = write(ready[1], &byte, 1);
        for (;;)
            pause();
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_EQ(DataFolderLock(data.path()).state(), State::InUse);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(DataFolderLock(data.path()).state(), State::Held);
    close(ready[0]);
    close(ready[1]);
}

TEST(DataFolderLock, AFolderThatCannotHoldTheLockSaysWhy)
{
    test::TempFolder parent;
    parent.write("data", "a file, not a folder");
    const DataFolderLock lock(parent / "data");
    EXPECT_EQ(lock.state(), State::Unavailable);
    EXPECT_NE(lock.error().find(parent / "data"), std::string::npos) << lock.error();
}

// What a cut copy or a careless script may leave where the lock file goes.
struct StrayEntry {
    const char* name;
    void (*make)(const std::string& path);
    State expected;
};

void PrintTo(const StrayEntry& c, std::ostream* os)
{
    *os << c.name;
}

class DataFolderLockStray : public ::testing::TestWithParam<StrayEntry> {};

TEST_P(DataFolderLockStray, IsReplacedWhenOursAndNeverLetsTwoShellsIn)
{
    test::TempFolder data;
    const std::string path = data / DataFolderLock::kFileName;
    GetParam().make(path);
    auto first = std::make_unique<DataFolderLock>(data.path());
    EXPECT_EQ(first->state(), GetParam().expected) << first->error();
    if (first->state() == State::Held) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        EXPECT_EQ(DataFolderLock(data.path()).state(), State::InUse);
    } else {
        EXPECT_NE(first->error().find(path), std::string::npos) << first->error();
        EXPECT_TRUE(first->refused());
        EXPECT_TRUE(DataFolderLock(data.path()).refused()) << "a second one is refused too";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, DataFolderLockStray,
    ::testing::Values(
        StrayEntry{"DanglingLink", [](const std::string& p) { ASSERT_EQ(symlink("/nonexistent/vexa.lock", p.c_str()), 0); },
                   State::Held},
        StrayEntry{"LinkToAFile",
                   [](const std::string& p) {
                       const std::string target = p + ".target";
                       std::ofstream(target) << "x";
                       ASSERT_EQ(symlink(target.c_str(), p.c_str()), 0);
                   },
                   State::Held},
        StrayEntry{"EmptyFolder", [](const std::string& p) { std::filesystem::create_directory(p); }, State::Held},
        StrayEntry{"FolderWithFiles",
                   [](const std::string& p) {
                       std::filesystem::create_directory(p);
                       std::ofstream(p + "/kept") << "someone's";
                   },
                   State::Blocked}),
    [](const ::testing::TestParamInfo<StrayEntry>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vexa
