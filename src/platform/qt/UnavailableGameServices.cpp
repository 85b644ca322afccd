#include "UnavailableGameServices.h"

#include "QtLog.h"

#include <QCoreApplication>
#include <QTimer>

namespace vexa {

namespace {

void later(const std::shared_ptr<bool>& alive, std::function<void()> answer)
{
    std::weak_ptr<bool> weak = alive;
    QTimer::singleShot(0, QCoreApplication::instance(), [weak, answer = std::move(answer)] {
        if (!weak.expired())
            guarded("UnavailableGameServices: answer", answer);
    });
}

} // namespace

UnavailableGameServices::UnavailableGameServices() : m_alive(std::make_shared<bool>(true)) {}

UnavailableGameServices::~UnavailableGameServices() = default;

void UnavailableGameServices::authenticate(std::function<void(bool success)> done)
{
    if (done)
        later(m_alive, [done] { done(false); });
}

void UnavailableGameServices::reportProgress(const std::string&, double, std::function<void(bool success)> done)
{
    if (done)
        later(m_alive, [done] { done(false); });
}

void UnavailableGameServices::loadAchievements(std::function<void(const std::vector<Achievement>&)> done)
{
    if (done)
        later(m_alive, [done] { done({}); });
}

void UnavailableGameServices::showAchievementsUI() { qtLogLine("UnavailableGameServices: no achievements UI on this build"); }

} // namespace vexa
