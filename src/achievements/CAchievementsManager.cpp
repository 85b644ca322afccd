#include "achievements/CAchievementsManager.h"

#include "app/settings.h"
#include "utils/shortestText.h"

#include "Engine.h"
#include "Log.h"

#include <any>
#include <array>
#include <optional>

namespace vexa {

namespace {

// The values of a rule, read by position and type.
struct ResultValues {
    std::array<bool, 3> flags{};
    long long count = 0;
    double time = 0;
};

std::optional<bool> truthAt(const ParamList& aParam, std::size_t i)
{
    if (i >= aParam.size())
        return std::nullopt;
    if (const bool* value = std::any_cast<bool>(&aParam[i]))
        return *value;
    return std::nullopt;
}

std::optional<long long> integerAt(const ParamList& aParam, std::size_t i)
{
    if (i >= aParam.size())
        return std::nullopt;
    if (const int* value = std::any_cast<int>(&aParam[i]))
        return *value;
    if (const long* value = std::any_cast<long>(&aParam[i]))
        return *value;
    if (const long long* value = std::any_cast<long long>(&aParam[i]))
        return *value;
    return std::nullopt;
}

std::optional<double> floatAt(const ParamList& aParam, std::size_t i)
{
    if (i >= aParam.size())
        return std::nullopt;
    if (const float* value = std::any_cast<float>(&aParam[i]))
        return *value;
    if (const double* value = std::any_cast<double>(&aParam[i]))
        return *value;
    return std::nullopt;
}

// Three truth values and an integer, then the float when withTime; nullopt (and a
// line naming the rule) when the caller passed anything else.
std::optional<ResultValues> readValues(const ParamList& aParam, bool withTime, const char* rule)
{
    ResultValues values;
    bool ok = true;
    for (std::size_t i = 0; i < 3 && ok; ++i) {
        const auto flag = truthAt(aParam, i);
        ok = flag.has_value();
        values.flags[i] = flag.value_or(false);
    }
    const auto count = integerAt(aParam, 3);
    ok = ok && count.has_value();
    values.count = count.value_or(0);
    if (withTime) {
        const auto time = floatAt(aParam, 4);
        ok = ok && time.has_value();
        values.time = time.value_or(0);
    }
    if (!ok) {
        VEXA_ERROR(std::string("CAchievementsManager: the ") + rule + " rule takes bool, bool, bool, int" +
                   (withTime ? ", float" : ""));
        return std::nullopt;
    }
    return values;
}

void reportComplete(GameServices& services, const std::string& szID)
{
    // The platform's answer is not looked at: a failed report is not retried.
    services.reportProgress(szID, 100.0, [](bool) {});
}

} // namespace

CAchievementsManager::~CAchievementsManager()
{
    if (s_oAchievementsManager == this)
        s_oAchievementsManager = nullptr;
}

void CAchievementsManager::onStart()
{
    s_oAchievementsManager = this;
}

void CAchievementsManager::checkAchievements(const std::string& szID, const ParamList& aParam)
{
    const GameAchievementIds& ids = engine().platform().game().achievements;
    if (szID == ids.welcome)
        _checkWelcomeAchievement();
    else if (szID == ids.beginner)
        _checkBeginnerAchievement(aParam);
    else if (szID == ids.intermediate)
        _checkIntermediateAchievement(aParam);
    else if (szID == ids.advanced)
        _checkAdvancedAchievement(aParam);
    else if (szID == ids.master)
        _checkMasterAchievement();
    else if (szID == ids.fast)
        _checkFastAchievement(aParam);
}

void CAchievementsManager::_reportComplete(const std::string& szID)
{
    reportComplete(engine().platform().gameServices(), szID);
}

void CAchievementsManager::_checkWelcomeAchievement()
{
    _reportComplete(engine().platform().game().achievements.welcome);
}

// These three take a result of the game and report nothing: they have no rule of
// their own; the master rule reads their completion from the game services.
void CAchievementsManager::_checkBeginnerAchievement(const ParamList& aParam)
{
    readValues(aParam, false, "beginner");
}

void CAchievementsManager::_checkIntermediateAchievement(const ParamList& aParam)
{
    readValues(aParam, false, "intermediate");
}

void CAchievementsManager::_checkAdvancedAchievement(const ParamList& aParam)
{
    readValues(aParam, false, "advanced");
}

void CAchievementsManager::_checkMasterAchievement()
{
    GameServices& services = engine().platform().gameServices();
    const GameAchievementIds& ids = engine().platform().game().achievements;
    services.loadAchievements([&services, &ids](const std::vector<Achievement>& achievements) {
        bool bBeginner = false;
        bool bIntermediate = false;
        bool bAdvanced = false;
        for (const Achievement& achievement : achievements) {
            if (achievement.id == ids.beginner)
                bBeginner = achievement.completed;
            else if (achievement.id == ids.intermediate)
                bIntermediate = achievement.completed;
            else if (achievement.id == ids.advanced)
                bAdvanced = achievement.completed;
        }
        if (bBeginner && bIntermediate && bAdvanced)
            reportComplete(services, ids.master);
    });
}

void CAchievementsManager::_checkFastAchievement(const ParamList& aParam)
{
    const auto values = readValues(aParam, true, "fast");
    if (!values)
        return;
    // Written so that a value that is not a number fails too.
    const bool inTime = values->time < FAST_TIME_LIMIT;
    const bool flawless = !values->flags[0] && !values->flags[1] && !values->flags[2];
    if (inTime && values->count <= 0 && flawless)
        _reportComplete(engine().platform().game().achievements.fast);
}

void CAchievementsManager::showAchievements()
{
    engine().platform().gameServices().showAchievementsUI();
}

void CAchievementsManager::_debugAchievements()
{
    Log& log = engine().log();
    engine().platform().gameServices().loadAchievements([&log](const std::vector<Achievement>& achievements) {
        if (achievements.empty()) {
            log.line("No achievements returned");
            return;
        }
        log.line("Got " + std::to_string(achievements.size()) + " achievement instances");
        std::string text = "My achievements:\n";
        for (const Achievement& achievement : achievements)
            text += "\t" + achievement.id + " " + shortestText(achievement.percentCompleted) + " " +
                    (achievement.completed ? "True" : "False") + " " + achievement.lastReportedDate + "\n";
        log.line(text);
    });
}

} // namespace vexa
