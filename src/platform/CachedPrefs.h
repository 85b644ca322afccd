#pragma once
// A write-through cache in front of the preferences store. Reads of a key after the
// first are answered from memory; a write goes to the store first and reaches the
// cache only once the store has taken it, so a value read here is always one the
// store holds durably. A failed read is passed on and not kept: the next read asks the
// store again. Sound only while every write to the store comes through here,
// as with a database this process holds exclusively (the Qt platform holds its own so).
// What it keeps is bounded (kBudgetBytes), not what the page ever saved: a value over a
// quarter of the budget is not kept at all, and the others make room for a new one.
#include "Prefs.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vexa {

class CachedPrefs final : public Prefs {
public:
    static constexpr std::size_t kBudgetBytes = 8 * 1024 * 1024;

    explicit CachedPrefs(std::unique_ptr<Prefs> store) : m_store(std::move(store)) {}

    Result<bool> hasKey(const std::string& key) override;
    Result<std::optional<std::string>> getString(const std::string& key) override;
    Result<void> setString(const std::string& key, const std::string& value) override;
    Result<void> deleteKey(const std::string& key) override;

    Prefs& store() { return *m_store; }
    // Bytes of keys and values kept.
    std::size_t keptBytes() const { return m_keptBytes; }

private:
    void keep(const std::string& key, std::optional<std::string> value);
    void forget(const std::string& key);

    std::unique_ptr<Prefs> m_store;
    std::size_t m_keptBytes = 0;
    // nullopt: known to be absent.
    std::map<std::string, std::optional<std::string>, std::less<>> m_values;
};

} // namespace vexa
