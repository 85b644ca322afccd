#pragma once
// A write-through cache in front of the preferences store. Reads of a key after the
// first are answered from memory; a write goes to the store first and reaches the
// cache only once the store has taken it, so a value read here is always one the
// store holds durably. A failed read is passed on and not kept: the next read asks the
// store again. Sound only while every write to the store comes through here,
// as with a database this process holds exclusively (the Qt platform holds its own so).
#include "Prefs.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vexa {

class CachedPrefs final : public Prefs {
public:
    explicit CachedPrefs(std::unique_ptr<Prefs> store) : m_store(std::move(store)) {}

    Result<bool> hasKey(const std::string& key) override;
    Result<std::optional<std::string>> getString(const std::string& key) override;
    Result<void> setString(const std::string& key, const std::string& value) override;
    Result<void> deleteKey(const std::string& key) override;

    Prefs& store() { return *m_store; }

private:
    std::unique_ptr<Prefs> m_store;
    // nullopt: known to be absent.
    std::map<std::string, std::optional<std::string>, std::less<>> m_values;
};

} // namespace vexa
