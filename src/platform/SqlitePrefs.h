#pragma once
// Prefs on SQLite: one row per key, WAL journal, synchronous NORMAL.
#include "Prefs.h"

#include <memory>
#include <string>

struct sqlite3;

namespace vexa {

class SqlitePrefs final : public Prefs {
public:
    static Result<std::unique_ptr<SqlitePrefs>> open(const std::string& databasePath);
    ~SqlitePrefs() override;

    Result<bool> hasKey(const std::string& key) override;
    Result<std::optional<std::string>> getString(const std::string& key) override;
    Result<void> setString(const std::string& key, const std::string& value) override;
    Result<void> deleteKey(const std::string& key) override;

    // The open connection, shared with other local stores of the same database.
    sqlite3* connection() const { return m_db; }

private:
    explicit SqlitePrefs(sqlite3* db);
    struct Statements;
    sqlite3* m_db = nullptr;
    std::unique_ptr<Statements> m_statements;
};

} // namespace vexa
