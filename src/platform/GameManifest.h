#pragma once
// A game's manifest: the JSON file "vexa.json" at the root of its folder, what the
// studio sets for its game (GameConfig.h; every field is optional, sdk/vexa.schema.json
// describes them for editors). vexa-shell reads it at start and `./vexa package` when it
// packages the game; the installer leaves it out of the page's folder.
#include "GameConfig.h"
#include "Result.h"

#include <string_view>

namespace vexa {

class GameManifest {
public:
    GameManifest() = delete;

    static constexpr const char* kFileName = "vexa.json";

    // defaults with what the manifest text sets. A text that is not JSON, or a field
    // unknown, of the wrong type or with a bad value (id, address, device...) fails the
    // whole manifest: the error has one line per problem, "FIELD: WHY" ("ads.fill: ...").
    static Result<GameConfig> read(std::string_view text, GameConfig defaults = {});
};

} // namespace vexa
