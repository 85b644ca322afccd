#include "SqlitePrefs.h"

#include <sqlite3.h>

#include "DatabaseSalvage.h"

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>
#include <vector>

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

constexpr std::chrono::milliseconds kOpenRetryPauses[] = {std::chrono::milliseconds(50),
                                                          std::chrono::milliseconds(200)};

// What SQLite answers for a damaged file, or a path that is no file at all (a folder).
bool isDamaged(const std::string& databasePath, int code)
{
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return true;
    case SQLITE_CANTOPEN: {
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(databasePath, ec);
        return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
    }
    default:
        return false;
    }
}

// Local date and time for a file name: 20261225-170400.
std::string fileStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Walks every table's and index's b-tree (not the values' overflow pages, which would
// read the whole file): a damaged page there fails, and an index that does not count
// its table's rows shows a page lost. Cheap beside the values: tens of bytes a row.
Result<void> walkTables(sqlite3* db)
{
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name FROM sqlite_master WHERE type IN ('table', 'index')", -1,
                           &list, nullptr) != SQLITE_OK)
        return sqliteError(db, "cannot read the database's schema");
    std::vector<std::array<std::string, 3>> entries;
    int stepped;
    while ((stepped = sqlite3_step(list)) == SQLITE_ROW) {
        std::array<std::string, 3> entry;
        for (int c = 0; c < 3; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list, c));
            entry[c] = text ? text : "";
        }
        entries.push_back(std::move(entry));
    }
    sqlite3_finalize(list);
    if (stepped != SQLITE_DONE)
        return sqliteError(db, "cannot read the database's schema");

    auto quoted = [](const std::string& name) {
        std::string out = "\"";
        for (char c : name)
            out += c == '"' ? std::string("\"\"") : std::string(1, c);
        return out + "\"";
    };
    std::map<std::string, long long> tableRows;
    for (const auto& [type, name, table] : entries) {
        const std::string sql = type == "table"
                                    ? "SELECT count(*) FROM " + quoted(name) + " NOT INDEXED"
                                    : "SELECT count(*) FROM (SELECT 1 FROM " + quoted(table) + " INDEXED BY " +
                                          quoted(name) + ")";
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr) != SQLITE_OK) {
            const bool damaged = (sqlite3_errcode(db) & 0xff) == SQLITE_CORRUPT;
            sqlite3_finalize(count);
            if (damaged)
                return sqliteError(db, "cannot read " + name);
            continue; // an index this query cannot use: nothing learnt
        }
        const int counted = sqlite3_step(count);
        const long long rows = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        if (counted != SQLITE_ROW)
            return sqliteError(db, "cannot read " + name);
        if (type == "table")
            tableRows[name] = rows;
        else if (auto found = tableRows.find(table); found != tableRows.end() && found->second != rows)
            return Error{"database disk image is malformed: the index " + name + " counts " + std::to_string(rows) +
                         " rows of " + std::to_string(found->second)};
    }
    return success();
}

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

    int code = SQLITE_OK;
    auto opened = openOnce(databasePath, code);
    // A failure that is not damage may pass (a disk that stalls, a file locked a moment).
    for (auto pause : kOpenRetryPauses) {
        if (opened || isDamaged(databasePath, code))
            break;
        std::this_thread::sleep_for(pause);
        opened = openOnce(databasePath, code);
    }
    if (opened || !isDamaged(databasePath, code))
        return opened;

    // Damaged: kept as it is, aside, and what can be read goes on in a fresh database, so
    // that saves work again from this launch on.
    const std::string damage = opened.error();
    auto salvaged = DatabaseSalvage::salvage(databasePath, fileStamp());
    if (!salvaged)
        return Error{damage + "; " + salvaged.error()};
    opened = openOnce(databasePath, code);
    if (opened)
        (*opened)->m_salvageReport = "PREFS SALVAGED: " + damage + ": " + salvaged->summary();
    return opened;
}

Result<std::unique_ptr<SqlitePrefs>> SqlitePrefs::openOnce(const std::string& databasePath, int& code)
{
    code = SQLITE_OK;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(databasePath.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        code = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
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
    auto failed = [&](const std::string& error) {
        code = sqlite3_errcode(db);
        return Error{error};
    };
    if (auto r = execute(db, "PRAGMA journal_mode=WAL"); !r)
        return failed(r.error());
    if (auto r = execute(db, "PRAGMA synchronous=NORMAL"); !r)
        return failed(r.error());
    if (auto r = execute(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value TEXT NOT NULL)"); !r)
        return failed(r.error());
    if (auto r = walkTables(db); !r) {
        code = SQLITE_CORRUPT;
        return Error{r.error()};
    }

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
            return failed(sqliteError(db, std::string("cannot prepare \"") + p.sql + "\"").message);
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
