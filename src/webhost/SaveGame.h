#pragma once
// One saved game and its record text. The record is written by plain
// concatenation, so the page's data text sits in it exactly as it came.
#include "JsonValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace vexa {

class SaveGame {
public:
    SaveGame() = default;
    SaveGame(std::string gamename, std::string time, std::string device, std::string savesystemversion,
             std::string userid, std::string szGameData);

    // {"gamename":"..","time":"..","device":"..","savesystemversion":"..","userid":"..","gamedata":[".."]}
    JsonValue getJsonValue() const;
    std::string toJSON() const;
    const std::string& getName() const { return gamename; }

    // The data text of a record stored under key, as a view into record;
    // nullopt when the text is not a record of this form.
    static std::optional<std::string_view> gameDataOf(std::string_view record, std::string_view key);

    std::string gamename;
    std::string time;
    std::string device;
    std::string savesystemversion;
    std::string userid;

private:
    std::optional<std::string> szGameData;
};

} // namespace vexa
