#include "GameManifest.h"

#include "JsonValue.h"
#include "UrlOrigin.h"

#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vexa {

namespace {

// A field's reader: stores the value in the configuration, or returns why it cannot.
using FieldReader = std::function<std::string(const JsonValue& value, GameConfig& config)>;

struct Field {
    const char* name;
    FieldReader read;
};

// A check of a string value: "" when it is good, else why not.
using TextCheck = std::function<std::string(const std::string& text)>;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string shown(const JsonValue& value)
{
    constexpr std::size_t kShown = 60;
    const std::string_view text = value.text();
    return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

std::string typeName(const JsonValue& value)
{
    switch (value.type()) {
    case JsonValue::Type::Object: return "an object";
    case JsonValue::Type::Array: return "an array";
    case JsonValue::Type::String: return "a string";
    case JsonValue::Type::Number: return "a number";
    case JsonValue::Type::Boolean: return "true or false";
    case JsonValue::Type::Null: return "null";
    }
    return "a value";
}

std::string wanted(const std::string& what, const JsonValue& value)
{
    return "must be " + what + " (got " + typeName(value) + ")";
}

std::string oneLine(const std::string& text)
{
    if (text.empty())
        return "must not be empty";
    if (text.find_first_not_of(' ') == std::string::npos)
        return "must not be blank";
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "must be one line without control characters";
    return {};
}

// Two labels or more joined by dots, each of letters, digits and hyphens starting with a letter.
std::string reverseDomain(const std::string& text)
{
    const std::string why = "must be a reverse-domain name such as com.example.mygame (letters, digits and "
                            "hyphens in two or more parts joined by dots, each part starting with a letter)";
    int labels = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        if (dot == start || !isLetter(text[start]))
            return why;
        for (std::size_t i = start; i < dot; ++i)
            if (!isLetter(text[i]) && !isDigit(text[i]) && text[i] != '-')
                return why;
        ++labels;
        start = dot + 1;
    }
    return labels >= 2 ? std::string() : why;
}

std::string packageVersion(const std::string& text)
{
    const std::string why = "must start with a digit, then letters, digits, \".\", \"+\" or \"~\" (such as 1.0.2)";
    if (text.empty() || !isDigit(text[0]))
        return why;
    for (const char c : text)
        if (!isLetter(c) && !isDigit(c) && c != '.' && c != '+' && c != '~')
            return why;
    return {};
}

// An http or https address with a host, all of it printable and without spaces or quotes.
std::string webAddress(const std::string& text)
{
    const std::string why = "must be an http:// or https:// address with a host, such as https://example.com/games";
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' ||
            c == '`')
            return why;
    const bool web = text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
    return web && originOf(text) != "null" ? std::string() : why;
}

// "Full Name <address@example.com>", as a Debian package names its maintainer.
std::string maintainerAddress(const std::string& text)
{
    const std::string why = "must be a name and a mail address, such as \"Studio <studio@example.com>\"";
    if (!oneLine(text).empty())
        return why;
    const std::size_t open = text.find(" <");
    if (open == 0 || open == std::string::npos || text.back() != '>')
        return why;
    const std::string name = text.substr(0, open);
    const std::string address = text.substr(open + 2, text.size() - open - 3);
    const std::size_t at = address.find('@');
    if (name.find_first_of("<>") != std::string::npos || at == 0 || at == std::string::npos ||
        at + 1 == address.size() || address.find_first_of("<> @", at + 1) != std::string::npos ||
        address.substr(0, at).find_first_of("<> ") != std::string::npos)
        return why;
    return {};
}

// A relative path inside the game's folder, to a .png file.
std::string iconPath(const std::string& text)
{
    const std::string why = "must be the path of a PNG file inside the game's folder, such as \"icon.png\"";
    if (!oneLine(text).empty() || text.front() == '/' || text.find('\\') != std::string::npos ||
        text.size() < 5 || text.compare(text.size() - 4, 4, ".png") != 0)
        return why;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t slash = std::min(text.find('/', start), text.size());
        const std::string part = text.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..")
            return why;
        start = slash + 1;
    }
    return {};
}

// A platform identifier: letters, digits, "_" and "-", length as the platform makes them.
TextCheck platformId(std::size_t length)
{
    return [length](const std::string& text) -> std::string {
        bool plain = text.size() == length;
        for (const char c : text)
            plain = plain && (isLetter(c) || isDigit(c) || c == '_' || c == '-');
        return plain ? std::string() : "must be " + std::to_string(length) + " letters, digits, \"_\" or \"-\"";
    };
}

std::string upperHex32(const std::string& text)
{
    bool hex = text.size() == 32;
    for (const char c : text)
        hex = hex && (isDigit(c) || (c >= 'A' && c <= 'F'));
    return hex ? std::string() : "must be 32 upper-case hexadecimal digits";
}

// An ad-unit identifier as the ad network writes it: one line, no spaces or quotes.
std::string adUnitId(const std::string& text)
{
    if (std::string why = oneLine(text); !why.empty())
        return why;
    return text.find_first_of(" \"\\") == std::string::npos ? std::string() : "must have no spaces, quotes or backslashes";
}

// A string member of the configuration, reached through the member pointers of path
// (&GameConfig::name, or &GameConfig::ads then &GameAds::bannerId).
template <class... Path>
FieldReader stringField(TextCheck check, Path... path)
{
    return [check = std::move(check), path...](const JsonValue& value, GameConfig& config) -> std::string {
        const std::optional<std::string> text = value.asString();
        if (!text)
            return wanted("a string", value);
        if (std::string why = check(*text); !why.empty())
            return why + " (got " + shown(value) + ")";
        std::string& member = (config .* ... .* path);
        member = *text;
        return {};
    };
}

FieldReader flag(bool GameConfig::*member)
{
    return [member](const JsonValue& value, GameConfig& config) -> std::string {
        const std::optional<bool> on = value.asBool();
        if (!on)
            return wanted("true or false", value);
        config.*member = *on;
        return {};
    };
}

// Reads every member of an object through its table; problems get the field's full name.
// A field given twice is refused: JSON readers differ on which one counts (the packager's
// takes the last), and the window developed in must be the one that ships.
void readObject(const JsonValue& object, const std::string& prefix, const std::vector<Field>& fields,
                GameConfig& config, std::vector<std::string>& problems)
{
    std::set<std::string, std::less<>> seen;
    for (const auto& [name, value] : object.members()) {
        const std::string where = prefix + name;
        if (!seen.insert(std::string(name)).second) {
            problems.push_back(where + ": given twice");
            continue;
        }
        const Field* field = nullptr;
        for (const Field& candidate : fields)
            if (name == candidate.name)
                field = &candidate;
        if (!field) {
            std::string known;
            for (const Field& candidate : fields)
                known += std::string(known.empty() ? "" : ", ") + candidate.name;
            problems.push_back(where + ": unknown field (the fields here: " + known + ")");
            continue;
        }
        if (std::string why = field->read(value, config); !why.empty())
            problems.push_back(where + ": " + why);
    }
}

FieldReader nested(std::string prefix, std::vector<Field> fields, std::vector<std::string>& problems)
{
    return [prefix = std::move(prefix), fields = std::move(fields), &problems](const JsonValue& value,
                                                                               GameConfig& config) -> std::string {
        if (!value.isObject())
            return wanted("an object", value);
        readObject(value, prefix, fields, config, problems);
        return {};
    };
}

std::vector<Field> adsFields()
{
    return {
        {"network",
         [](const JsonValue& value, GameConfig& config) -> std::string {
             const std::optional<std::string> text = value.asString();
             if (text == "none")
                 config.ads.network = AdsNetworkKind::None;
             else if (text == "test")
                 config.ads.network = AdsNetworkKind::Test;
             else
                 return "must be \"none\" or \"test\" (got " + shown(value) + ")";
             return {};
         }},
        {"fill",
         [](const JsonValue& value, GameConfig& config) -> std::string {
             const std::optional<double> rate = value.asNumber();
             if (!rate)
                 return wanted("a number", value);
             if (!(*rate >= 0 && *rate <= 1))
                 return "must be a number from 0 to 1 (got " + shown(value) + ")";
             config.ads.test.fillRate = *rate;
             return {};
         }},
        {"latencyMs",
         [](const JsonValue& value, GameConfig& config) -> std::string {
             // Qt's timers count milliseconds in an int.
             const std::optional<double> ms = value.asNumber();
             if (!ms)
                 return wanted("a number", value);
             if (!(*ms >= 0 && *ms <= INT_MAX) || std::floor(*ms) != *ms)
                 return "must be a whole number of milliseconds, 0 or more (got " + shown(value) + ")";
             config.ads.test.latencyMs = static_cast<int>(*ms);
             return {};
         }},
        {"appId", stringField(adUnitId, &GameConfig::ads, &GameAds::appId)},
        {"bannerId", stringField(adUnitId, &GameConfig::ads, &GameAds::bannerId)},
        {"interstitialId", stringField(adUnitId, &GameConfig::ads, &GameAds::interstitialId)},
        {"rewardedId", stringField(adUnitId, &GameConfig::ads, &GameAds::rewardedId)},
        {"testDeviceId", stringField(upperHex32, &GameConfig::ads, &GameAds::testDeviceId)},
    };
}

constexpr std::size_t kGameServicesIdLength = 18;

std::vector<Field> achievementFields()
{
    using A = GameAchievementIds;
    const auto id = [](std::string A::*member) {
        return stringField(platformId(kGameServicesIdLength), &GameConfig::achievements, member);
    };
    return {{"welcome", id(&A::welcome)},   {"beginner", id(&A::beginner)}, {"intermediate", id(&A::intermediate)},
            {"advanced", id(&A::advanced)}, {"master", id(&A::master)},     {"fast", id(&A::fast)}};
}

std::vector<Field> leaderboardFields()
{
    using L = GameLeaderboardIds;
    const auto id = [](std::string L::*member) {
        return stringField(platformId(kGameServicesIdLength), &GameConfig::leaderboards, member);
    };
    return {{"beginner", id(&L::beginner)}, {"intermediate", id(&L::intermediate)}, {"advanced", id(&L::advanced)}};
}

} // namespace

Result<GameConfig> GameManifest::read(std::string_view text, GameConfig defaults)
{
    Result<JsonValue> parsed = JsonValue::parse(text);
    if (!parsed)
        return Error{"not JSON: " + parsed.error()};
    if (!parsed->isObject())
        return Error{"the manifest must be one JSON object { ... } (got " + typeName(*parsed) + ")"};

    std::vector<std::string> problems;
    GameConfig config = std::move(defaults);
    bool orientationGiven = false;
    const std::vector<Field> fields = {
        // Where editors find the schema; the shell has its own checks.
        {"$schema",
         [](const JsonValue& value, GameConfig&) {
             return value.type() == JsonValue::Type::String ? std::string() : wanted("a string", value);
         }},
        {"id", stringField(reverseDomain, &GameConfig::id)},
        {"name", stringField(oneLine, &GameConfig::name)},
        {"version", stringField(packageVersion, &GameConfig::version)},
        {"maker", stringField(oneLine, &GameConfig::maker)},
        {"makerSite", stringField(webAddress, &GameConfig::makerSite)},
        {"homePage",
         [](const JsonValue& value, GameConfig& config) -> std::string {
             if (value.type() == JsonValue::Type::Null) {
                 config.homePage.reset();
                 return {};
             }
             const std::optional<std::string> address = value.asString();
             if (!address)
                 return wanted("an address or null (no home page)", value);
             if (std::string why = webAddress(*address); !why.empty())
                 return why + ", or null for no home page (got " + shown(value) + ")";
             config.homePage = *address;
             return {};
         }},
        {"moreGames", stringField(webAddress, &GameConfig::moreGames)},
        {"orientation",
         [&orientationGiven](const JsonValue& value, GameConfig& config) -> std::string {
             const std::optional<std::string> name = value.asString();
             if (name == "portrait")
                 config.orientation = GameOrientation::Portrait;
             else if (name == "landscape")
                 config.orientation = GameOrientation::Landscape;
             else
                 return "must be \"portrait\" or \"landscape\" (got " + shown(value) + ")";
             orientationGiven = true;
             return {};
         }},
        {"device",
         [](const JsonValue& value, GameConfig& config) -> std::string {
             const std::optional<std::string> spec = value.asString();
             if (!spec)
                 return wanted("a string", value);
             DeviceScreen screen;
             if (spec->find('@') == std::string::npos ||
                 !parseDevice(*spec, screen.width, screen.height, screen.dpi))
                 return "must be \"WIDTHxHEIGHT@DPI\" such as \"1080x1920@420\", " + screenSizeLimits() +
                        ", DPI from " + std::to_string(static_cast<int>(kMinDpi)) + " to " +
                        std::to_string(static_cast<int>(kMaxDpi)) + " (got " + shown(value) + ")";
             config.device = screen;
             return {};
         }},
        {"icon", stringField(iconPath, &GameConfig::icon)},
        {"description", stringField(oneLine, &GameConfig::description)},
        {"maintainer", stringField(maintainerAddress, &GameConfig::maintainer)},
        {"license", stringField(oneLine, &GameConfig::license)},
        {"ads", nested("ads.", adsFields(), problems)},
        {"achievements", nested("achievements.", achievementFields(), problems)},
        {"leaderboards", nested("leaderboards.", leaderboardFields(), problems)},
        {"bridge", flag(&GameConfig::bridge)},
        {"crossOriginIsolated", flag(&GameConfig::crossOriginIsolated)},
    };
    readObject(*parsed, "", fields, config, problems);

    // The device decides the orientation unless both are given, and then they must agree.
    if (config.device) {
        const GameOrientation shape =
            config.device->width > config.device->height ? GameOrientation::Landscape : GameOrientation::Portrait;
        if (!orientationGiven)
            config.orientation = shape;
        else if (shape != config.orientation)
            problems.push_back(std::string("device: a ") +
                               (shape == GameOrientation::Landscape ? "landscape" : "portrait") +
                               " screen, but orientation is " +
                               (config.orientation == GameOrientation::Landscape ? "landscape" : "portrait"));
    }

    if (!problems.empty()) {
        std::string all;
        for (const std::string& problem : problems)
            all += (all.empty() ? "" : "\n") + problem;
        return Error{all};
    }
    return config;
}

} // namespace vexa
