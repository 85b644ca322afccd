#include "webhost/SaveGame.h"

namespace vexa {

namespace {

constexpr std::string_view kRecordStart = "{\"gamename\":\"";
constexpr std::string_view kDataStart = "\",\"gamedata\":[\"";
constexpr std::string_view kRecordEnd = "\"]}";

} // namespace

SaveGame::SaveGame(std::string gamename, std::string time, std::string device, std::string savesystemversion,
                   std::string userid, std::string szGameData)
    : gamename(std::move(gamename)), time(std::move(time)), device(std::move(device)),
      savesystemversion(std::move(savesystemversion)), userid(std::move(userid)), szGameData(std::move(szGameData))
{
}

JsonValue SaveGame::getJsonValue() const
{
    return JsonValue::object({
        {"gamename", JsonValue::rawString(gamename)},
        {"time", JsonValue::rawString(time)},
        {"device", JsonValue::rawString(device)},
        {"savesystemversion", JsonValue::rawString(savesystemversion)},
        {"userid", JsonValue::rawString(userid)},
        {"gamedata", JsonValue::array({JsonValue::rawString(szGameData.value_or(""))})},
    });
}

std::string SaveGame::toJSON() const
{
    return getJsonValue().render();
}

std::optional<std::string_view> SaveGame::gameDataOf(std::string_view record, std::string_view key)
{
    // Nothing in a record is escaped, so the page's key and data may contain any
    // of the record's own punctuation. The key is known: skip it whole. The time
    // and device texts come from the platform; the first data marker after them
    // opens the data, and the data runs to the fixed end of the record.
    if (!record.starts_with(kRecordStart) || !record.ends_with(kRecordEnd))
        return std::nullopt;
    std::string_view rest = record.substr(kRecordStart.size());
    if (!rest.starts_with(key))
        return std::nullopt;
    rest.remove_prefix(key.size());
    const std::size_t marker = rest.find(kDataStart);
    if (marker == std::string_view::npos)
        return std::nullopt;
    const std::size_t dataBegin = marker + kDataStart.size();
    if (dataBegin + kRecordEnd.size() > rest.size())
        return std::nullopt;
    return rest.substr(dataBegin, rest.size() - kRecordEnd.size() - dataBegin);
}

} // namespace vexa
