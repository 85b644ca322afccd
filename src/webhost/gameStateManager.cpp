#include "webhost/gameStateManager.h"

#include "Engine.h"
#include "webhost/SaveGame.h"

namespace vexa {

gameStateManager::ActionWithParam gameStateManager::_oCbLoadCompleted;
gameStateManager::ActionWithParam gameStateManager::_oCbSaveCompleted;
const std::string gameStateManager::_szSaveSystemVersion = "1.0";
const std::string gameStateManager::_szUserID = "guest";

void gameStateManager::saveGame(const std::string& szGameName, const std::string& szGameData,
                                ActionWithParam cbCompleted)
{
    _oCbSaveCompleted = cbCompleted ? std::move(cbCompleted) : ActionWithParam(nullFunc);

    Engine* engine = Engine::current();
    VEXA_FAIL_COND_V(engine == nullptr, , "gameStateManager::saveGame needs the engine");
    Platform& platform = engine->platform();
    const SaveGame record(szGameName, platform.system().localDateTimeText(), platform.system().deviceModel(),
                          _szSaveSystemVersion, _szUserID, szGameData);
    if (auto stored = platform.prefs().setString(szGameName, record.toJSON()); !stored)
        engine->log().line("SAVEDATA FAILED:" + stored.error());

    // Copied first: the callback may save again and replace the stored one.
    ActionWithParam completed = _oCbSaveCompleted;
    completed(ParamList{});
}

std::string gameStateManager::loadGame(const std::string& szGameName, ActionWithParam cbCompleted)
{
    _oCbLoadCompleted = cbCompleted ? std::move(cbCompleted) : ActionWithParam(nullFunc);

    std::string result = "false";
    Engine* engine = Engine::current();
    VEXA_FAIL_COND_V(engine == nullptr, result, "gameStateManager::loadGame needs the engine");
    if (auto record = engine->platform().prefs().getString(szGameName)) {
        if (auto data = SaveGame::gameDataOf(*record, szGameName)) {
            result.assign(data->data(), data->size());
            engine->log().line("DATA");
            engine->log().line(result);
        } else {
            // Not a record this store wrote: answering as if nothing were saved
            // keeps foreign text out of the page's script.
            engine->log().line("SAVE RECORD UNREADABLE:" + szGameName);
        }
    }

    ActionWithParam completed = _oCbLoadCompleted;
    completed(ParamList{});
    return result;
}

void gameStateManager::resetShared()
{
    _oCbLoadCompleted = {};
    _oCbSaveCompleted = {};
}

void gameStateManager::DeleteGameData(const std::string& szGameName)
{
    Engine* engine = Engine::current();
    VEXA_FAIL_COND_V(engine == nullptr, , "gameStateManager::DeleteGameData needs the engine");
    if (auto deleted = engine->platform().prefs().deleteKey(szGameName); !deleted)
        engine->log().line("DELETEDATA FAILED:" + deleted.error());
}

} // namespace vexa
