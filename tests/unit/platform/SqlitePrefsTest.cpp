// The SQLite preferences store: basic operations, and durability against a killed process.
#include "SqlitePrefs.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace vexa {
namespace {

namespace fs = std::filesystem;

class SqlitePrefsTest : public testing::Test {
protected:

    std::string databasePath() const { return (m_dir / "sub" / "folder" / "prefs.db").string(); }

    std::unique_ptr<SqlitePrefs> openStore()
    {
        auto opened = SqlitePrefs::open(databasePath());
        EXPECT_TRUE(opened.ok()) << opened.error();
        return opened.ok() ? std::move(*opened) : nullptr;
    }

    test::TempFolder m_temp;
    fs::path m_dir{m_temp.path()};
};

std::string pragma(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return result;
}

TEST_F(SqlitePrefsTest, SetGetHasDeleteAndOverwrite)
{
    auto prefs = openStore();
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(fs::exists(databasePath())); // its folders were created

    EXPECT_FALSE(prefs->hasKey("slot").value());
    EXPECT_FALSE(prefs->getString("slot").value().has_value());

    ASSERT_TRUE(prefs->setString("slot", "first").ok());
    EXPECT_TRUE(prefs->hasKey("slot").value());
    EXPECT_EQ(prefs->getString("slot").value(), std::optional<std::string>("first"));
    EXPECT_FALSE(prefs->hasKey("Slot").value()); // keys are case-sensitive

    ASSERT_TRUE(prefs->setString("slot", "second").ok());
    EXPECT_EQ(prefs->getString("slot").value(), std::optional<std::string>("second"));

    // Values are stored byte for byte: record text with quotes, an embedded NUL, an empty value.
    const std::string record = R"({"gamename":"k","gamedata":["{"a":"x,y"}"]})";
    const std::string withNul("a\0b", 3);
    ASSERT_TRUE(prefs->setString("record", record).ok());
    ASSERT_TRUE(prefs->setString("nul", withNul).ok());
    ASSERT_TRUE(prefs->setString("", "").ok());
    EXPECT_EQ(prefs->getString("record").value(), std::optional<std::string>(record));
    EXPECT_EQ(prefs->getString("nul").value(), std::optional<std::string>(withNul));
    EXPECT_EQ(prefs->getString("").value(), std::optional<std::string>(""));

    ASSERT_TRUE(prefs->deleteKey("slot").ok());
    EXPECT_FALSE(prefs->hasKey("slot").value());
    EXPECT_FALSE(prefs->getString("slot").value().has_value());
    EXPECT_TRUE(prefs->deleteKey("never-there").ok());

    prefs.reset();
    auto reopened = openStore();
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->hasKey("slot").value());
    EXPECT_EQ(reopened->getString("record").value(), std::optional<std::string>(record));
    EXPECT_EQ(pragma(reopened->connection(), "PRAGMA journal_mode"), "wal");
}

TEST_F(SqlitePrefsTest, OpenReportsWhyItFailed)
{
    const fs::path file = m_dir / "plain-file";
    std::ofstream(file) << "not a folder";
    const auto underFile = SqlitePrefs::open((file / "prefs.db").string());
    ASSERT_FALSE(underFile.ok());
    EXPECT_NE(underFile.error().find("cannot create folder"), std::string::npos) << underFile.error();
}

// The child writes in a loop and reports each key and value whose setString has returned; the
// parent kills it with SIGKILL, without warning, at some point in that loop.
struct Report {
    uint32_t key;
    uint32_t value;
};

constexpr uint32_t kKeys = 37;

std::string keyName(uint32_t key)
{
    return "slot" + std::to_string(key);
}

// Long enough that a kill often lands while SQLite is writing a page.
std::string valueText(uint32_t value)
{
    return std::to_string(value) + ":" + std::string(700 + value % 300, static_cast<char>('a' + value % 26));
}

[[noreturn]] void writeUntilKilled(const std::string& path, int reportFd)
{
    auto opened = SqlitePrefs::open(path);
    if (!opened.ok())
        _exit(2);
    for (uint32_t value = 1; value < 10'000'000; ++value) {
        const uint32_t key = value % kKeys;
        if (!(*opened)->setString(keyName(key), valueText(value)).ok())
            _exit(3);
        const Report report{key, value};
        if (write(reportFd, &report, sizeof report) != static_cast<ssize_t>(sizeof report))
            _exit(4);
    }
    _exit(0);
}

TEST_F(SqlitePrefsTest, EveryReturnedSetSurvivesSigkillOfTheWriter)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string path = databasePath();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        writeUntilKilled(path, fds[1]);
    }
    close(fds[1]);

    // Reports are 8 bytes, below PIPE_BUF, so each write arrives whole.
    std::map<uint32_t, uint32_t> lastValue;
    size_t reports = 0;
    auto take = [&](const Report& r) {
        lastValue[r.key] = r.value;
        ++reports;
    };
    constexpr size_t kReportsBeforeKill = 1500;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Report report{};
    while (reports < kReportsBeforeKill) {
        pollfd pfd{fds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            break;
        if (read(fds[0], &report, sizeof report) != static_cast<ssize_t>(sizeof report))
            break;
        take(report);
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_GE(reports, kReportsBeforeKill) << "the writer stopped early, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // Reports still in the pipe were written after their set returned: they count too.
    while (read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report))
        take(report);
    close(fds[0]);

    auto prefs = openStore();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(pragma(prefs->connection(), "PRAGMA integrity_check"), "ok");
    // The writer is killed either between two sets or between a set and its report, so a key
    // holds its last reported value, or the one value that was committed but not reported.
    uint32_t lastReported = 0;
    for (const auto& [key, value] : lastValue)
        lastReported = std::max(lastReported, value);
    for (const auto& [key, value] : lastValue) {
        const auto stored = prefs->getString(keyName(key)).value();
        ASSERT_TRUE(stored.has_value()) << keyName(key);
        if (*stored != valueText(value)) {
            EXPECT_EQ(*stored, valueText(lastReported + 1)) << keyName(key) << " lost value " << value;
        }
    }
}

} // namespace
} // namespace vexa
