#include "DatabaseSalvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace vexa {

namespace fs = std::filesystem;

namespace {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

Statement prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    return Statement(statement);
}

std::string quoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

// A name beside the database that no file has yet.
fs::path asidePath(const fs::path& database, const std::string& stamp)
{
    const std::string base = database.string() + ".damaged-" + stamp;
    fs::path candidate = base;
    std::error_code error;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, error)); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

struct TableCopy {
    long long saved = 0;
    long long failedRows = 0; // rows reached whose values could not be read
    bool cutShort = false;    // the scan could not reach the table's end
};

class Salvager {
public:
    Salvager(sqlite3* damaged, sqlite3* fresh, DatabaseSalvage::Report& report)
        : m_damaged(damaged), m_fresh(fresh), m_report(report)
    {
    }

    void run()
    {
        std::vector<std::pair<std::string, std::string>> tables;
        {
            Statement schema = prepare(m_damaged, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                                                  "name NOT LIKE 'sqlite_%' AND sql IS NOT NULL");
            int stepped = schema ? sqlite3_step(schema.get()) : SQLITE_ERROR;
            for (; stepped == SQLITE_ROW; stepped = sqlite3_step(schema.get()))
                tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), 0)),
                                    reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), 1)));
            if (stepped != SQLITE_DONE)
                noteDamage(); // the list of tables itself is unreadable: their rows are unknown
        }
        sqlite3_exec(m_fresh, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& [name, sql] : tables) {
            if (sqlite3_exec(m_fresh, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                continue;
            const TableCopy copy = copyRows(name);
            const long long indexed = largestIndexCount(name);
            m_report.saved += copy.saved;
            m_report.lost += std::max(copy.failedRows, indexed - copy.saved);
            if (copy.cutShort)
                m_report.lostMayBeMore = true;
        }
        sqlite3_exec(m_fresh, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    void noteDamage() { m_report.lostMayBeMore = true; }

    // Row by row in rowid order. A row or a page that cannot be read is stepped over by
    // seeking ever further past the last good rowid, so the rows beyond a damaged page
    // are still found.
    TableCopy copyRows(const std::string& table)
    {
        TableCopy copy;
        Statement select = prepare(m_damaged, "SELECT rowid, * FROM " + quoted(table) + " WHERE rowid > ?1 ORDER BY rowid");
        if (!select) {
            noteDamage();
            copy.cutShort = true;
            return copy;
        }
        const int columns = sqlite3_column_count(select.get()) - 1;
        std::string insertSql = "INSERT INTO " + quoted(table) + " (rowid";
        for (int c = 0; c < columns; ++c)
            insertSql += ", " + quoted(sqlite3_column_name(select.get(), c + 1));
        insertSql += ") VALUES (?1";
        for (int c = 0; c < columns; ++c)
            insertSql += ", ?" + std::to_string(c + 2);
        insertSql += ")";
        Statement insert = prepare(m_fresh, insertSql);
        if (!insert) {
            copy.cutShort = true;
            return copy;
        }

        // SQLite gives new rows rowids from 1 on; these tables never set their own.
        sqlite3_int64 from = 0;
        for (;;) {
            bool got = false;
            sqlite3_int64 last = from;
            sqlite3_reset(select.get());
            sqlite3_bind_int64(select.get(), 1, from);
            int stepped;
            while ((stepped = sqlite3_step(select.get())) == SQLITE_ROW) {
                got = true;
                last = sqlite3_column_int64(select.get(), 0);
                if (copyRow(select.get(), insert.get(), columns))
                    ++copy.saved;
                else
                    ++copy.failedRows;
            }
            if (stepped == SQLITE_DONE)
                break;
            noteDamage();
            const std::optional<sqlite3_int64> beyond = firstReadableAfter(select.get(), got ? last : from);
            if (!beyond) {
                copy.cutShort = true;
                break;
            }
            from = *beyond;
        }
        return copy;
    }

    // Whether a scan from rowid `from` on reads its first step.
    static bool readsFrom(sqlite3_stmt* select, sqlite3_int64 from)
    {
        sqlite3_reset(select);
        sqlite3_bind_int64(select, 1, from);
        const int stepped = sqlite3_step(select);
        return stepped == SQLITE_ROW || stepped == SQLITE_DONE;
    }

    // Past a damaged stretch after rowid `base`: the nearest rowid from which the scan reads
    // again, found by seeking ever further on and then halving back, so that few readable
    // rows are stepped over with the damaged ones.
    static std::optional<sqlite3_int64> firstReadableAfter(sqlite3_stmt* select, sqlite3_int64 base)
    {
        const sqlite3_int64 room = std::numeric_limits<sqlite3_int64>::max() - base;
        sqlite3_int64 bad = 0;
        sqlite3_int64 good = 1;
        while (!readsFrom(select, base + good)) {
            bad = good;
            if (good > room / 2)
                return std::nullopt;
            good *= 2;
        }
        while (good - bad > 1) {
            const sqlite3_int64 middle = bad + (good - bad) / 2;
            (readsFrom(select, base + middle) ? good : bad) = middle;
        }
        return base + good;
    }

    bool copyRow(sqlite3_stmt* select, sqlite3_stmt* insert, int columns)
    {
        sqlite3_reset(insert);
        sqlite3_bind_int64(insert, 1, sqlite3_column_int64(select, 0));
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_bind_value(insert, c + 2, sqlite3_column_value(select, c + 1)) != SQLITE_OK)
                return false;
        }
        return sqlite3_step(insert) == SQLITE_DONE;
    }

    // How many rows the table's indexes know of, as far as they can be read.
    long long largestIndexCount(const std::string& table)
    {
        long long largest = 0;
        std::vector<std::string> indexes;
        {
            Statement list = prepare(m_damaged, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1");
            if (!list)
                return 0;
            sqlite3_bind_text(list.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(list.get()) == SQLITE_ROW)
                indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)));
        }
        for (const std::string& index : indexes) {
            Statement scan = prepare(m_damaged, "SELECT 1 FROM " + quoted(table) + " INDEXED BY " + quoted(index));
            if (!scan)
                continue;
            long long count = 0;
            // An index read only in part still names that many rows; a damaged index hides
            // no row the table scan reached.
            while (sqlite3_step(scan.get()) == SQLITE_ROW)
                ++count;
            largest = std::max(largest, count);
        }
        return largest;
    }

    sqlite3* m_damaged;
    sqlite3* m_fresh;
    DatabaseSalvage::Report& m_report;
};

} // namespace

std::string DatabaseSalvage::Report::summary() const
{
    std::string line = std::to_string(saved) + (saved == 1 ? " record saved, " : " records saved, ");
    if (!lostMayBeMore)
        line += std::to_string(lost) + " lost";
    else if (lost == 0)
        line += "an unknown number lost";
    else
        line += "at least " + std::to_string(lost) + " lost";
    return line + "; the damaged database is kept as " + asideAs;
}

Result<DatabaseSalvage::Report> DatabaseSalvage::salvage(const std::string& databasePath, const std::string& stamp)
{
    const fs::path database(databasePath);
    Report report;
    const fs::path aside = asidePath(database, stamp);
    report.asideAs = aside.string();
    std::error_code error;
    fs::rename(database, aside, error);
    if (error)
        return Error{"cannot set the damaged database " + databasePath + " aside: " + error.message()};
    // Its log goes with it: left behind, it would be replayed into the fresh database.
    const fs::path wal = databasePath + "-wal";
    if (fs::exists(fs::symlink_status(wal, error)))
        fs::rename(wal, aside.string() + "-wal", error);
    fs::remove(databasePath + "-shm", error);

    sqlite3* fresh = nullptr;
    const int created = sqlite3_open_v2(databasePath.c_str(), &fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db freshDb(fresh);
    if (created != SQLITE_OK)
        return Error{"cannot create a fresh database " + databasePath + ": " +
                     (fresh ? sqlite3_errmsg(fresh) : "out of memory")};

    sqlite3* damaged = nullptr;
    const int opened = sqlite3_open_v2(aside.c_str(), &damaged, SQLITE_OPEN_READWRITE, nullptr);
    Db damagedDb(damaged);
    // Closing must not checkpoint the damaged copy's log into it: it stays as it was found.
    if (damaged) {
        sqlite3_db_config(damaged, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Lets SQLite read a file shorter than its header says (a cut copy) instead of
        // refusing it whole. Nothing is written through this connection.
        sqlite3_exec(damaged, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    }
    if (opened != SQLITE_OK || !fs::is_regular_file(aside, error)) {
        report.lostMayBeMore = true;
        return report;
    }
    Salvager(damaged, fresh, report).run();
    return report;
}

} // namespace vexa
