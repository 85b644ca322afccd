#pragma once
// Platform game services: login and achievements. Results arrive on the main thread.
#include <functional>
#include <string>
#include <vector>

namespace vexa {

struct Achievement {
    std::string id;
    double percentCompleted = 0;
    bool completed = false;
    std::string lastReportedDate;
};

class GameServices {
public:
    virtual ~GameServices() = default;
    virtual void authenticate(std::function<void(bool success)> done) = 0;
    virtual void reportProgress(const std::string& achievementId, double percent,
                                std::function<void(bool success)> done) = 0;
    virtual void loadAchievements(std::function<void(const std::vector<Achievement>&)> done) = 0;
    virtual void showAchievementsUI() = 0;
};

} // namespace vexa
