#pragma once
// Turns game results into achievements of the platform's game services: a
// caller names an achievement and hands over the values its rule needs; a rule
// that is met reports the achievement complete. Offered to game code; the login
// itself happens at start-up (CMain).
//
// What checkAchievements expects in aParam, by identifier (settings::ACHIEVEMENTS_ID_*):
//   WELCOME, MASTER                   nothing (ignored)
//   BEGINNER, INTERMEDIATE, ADVANCED  bool, bool, bool, int
//   FAST                              bool, bool, bool, int, float (or double)
// Another type or a shorter list is a caller error: logged, nothing reported.
#include "Component.h"
#include "utils/ParamList.h"

#include <string>

namespace vexa {

class CAchievementsManager : public Component {
public:
    ~CAchievementsManager() override;

    // Runs the rule of the first identifier equal to szID; any other does nothing.
    void checkAchievements(const std::string& szID, const ParamList& aParam);
    void showAchievements();
    // Logs the player's achievements as the game services list them.
    void _debugAchievements();

    static inline CAchievementsManager* s_oAchievementsManager = nullptr;

    // Exclusive: the fast rule is met only below it.
    static constexpr double FAST_TIME_LIMIT = 600000;

protected:
    void onStart() override;

private:
    void _checkWelcomeAchievement();
    void _checkBeginnerAchievement(const ParamList& aParam);
    void _checkIntermediateAchievement(const ParamList& aParam);
    void _checkAdvancedAchievement(const ParamList& aParam);
    void _checkMasterAchievement();
    void _checkFastAchievement(const ParamList& aParam);
    void _reportComplete(const std::string& szID);
};

} // namespace vexa
