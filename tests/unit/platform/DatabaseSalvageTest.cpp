// Damaged preferences databases, made by cutting and overwriting a real file: each is set
// aside, what can be read is carried into a fresh database that takes saves again, and
// the log line says how many records were saved and lost.
#include "SqlitePrefs.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <string>

namespace vexa {
namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 300;
constexpr std::size_t kPage = 4096;

std::string keyOf(int i)
{
    return "slot" + std::to_string(i);
}
// Every tenth value spills over several pages, as a big save does.
std::string valueOf(int i)
{
    return "{\"level\":" + std::to_string(i) + ",\"pad\":\"" + std::string(i % 10 == 0 ? 9000 : 40, 'a' + i % 26) +
           "\"}";
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void writeAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Damage {
    const char* name;
    std::function<void(std::string& bytes)> apply;
    int atLeastSaved; // what any sound salvage keeps of this damage
};

void PrintTo(const Damage& d, std::ostream* os)
{
    *os << d.name;
}

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

class DamagedDatabase : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override
    {
        auto prefs = SqlitePrefs::open(m_path.string());
        ASSERT_TRUE(prefs.ok()) << prefs.error();
        for (int i = 0; i < kRecords; ++i)
            ASSERT_TRUE((*prefs)->setString(keyOf(i), valueOf(i)).ok());
    }

    test::TempFolder m_folder;
    fs::path m_path = fs::path(m_folder.path()) / "prefs.sqlite";
};

TEST_P(DamagedDatabase, IsSetAsideAndItsReadableRecordsGoOnInAFreshOne)
{
    std::string bytes = readAll(m_path);
    ASSERT_GT(bytes.size(), 40 * kPage);
    ASSERT_FALSE(fs::exists(m_path.string() + "-wal")) << "the store was closed cleanly";
    GetParam().apply(bytes);
    writeAll(m_path, bytes);

    auto opened = SqlitePrefs::open(m_path.string());
    ASSERT_TRUE(opened.ok()) << opened.error();
    SqlitePrefs& prefs = **opened;

    const std::string report = prefs.salvageReport();
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(report, counts,
                                  std::regex("^PREFS SALVAGED: .+: ([0-9]+) records? saved, "
                                             "(([0-9]+)|at least ([0-9]+)|an unknown number) lost; "
                                             "the damaged database is kept as (.+)$")))
        << report;
    const int saved = std::stoi(counts[1]);
    const fs::path aside = counts[5].str();
    EXPECT_EQ(aside.parent_path(), m_path.parent_path());
    EXPECT_EQ(readAll(aside), bytes) << "the damaged copy is kept as it was found";

    // Every record in the fresh database is one that was saved, whole.
    int found = 0;
    for (int i = 0; i < kRecords; ++i) {
        auto value = prefs.getString(keyOf(i));
        ASSERT_TRUE(value.ok()) << value.error();
        if (value->has_value()) {
            EXPECT_EQ(**value, valueOf(i)) << keyOf(i);
            ++found;
        }
    }
    EXPECT_EQ(found, saved) << report;
    EXPECT_GE(saved, GetParam().atLeastSaved) << report;
    if (counts[3].matched) {
        EXPECT_EQ(saved + std::stoi(counts[3]), kRecords) << report;
    }
    if (counts[4].matched) {
        EXPECT_LE(saved + std::stoi(counts[4]), kRecords) << report;
    }

    // Saves work again, in this launch and the next, which finds nothing to salvage.
    ASSERT_TRUE(prefs.setString("after", "{\"level\":9}").ok());
    opened = Result<std::unique_ptr<SqlitePrefs>>(Error{"closed"});
    auto relaunched = SqlitePrefs::open(m_path.string());
    ASSERT_TRUE(relaunched.ok()) << relaunched.error();
    EXPECT_EQ((*relaunched)->salvageReport(), "");
    EXPECT_EQ((*relaunched)->getString("after").value(), "{\"level\":9}");
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedDatabase,
    ::testing::Values(
        Damage{"TruncatedInTheHeader", [](std::string& b) { b.resize(60); }, 0},
        Damage{"TruncatedToTheFirstPage", [](std::string& b) { b.resize(kPage); }, 0},
        Damage{"TruncatedToHalf", [](std::string& b) { b.resize(b.size() / 2 / kPage * kPage); }, 1},
        Damage{"TruncatedByOnePageAndAByte", [](std::string& b) { b.resize(b.size() - kPage - 1); }, kRecords / 2},
        Damage{"GarbledHeader", [](std::string& b) { b.replace(0, 16, "not a database!!"); }, 0},
        // The file's pages: 1 schema, 2 the table's root, 3 the keys' index, 10 a leaf of rows.
        Damage{"TableLeafOverwritten",
               [](std::string& b) { b.replace(9 * kPage, kPage, randomBytes(kPage, 7)); }, kRecords * 3 / 4},
        Damage{"IndexPageOverwritten",
               [](std::string& b) { b.replace(2 * kPage, kPage, randomBytes(kPage, 5)); }, kRecords},
        Damage{"RandomBytes", [](std::string& b) { b = randomBytes(b.size(), 11); }, 0}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(DamagedDatabasePath, AFolderWhereTheDatabaseGoesIsSetAside)
{
    test::TempFolder folder;
    const fs::path path = fs::path(folder.path()) / "prefs.sqlite";
    fs::create_directories(path / "inside");
    auto opened = SqlitePrefs::open(path.string());
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_NE((*opened)->salvageReport().find("0 records saved"), std::string::npos) << (*opened)->salvageReport();
    EXPECT_TRUE((*opened)->setString("k", "v").ok());
}

} // namespace
} // namespace vexa
