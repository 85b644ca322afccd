#pragma once
// The page's saved games: one record per key in the preferences store.
#include "utils/ParamList.h"

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace vexa {

class gameStateManager {
public:
    using ActionWithParam = std::function<void(const ParamList&)>;

    gameStateManager() = delete;

    // Replaces the record under szGameName; cbCompleted (or nullFunc) is called once it is written.
    // True once the record is committed. Refused (false, logged) while the key's last read
    // failed: the game may think it has no progress and would overwrite what the store holds.
    static bool saveGame(const std::string& szGameName, const std::string& szGameData,
                         ActionWithParam cbCompleted = {});
    // The data text stored under szGameName, or "false" when there is none; nullopt (logged)
    // when the store could not be read, after a few attempts: that is not "no save".
    static std::optional<std::string> loadGame(const std::string& szGameName, ActionWithParam cbCompleted = {});
    static void DeleteGameData(const std::string& szGameName);
    static void nullFunc(const ParamList& params) {}
    // No completion callback held and no failed read remembered (a new boot).
    static void resetShared();

private:
    static ActionWithParam _oCbLoadCompleted;
    static ActionWithParam _oCbSaveCompleted;
    static const std::string _szSaveSystemVersion;
    static const std::string _szUserID;
    // Keys whose last read failed since the launch.
    static std::set<std::string, std::less<>> _aUnreadKeys;
};

} // namespace vexa
