#include "webhost/gameStateManager.h"

#include "Engine.h"
#include "webhost/SaveGame.h"

#include <chrono>
#include <thread>

namespace vexa {

namespace {

// A read error is most often passing (a disk or a network share that stalls): asked again
// after these pauses before it is reported. Short, as the page's frame waits for the answer.
constexpr std::chrono::milliseconds kReadRetryPauses[] = {std::chrono::milliseconds(20),
                                                          std::chrono::milliseconds(100)};

Result<std::optional<std::string>> readRecord(Prefs& prefs, const std::string& key)
{
    auto record = prefs.getString(key);
    for (auto pause : kReadRetryPauses) {
        if (record)
            break;
        std::this_thread::sleep_for(pause);
        record = prefs.getString(key);
    }
    return record;
}

} // namespace

gameStateManager::ActionWithParam gameStateManager::_oCbLoadCompleted;
gameStateManager::ActionWithParam gameStateManager::_oCbSaveCompleted;
const std::string gameStateManager::_szSaveSystemVersion = "1.0";
const std::string gameStateManager::_szUserID = "guest";
std::set<std::string, std::less<>> gameStateManager::_aUnreadKeys;

bool gameStateManager::saveGame(const std::string& szGameName, const std::string& szGameData,
                                ActionWithParam cbCompleted)
{
    _oCbSaveCompleted = cbCompleted ? std::move(cbCompleted) : ActionWithParam(nullFunc);

    Engine* engine = Engine::current();
    VEXA_FAIL_COND_V(engine == nullptr, false, "gameStateManager::saveGame needs the engine");
    bool committed = false;
    if (_aUnreadKeys.contains(szGameName)) {
        engine->log().line("SAVEDATA REFUSED: " + szGameName +
                           ": its saved game could not be read since the launch and may hold progress");
    } else {
        Platform& platform = engine->platform();
        const SaveGame record(szGameName, platform.system().localDateTimeText(), platform.system().deviceModel(),
                              _szSaveSystemVersion, _szUserID, szGameData);
        if (auto stored = platform.prefs().setString(szGameName, record.toJSON()); !stored)
            engine->log().line("SAVEDATA FAILED:" + stored.error());
        else
            committed = true;
    }

    // Copied first: the callback may save again and replace the stored one.
    ActionWithParam completed = _oCbSaveCompleted;
    completed(ParamList{});
    return committed;
}

std::optional<std::string> gameStateManager::loadGame(const std::string& szGameName, ActionWithParam cbCompleted)
{
    _oCbLoadCompleted = cbCompleted ? std::move(cbCompleted) : ActionWithParam(nullFunc);

    std::optional<std::string> result = "false";
    Engine* engine = Engine::current();
    VEXA_FAIL_COND_V(engine == nullptr, std::nullopt, "gameStateManager::loadGame needs the engine");
    auto read = readRecord(engine->platform().prefs(), szGameName);
    if (!read) {
        _aUnreadKeys.insert(szGameName);
        engine->log().line("SAVE READ FAILED: " + szGameName + ": " + read.error());
        result.reset();
    } else {
        _aUnreadKeys.erase(szGameName);
    }
    if (read && read->has_value()) {
        const std::string& record = **read;
        if (auto data = SaveGame::gameDataOf(record, szGameName)) {
            result.emplace(data->data(), data->size());
            engine->log().line("DATA");
            engine->log().line(*result);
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
    _aUnreadKeys.clear();
}

void gameStateManager::DeleteGameData(const std::string& szGameName)
{
    Engine* engine = Engine::current();
    VEXA_FAIL_COND_V(engine == nullptr, , "gameStateManager::DeleteGameData needs the engine");
    if (auto deleted = engine->platform().prefs().deleteKey(szGameName); !deleted)
        engine->log().line("DELETEDATA FAILED:" + deleted.error());
}

} // namespace vexa
