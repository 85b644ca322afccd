#pragma once
// Stands in when the database cannot be opened: every read and write reports the
// reason, as the real store would on a broken disk.
#include "Prefs.h"

#include <string>
#include <utility>

namespace vexa {

class UnavailablePrefs final : public Prefs {
public:
    explicit UnavailablePrefs(std::string reason) : m_reason(std::move(reason)) {}
    Result<bool> hasKey(const std::string&) override { return Error{m_reason}; }
    Result<std::optional<std::string>> getString(const std::string&) override { return Error{m_reason}; }
    Result<void> setString(const std::string&, const std::string&) override { return Error{m_reason}; }
    Result<void> deleteKey(const std::string&) override { return Error{m_reason}; }

private:
    std::string m_reason;
};

} // namespace vexa
