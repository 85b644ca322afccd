#include "CachedPrefs.h"

namespace vexa {

Result<bool> CachedPrefs::hasKey(const std::string& key)
{
    auto value = getString(key);
    if (!value)
        return Error{value.error()};
    return value->has_value();
}

Result<std::optional<std::string>> CachedPrefs::getString(const std::string& key)
{
    if (auto found = m_values.find(key); found != m_values.end())
        return found->second;
    auto value = m_store->getString(key);
    if (value)
        m_values.emplace(key, *value);
    return value;
}

Result<void> CachedPrefs::setString(const std::string& key, const std::string& value)
{
    Result<void> stored = m_store->setString(key, value);
    if (stored.ok())
        m_values.insert_or_assign(key, value);
    else
        m_values.erase(key); // the store's state is not known: ask it next time
    return stored;
}

Result<void> CachedPrefs::deleteKey(const std::string& key)
{
    Result<void> deleted = m_store->deleteKey(key);
    if (deleted.ok())
        m_values.insert_or_assign(key, std::nullopt);
    else
        m_values.erase(key);
    return deleted;
}

} // namespace vexa
