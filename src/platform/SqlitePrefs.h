#pragma once
// Prefs on SQLite: one row per key, WAL journal, synchronous NORMAL. Opening tries a
// failing database again a few times; a damaged one is set aside and what it holds
// that can be read is carried into a fresh one (DatabaseSalvage).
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
    // The log line of a salvage done while opening ("PREFS SALVAGED: ..."); empty when none was.
    const std::string& salvageReport() const { return m_salvageReport; }

private:
    explicit SqlitePrefs(sqlite3* db);
    // code: SQLite's result code of the failure.
    static Result<std::unique_ptr<SqlitePrefs>> openOnce(const std::string& databasePath, int& code);
    struct Statements;
    sqlite3* m_db = nullptr;
    std::unique_ptr<Statements> m_statements;
    std::string m_salvageReport;
};

} // namespace vexa
