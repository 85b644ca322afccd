#include "HeadlessGameServices.h"

#include <algorithm>

namespace vexa {

void HeadlessGameServices::authenticate(std::function<void(bool success)> done)
{
    ++m_authenticateCount;
    if (!m_authResult) {
        m_heldAuthentications.push_back(std::move(done));
        return;
    }
    m_authenticated = m_authenticated || *m_authResult;
    if (done)
        done(*m_authResult);
}

bool HeadlessGameServices::answerAuthentication(bool success)
{
    if (m_heldAuthentications.empty())
        return false;
    auto held = std::move(m_heldAuthentications);
    m_heldAuthentications.clear();
    m_authenticated = m_authenticated || success;
    for (auto& done : held)
        if (done)
            done(success);
    return true;
}

void HeadlessGameServices::reportProgress(const std::string& achievementId, double percent,
                                          std::function<void(bool success)> done)
{
    m_reports.push_back({achievementId, percent});
    if (m_reportResult) {
        auto it = std::find_if(m_achievements.begin(), m_achievements.end(),
                               [&](const Achievement& a) { return a.id == achievementId; });
        if (it == m_achievements.end()) {
            Achievement added;
            added.id = achievementId;
            m_achievements.push_back(std::move(added));
            it = std::prev(m_achievements.end());
        }
        // Progress never goes back, as on the platform services.
        it->percentCompleted = std::max(it->percentCompleted, percent);
        it->completed = it->completed || percent >= 100;
    }
    if (done)
        done(m_reportResult);
}

void HeadlessGameServices::loadAchievements(std::function<void(const std::vector<Achievement>&)> done)
{
    ++m_loadCount;
    if (done) {
        // A copy: the callback may report progress, which changes the list.
        auto achievements = m_achievements;
        done(achievements);
    }
}

} // namespace vexa
