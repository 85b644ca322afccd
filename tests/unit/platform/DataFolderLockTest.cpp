// One shell per data folder: the lock is refused at once while held, and freed however its holder ends.
#include "DataFolderLock.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>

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

} // namespace
} // namespace vexa
