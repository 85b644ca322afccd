#include "SqlitePrefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace vexa {

namespace {

// A store shared with another process or connection may be locked for a moment; wait this long
// before a write gives up with "database is locked".
constexpr int kBusyTimeoutMs = 5000;

Error sqliteError(sqlite3* db, const std::string& what)
{
    return Error{what + ": " + (db ? sqlite3_errmsg(db) : "out of memory")};
}

Result<void> execute(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Error error{std::string("cannot run \"") + sql + "\": " + (message ? message : sqlite3_errmsg(db))};
        sqlite3_free(message);
        return error;
    }
    return success();
}

// Resets on scope exit, so that a statement never keeps a read transaction open between calls.
class Bound {
public:
    explicit Bound(sqlite3_stmt* statement) : m_statement(statement) {}
    ~Bound()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;

    // Not copied: the binding is cleared on scope exit, before the caller's string can go.
    bool bindText(int index, const std::string& text)
    {
        return sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC)
               == SQLITE_OK;
    }
    int step() { return sqlite3_step(m_statement); }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement;
};

} // namespace

struct SqlitePrefs::Statements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* exists = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;

    ~Statements()
    {
        sqlite3_finalize(select);
        sqlite3_finalize(exists);
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
    }
};

SqlitePrefs::SqlitePrefs(sqlite3* db) : m_db(db), m_statements(std::make_unique<Statements>()) {}

SqlitePrefs::~SqlitePrefs()
{
    // Statements first: a connection with unfinalized statements does not close.
    m_statements.reset();
    sqlite3_close(m_db);
}

Result<std::unique_ptr<SqlitePrefs>> SqlitePrefs::open(const std::string& databasePath)
{
    if (databasePath.empty())
        return Error{"cannot open preferences: empty database path"};
    if (databasePath != ":memory:") {
        const auto parent = std::filesystem::path(databasePath).parent_path();
        std::error_code ec;
        if (!parent.empty())
            std::filesystem::create_directories(parent, ec);
        if (ec)
            return Error{"cannot create folder " + parent.string() + " for preferences: " + ec.message()};
    }

    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(databasePath.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        Error error = sqliteError(db, "cannot open preferences " + databasePath);
        sqlite3_close(db);
        return error;
    }
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(db));
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);

    // Durability: in WAL mode a commit appends the transaction to the log with write() before
    // it returns; with synchronous=NORMAL the log is fsynced only at checkpoints. The data is
    // then in the operating system's cache, so a crash or SIGKILL of this process loses
    // nothing once setString has returned. A power loss or kernel crash may lose the last
    // transactions (never corrupt the file); that is outside the contract of Prefs and would
    // cost an fsync per save (synchronous=FULL).
    if (auto r = execute(db, "PRAGMA journal_mode=WAL"); !r)
        return Error{r.error()};
    if (auto r = execute(db, "PRAGMA synchronous=NORMAL"); !r)
        return Error{r.error()};
    if (auto r = execute(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value TEXT NOT NULL)"); !r)
        return Error{r.error()};

    struct Prepared {
        sqlite3_stmt** statement;
        const char* sql;
    };
    Statements& s = *prefs->m_statements;
    const Prepared prepared[] = {
        {&s.select, "SELECT value FROM prefs WHERE key = ?1"},
        {&s.exists, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&s.upsert, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&s.remove, "DELETE FROM prefs WHERE key = ?1"},
    };
    for (const auto& p : prepared) {
        if (sqlite3_prepare_v3(db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.statement, nullptr) != SQLITE_OK)
            return sqliteError(db, std::string("cannot prepare \"") + p.sql + "\"");
    }
    return prefs;
}

Result<bool> SqlitePrefs::hasKey(const std::string& key)
{
    Bound statement(m_statements->exists);
    if (!statement.bindText(1, key))
        return sqliteError(m_db, "cannot read preference " + key);
    switch (statement.step()) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        return sqliteError(m_db, "cannot read preference " + key);
    }
}

Result<std::optional<std::string>> SqlitePrefs::getString(const std::string& key)
{
    Bound statement(m_statements->select);
    if (!statement.bindText(1, key))
        return sqliteError(m_db, "cannot read preference " + key);
    const int stepped = statement.step();
    if (stepped == SQLITE_DONE)
        return std::optional<std::string>();
    if (stepped != SQLITE_ROW)
        return sqliteError(m_db, "cannot read preference " + key);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    if (!text && sqlite3_errcode(m_db) == SQLITE_NOMEM)
        return sqliteError(m_db, "cannot read preference " + key);
    const int size = sqlite3_column_bytes(statement.get(), 0);
    return std::optional<std::string>(std::in_place, text ? text : "", static_cast<size_t>(size));
}

Result<void> SqlitePrefs::setString(const std::string& key, const std::string& value)
{
    // One statement outside an explicit transaction is its own transaction: it has been
    // committed when step returns SQLITE_DONE.
    Bound statement(m_statements->upsert);
    if (!statement.bindText(1, key) || !statement.bindText(2, value))
        return sqliteError(m_db, "cannot store preference " + key);
    if (statement.step() != SQLITE_DONE)
        return sqliteError(m_db, "cannot store preference " + key);
    return success();
}

Result<void> SqlitePrefs::deleteKey(const std::string& key)
{
    Bound statement(m_statements->remove);
    if (!statement.bindText(1, key))
        return sqliteError(m_db, "cannot delete preference " + key);
    if (statement.step() != SQLITE_DONE)
        return sqliteError(m_db, "cannot delete preference " + key);
    return success();
}

} // namespace vexa
