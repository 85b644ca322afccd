#include "LocalGameServices.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

// A separate table of the preferences database: the page's records never meet it.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS achievements("
    "id TEXT PRIMARY KEY NOT NULL, percent REAL NOT NULL, completed INTEGER NOT NULL, "
    "last_reported TEXT NOT NULL)";
// Progress never goes back and a completed achievement stays completed, as on the
// platform services; every report dates the achievement anew. One statement, so a
// report is stored whole or not at all.
constexpr const char* kReport =
    "INSERT INTO achievements(id, percent, completed, last_reported) VALUES(?1, ?2, ?2 >= 100, ?3) "
    "ON CONFLICT(id) DO UPDATE SET percent = max(percent, excluded.percent), "
    "completed = completed OR excluded.completed, last_reported = excluded.last_reported";
constexpr const char* kList = "SELECT id, percent, completed, last_reported FROM achievements ORDER BY rowid";

std::string sqliteMessage(sqlite3* db, const std::string& what)
{
    return what + ": " + sqlite3_errmsg(db);
}

} // namespace

LocalGameServices::LocalGameServices(sqlite3* db, std::string unavailableReason, ShowScreen showScreen,
                                     LocalTime localTime)
    : m_db(db), m_unavailable(std::move(unavailableReason)), m_showScreen(std::move(showScreen)),
      m_localTime(std::move(localTime))
{
    if (m_db == nullptr) {
        if (m_unavailable.empty())
            m_unavailable = "no database";
        return;
    }
    if (auto prepared = prepare(); !prepared) {
        m_unavailable = prepared.error();
        m_db = nullptr;
    }
}

LocalGameServices::~LocalGameServices()
{
    // Before the connection closes: a connection with live statements does not.
    sqlite3_finalize(m_report);
    sqlite3_finalize(m_list);
}

Result<void> LocalGameServices::prepare()
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, kCreateTable, nullptr, nullptr, &message) != SQLITE_OK) {
        Error error{std::string("cannot make the achievements table: ") + (message ? message : sqlite3_errmsg(m_db))};
        sqlite3_free(message);
        return error;
    }
    if (sqlite3_prepare_v2(m_db, kReport, -1, &m_report, nullptr) != SQLITE_OK)
        return Error{sqliteMessage(m_db, "cannot prepare the achievement report")};
    if (sqlite3_prepare_v2(m_db, kList, -1, &m_list, nullptr) != SQLITE_OK)
        return Error{sqliteMessage(m_db, "cannot prepare the achievements list")};
    return success();
}

void LocalGameServices::authenticate(std::function<void(bool success)> done)
{
    m_signedIn = m_signedIn || m_db != nullptr;
    if (done)
        done(m_signedIn);
}

void LocalGameServices::reportProgress(const std::string& achievementId, double percent,
                                       std::function<void(bool success)> done)
{
    bool stored = false;
    if (m_signedIn && !achievementId.empty() && !std::isnan(percent)) {
        const std::string date = m_localTime ? m_localTime() : std::string();
        sqlite3_bind_text(m_report, 1, achievementId.data(), static_cast<int>(achievementId.size()), SQLITE_STATIC);
        sqlite3_bind_double(m_report, 2, std::clamp(percent, 0.0, 100.0));
        sqlite3_bind_text(m_report, 3, date.data(), static_cast<int>(date.size()), SQLITE_STATIC);
        // In autocommit mode the step returns once the row is committed.
        stored = sqlite3_step(m_report) == SQLITE_DONE;
        sqlite3_reset(m_report);
        sqlite3_clear_bindings(m_report);
    }
    if (done)
        done(stored);
}

std::vector<Achievement> LocalGameServices::listed()
{
    std::vector<Achievement> achievements;
    if (!m_signedIn)
        return achievements;
    while (sqlite3_step(m_list) == SQLITE_ROW) {
        Achievement achievement;
        achievement.id = reinterpret_cast<const char*>(sqlite3_column_text(m_list, 0));
        achievement.percentCompleted = sqlite3_column_double(m_list, 1);
        achievement.completed = sqlite3_column_int(m_list, 2) != 0;
        achievement.lastReportedDate = reinterpret_cast<const char*>(sqlite3_column_text(m_list, 3));
        achievements.push_back(std::move(achievement));
    }
    sqlite3_reset(m_list);
    return achievements;
}

void LocalGameServices::loadAchievements(std::function<void(const std::vector<Achievement>&)> done)
{
    // Read in full before the callback, which may report and so write the table.
    const std::vector<Achievement> achievements = listed();
    if (done)
        done(achievements);
}

void LocalGameServices::showAchievementsUI()
{
    if (m_showScreen)
        m_showScreen(listed());
}

} // namespace vexa
