// Plain file operations on the writable storage.
#include "FileSystem.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vexa {
namespace {

namespace fs = std::filesystem;

class LocalFileSystemTest : public testing::Test {
protected:
    std::string at(const char* relative) const { return (m_dir / relative).string(); }

    test::TempFolder m_temp;
    fs::path m_dir{m_temp.path()};
    LocalFileSystem m_files;
};

TEST_F(LocalFileSystemTest, WritesReplacesAndReadsBytesExactly)
{
    ASSERT_TRUE(m_files.createDirectories(at("js/lib")).ok());
    ASSERT_TRUE(m_files.createDirectories(at("js/lib")).ok()); // already there is fine
    const std::string binary("\x89PNG\r\n\x1a\n\0\0\xff", 11);
    ASSERT_TRUE(m_files.writeAll(at("js/lib/a.bin"), "a much longer first version").ok());
    ASSERT_TRUE(m_files.writeAll(at("js/lib/a.bin"), binary).ok());
    EXPECT_EQ(m_files.readAll(at("js/lib/a.bin")).value(), binary);

    ASSERT_TRUE(m_files.writeAll(at("empty.txt"), "").ok());
    const auto empty = m_files.readAll(at("empty.txt"));
    ASSERT_TRUE(empty.ok()) << empty.error();
    EXPECT_EQ(empty.value(), "");
}

// A /proc file says its size is 0; its text must still be read to its end.
TEST_F(LocalFileSystemTest, AFileWithoutASizeIsReadToItsEnd)
{
    const auto status = m_files.readAll("/proc/self/status");
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_TRUE(status->starts_with("Name:")) << *status;
    EXPECT_NE(status->find("\nPid:"), std::string::npos);
}

template <class T>
std::string errorOf(const Result<T>& result)
{
    return result.ok() ? "(succeeded)" : result.error();
}

TEST_F(LocalFileSystemTest, FailuresSayWhichPathAndWhy)
{
    ASSERT_TRUE(m_files.createDirectories(at("folder")).ok());
    ASSERT_TRUE(m_files.writeAll(at("file"), "x").ok());
    const struct {
        const char* name;
        std::string error;
        const char* mentions;
    } cases[] = {
        {"missing file", errorOf(m_files.readAll(at("missing"))), "No such file"},
        {"folder read as a file", errorOf(m_files.readAll(at("folder"))), "is a folder"},
        {"write into a missing folder", errorOf(m_files.writeAll(at("nope/x"), "x")), "nope/x"},
        {"write over a folder", errorOf(m_files.writeAll(at("folder"), "x")), "Is a directory"},
        {"folder under a file", errorOf(m_files.createDirectories(at("file/sub"))), "file/sub"},
    };
    for (const auto& c : cases)
        EXPECT_NE(c.error.find(c.mentions), std::string::npos) << c.name << ": " << c.error;
}

} // namespace
} // namespace vexa
