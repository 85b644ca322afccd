#pragma once
// The page's saved games: one record per key in the preferences store.
#include "utils/ParamList.h"

#include <functional>
#include <string>

namespace vexa {

class gameStateManager {
public:
    using ActionWithParam = std::function<void(const ParamList&)>;

    gameStateManager() = delete;

    // Replaces the record under szGameName; cbCompleted (or nullFunc) is called once it is written.
    static void saveGame(const std::string& szGameName, const std::string& szGameData,
                         ActionWithParam cbCompleted = {});
    // The data text stored under szGameName, or "false" when there is none.
    static std::string loadGame(const std::string& szGameName, ActionWithParam cbCompleted = {});
    static void DeleteGameData(const std::string& szGameName);
    static void nullFunc(const ParamList& params) {}
    // No completion callback held (a new boot).
    static void resetShared();

private:
    static ActionWithParam _oCbLoadCompleted;
    static ActionWithParam _oCbSaveCompleted;
    static const std::string _szSaveSystemVersion;
    static const std::string _szUserID;
};

} // namespace vexa
