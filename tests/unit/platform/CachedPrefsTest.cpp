// The write-through cache answers repeated reads from memory and never shows a value
// the store did not take.
#include "CachedPrefs.h"

#include <gtest/gtest.h>

#include <map>

namespace vexa {
namespace {

// A store that counts its reads and fails writes on request.
class CountingStore final : public Prefs {
public:
    bool hasKey(const std::string& key) override { return getString(key).has_value(); }
    std::optional<std::string> getString(const std::string& key) override
    {
        ++reads;
        auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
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
        EXPECT_EQ(m_prefs->getString("saved"), "{\"lvl\":3}");
        EXPECT_EQ(m_prefs->getString("missing"), std::nullopt);
        EXPECT_FALSE(m_prefs->hasKey("missing"));
    }
    EXPECT_EQ(m_store->reads, 2);
}

TEST_F(CachedPrefsTest, WritesReachTheStoreAndThenTheCache)
{
    EXPECT_EQ(m_prefs->getString("k"), std::nullopt);
    ASSERT_TRUE(m_prefs->setString("k", "1").ok());
    EXPECT_EQ(m_store->values["k"], "1");
    EXPECT_EQ(m_prefs->getString("k"), "1");
    ASSERT_TRUE(m_prefs->deleteKey("k").ok());
    EXPECT_EQ(m_store->values.count("k"), 0u);
    EXPECT_EQ(m_prefs->getString("k"), std::nullopt);
    EXPECT_EQ(m_store->reads, 1);
}

TEST_F(CachedPrefsTest, AFailedWriteLeavesWhatTheStoreHolds)
{
    EXPECT_EQ(m_prefs->getString("saved"), "{\"lvl\":3}");
    m_store->failWrites = true;
    const Result<void> set = m_prefs->setString("saved", "{\"lvl\":4}");
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error(), "disk full");
    EXPECT_EQ(m_prefs->getString("saved"), "{\"lvl\":3}");
    EXPECT_FALSE(m_prefs->deleteKey("saved").ok());
    EXPECT_EQ(m_prefs->getString("saved"), "{\"lvl\":3}");
}

} // namespace
} // namespace vexa
