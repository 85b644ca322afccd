#pragma once
// Game services a test scripts: login answers at once or is held, achievements
// are a list the test sets and progress reports update.
#include "GameServices.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexa {

class HeadlessGameServices final : public GameServices {
public:
    void authenticate(std::function<void(bool success)> done) override;
    void reportProgress(const std::string& achievementId, double percent,
                        std::function<void(bool success)> done) override;
    void loadAchievements(std::function<void(const std::vector<Achievement>&)> done) override;
    void showAchievementsUI() override { ++m_achievementsUiCount; }

    // true / false: authenticate answers at once with it; nullopt: the answer is
    // held until answerAuthentication.
    void setAuthenticateResult(std::optional<bool> result) { m_authResult = result; }
    // Answers every held authenticate call; false when none was waiting.
    bool answerAuthentication(bool success);
    int authenticateCount() const { return m_authenticateCount; }
    bool authenticated() const { return m_authenticated; }

    void setAchievements(std::vector<Achievement> achievements) { m_achievements = std::move(achievements); }
    const std::vector<Achievement>& achievements() const { return m_achievements; }
    // The answer of reportProgress; a successful report updates the list
    // (a new id is added, 100 percent or more completes it).
    void setReportResult(bool success) { m_reportResult = success; }

    struct ProgressReport {
        std::string achievementId;
        double percent = 0;
    };
    const std::vector<ProgressReport>& reports() const { return m_reports; }
    int achievementsUiCount() const { return m_achievementsUiCount; }
    int loadAchievementsCount() const { return m_loadCount; }

private:
    std::optional<bool> m_authResult = true;
    std::vector<std::function<void(bool)>> m_heldAuthentications;
    int m_authenticateCount = 0;
    bool m_authenticated = false;
    std::vector<Achievement> m_achievements;
    bool m_reportResult = true;
    std::vector<ProgressReport> m_reports;
    int m_achievementsUiCount = 0;
    int m_loadCount = 0;
};

} // namespace vexa
