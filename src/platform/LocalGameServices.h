#pragma once
// Game services kept on this machine, for a desktop that has no platform game
// services: the local player is signed in without a network, and achievements
// (progress, completion, last report date) are rows of the table "achievements"
// in the preferences database, so they last as long as the saved games. Every
// answer is given before the call returns, on the calling thread.
//
// As on the platform services, nothing is reported or listed before the player
// has signed in; the list holds the achievements reported at least once, in the
// order they were first reported.
#include "GameServices.h"
#include "Result.h"

#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vexa {

class LocalGameServices final : public GameServices {
public:
    using ShowScreen = std::function<void(const std::vector<Achievement>&)>;
    using LocalTime = std::function<std::string()>;

    // db: the preferences database's connection, used on this thread only and
    // outliving these services; null when the database could not be opened (then
    // the login fails, with unavailableReason as the reason). showScreen draws the
    // achievements screen; localTime gives the date of a report as text.
    LocalGameServices(sqlite3* db, std::string unavailableReason, ShowScreen showScreen, LocalTime localTime);
    ~LocalGameServices() override;

    void authenticate(std::function<void(bool success)> done) override;
    void reportProgress(const std::string& achievementId, double percent,
                        std::function<void(bool success)> done) override;
    void loadAchievements(std::function<void(const std::vector<Achievement>&)> done) override;
    void showAchievementsUI() override;

    bool signedIn() const { return m_signedIn; }
    // Why the services are not available; empty when they are.
    const std::string& unavailableReason() const { return m_unavailable; }

private:
    Result<void> prepare();
    std::vector<Achievement> listed();

    sqlite3* m_db;
    std::string m_unavailable;
    ShowScreen m_showScreen;
    LocalTime m_localTime;
    sqlite3_stmt* m_report = nullptr;
    sqlite3_stmt* m_list = nullptr;
    bool m_signedIn = false;
};

} // namespace vexa
