// The write-through cache answers repeated reads from memory and never shows a value
// the store did not take.
#include "CachedPrefs.h"
#include "FailingReadsVfs.h"
#include "SqlitePrefs.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace vexa {
namespace {

// A store that counts its reads and fails reads or writes on request.
class CountingStore final : public Prefs {
public:
    Result<bool> hasKey(const std::string& key) override
    {
        auto value = getString(key);
        if (!value)
            return Error{value.error()};
        return value->has_value();
    }
    Result<std::optional<std::string>> getString(const std::string& key) override
    {
        ++reads;
        if (failReads)
            return Error{"disk I/O error"};
        auto found = values.find(key);
        return found == values.end() ? std::optional<std::string>() : std::optional<std::string>(found->second);
    }
    Result<void> setString(const std::string& key, const std::string& value) override
    {
        if (failWrites)
            return Error{"disk full"};
        values[key] = value;
        return success();
    }
    Result<void> deleteKey(const std::string& key) override
    {
        if (failWrites)
            return Error{"disk full"};
        values.erase(key);
        return success();
    }

    std::map<std::string, std::string> values;
    int reads = 0;
    bool failReads = false;
    bool failWrites = false;
};

class CachedPrefsTest : public testing::Test {
protected:
    CachedPrefsTest()
    {
        auto store = std::make_unique<CountingStore>();
        m_store = store.get();
        m_store->values["saved"] = "{\"lvl\":3}";
        m_prefs = std::make_unique<CachedPrefs>(std::move(store));
    }
    CountingStore* m_store; // owned by m_prefs
    std::unique_ptr<CachedPrefs> m_prefs;
};

TEST_F(CachedPrefsTest, ReadsAKeyFromTheStoreOnceAbsentKeysIncluded)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_prefs->getString("saved").value(), "{\"lvl\":3}");
        EXPECT_EQ(m_prefs->getString("missing").value(), std::nullopt);
        EXPECT_FALSE(m_prefs->hasKey("missing").value());
    }
    EXPECT_EQ(m_store->reads, 2);
}

TEST_F(CachedPrefsTest, WritesReachTheStoreAndThenTheCache)
{
    EXPECT_EQ(m_prefs->getString("k").value(), std::nullopt);
    ASSERT_TRUE(m_prefs->setString("k", "1").ok());
    EXPECT_EQ(m_store->values["k"], "1");
    EXPECT_EQ(m_prefs->getString("k").value(), "1");
    ASSERT_TRUE(m_prefs->deleteKey("k").ok());
    EXPECT_EQ(m_store->values.count("k"), 0u);
    EXPECT_EQ(m_prefs->getString("k").value(), std::nullopt);
    EXPECT_EQ(m_store->reads, 1);
}

TEST_F(CachedPrefsTest, AFailedWriteLeavesWhatTheStoreHolds)
{
    EXPECT_EQ(m_prefs->getString("saved").value(), "{\"lvl\":3}");
    m_store->failWrites = true;
    const Result<void> set = m_prefs->setString("saved", "{\"lvl\":4}");
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error(), "disk full");
    EXPECT_EQ(m_prefs->getString("saved").value(), "{\"lvl\":3}");
    EXPECT_FALSE(m_prefs->deleteKey("saved").ok());
    EXPECT_EQ(m_prefs->getString("saved").value(), "{\"lvl\":3}");
}

TEST_F(CachedPrefsTest, AFailedReadIsPassedOnAndNotKept)
{
    m_store->failReads = true;
    for (int i = 0; i < 2; ++i) {
        const auto read = m_prefs->getString("saved");
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), "disk I/O error");
        EXPECT_FALSE(m_prefs->hasKey("saved").ok());
    }
    m_store->failReads = false;
    EXPECT_EQ(m_prefs->getString("saved").value(), "{\"lvl\":3}");
    EXPECT_EQ(m_store->reads, 5);
}

TEST_F(CachedPrefsTest, KeepsNoMoreThanItsBudgetHoweverMuchIsSaved)
{
    const std::string big(CachedPrefs::kBudgetBytes / 8, 'b');
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(m_prefs->setString("save" + std::to_string(i), big).ok());
    EXPECT_LE(m_prefs->keptBytes(), CachedPrefs::kBudgetBytes);
    const std::string huge(CachedPrefs::kBudgetBytes, 'h');
    ASSERT_TRUE(m_prefs->setString("huge", huge).ok());
    EXPECT_LE(m_prefs->keptBytes(), CachedPrefs::kBudgetBytes);
    const int reads = m_store->reads;
    EXPECT_EQ(m_prefs->getString("huge").value(), huge) << "not kept: read from the store";
    EXPECT_EQ(m_prefs->getString("save0").value(), big);
    EXPECT_EQ(m_prefs->getString("save59").value(), big);
    EXPECT_GT(m_store->reads, reads);
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(m_prefs->deleteKey("save" + std::to_string(i)).ok());
    EXPECT_LE(m_prefs->keptBytes(), 60 * 8u) << "only the keys known absent";
}

// The cache the Qt platform uses, on the real database whose reads fail at the disk.
TEST(CachedPrefsOnSqlite, AReadThatFailsOnTheDiskIsNeverAnsweredAsAbsent)
{
    test::FailingReadsVfs disk;
    test::TempFolder folder;
    const std::string database = folder / "prefs.sqlite";
    {
        auto store = SqlitePrefs::open(database);
        ASSERT_TRUE(store.ok()) << store.error();
        // Spills into pages of its own, which opening the store does not read.
        ASSERT_TRUE((*store)->setString("saved", std::string(20000, '5')).ok());
    }
    auto store = SqlitePrefs::open(database);
    ASSERT_TRUE(store.ok()) << store.error();
    CachedPrefs prefs(std::move(*store));
    disk.failReads(-1);
    for (int i = 0; i < 2; ++i) {
        const auto read = prefs.getString("saved");
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.error().find("disk I/O error"), std::string::npos) << read.error();
    }
    EXPECT_GE(disk.failedReads(), 2);
    disk.stopFailing();
    EXPECT_EQ(prefs.getString("saved").value(), std::string(20000, '5'));
}

} // namespace
} // namespace vexa
