#include "CachedPrefs.h"

namespace vexa {

namespace {

std::size_t bytesOf(const std::string& key, const std::optional<std::string>& value)
{
    return key.size() + (value ? value->size() : 0);
}

} // namespace

void CachedPrefs::keep(const std::string& key, std::optional<std::string> value)
{
    forget(key);
    const std::size_t bytes = bytesOf(key, value);
    if (bytes > kBudgetBytes / 4)
        return;
    // Any entries make room: a cache of saves is read once at a level's start, so which
    // go matters little, and a value read again is one query away.
    while (m_keptBytes + bytes > kBudgetBytes && !m_values.empty())
        forget(m_values.begin()->first);
    m_keptBytes += bytes;
    m_values.emplace(key, std::move(value));
}

void CachedPrefs::forget(const std::string& key)
{
    if (auto found = m_values.find(key); found != m_values.end()) {
        m_keptBytes -= bytesOf(found->first, found->second);
        m_values.erase(found);
    }
}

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
        keep(key, *value);
    return value;
}

Result<void> CachedPrefs::setString(const std::string& key, const std::string& value)
{
    Result<void> stored = m_store->setString(key, value);
    if (stored.ok())
        keep(key, value);
    else
        forget(key); // the store's state is not known: ask it next time
    return stored;
}

Result<void> CachedPrefs::deleteKey(const std::string& key)
{
    Result<void> deleted = m_store->deleteKey(key);
    if (deleted.ok())
        keep(key, std::nullopt);
    else
        forget(key);
    return deleted;
}

} // namespace vexa
