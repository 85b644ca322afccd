#pragma once
// Placeholder until the local game services land: login always fails, achievements
// are empty, reports fail. Answers arrive asynchronously on the main thread.
#include "GameServices.h"

#include <memory>

namespace vexa {

class UnavailableGameServices final : public GameServices {
public:
    UnavailableGameServices();
    ~UnavailableGameServices() override;

    void authenticate(std::function<void(bool success)> done) override;
    void reportProgress(const std::string& achievementId, double percent,
                        std::function<void(bool success)> done) override;
    void loadAchievements(std::function<void(const std::vector<Achievement>&)> done) override;
    void showAchievementsUI() override;

private:
    // Answers still queued when the services go away are dropped.
    std::shared_ptr<bool> m_alive;
};

} // namespace vexa
