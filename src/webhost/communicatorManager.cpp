#include "webhost/communicatorManager.h"

#include "Engine.h"
#include "JsonValue.h"
#include "PathContainment.h"
#include "UrlOrigin.h"
#include "app/CMain.h"
#include "app/settings.h"
#include "ads/CAdVideoManager.h"
#include "ads/CAdsManager.h"
#include "overlay/CInterface.h"
#include "webhost/CWebView.h"
#include "webhost/gameStateManager.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <cctype>
#include <optional>
#include <utility>

namespace vexa {

namespace {

constexpr double kLinkIntervalSeconds = 1.0;
// Long enough for a tap's handler to post its link and the message to cross the bridge
// on a loaded machine (frames late); too short for a page to keep a tap for later.
constexpr double kLinkAfterGestureSeconds = 2.0;

// A mailto: link's header names, percent-escapes decoded, lower case: "attach" and
// "attachment" make some mail programs attach a local file to the mail.
bool hasAttachmentParameter(std::string_view mailto)
{
    const std::size_t query = mailto.find('?');
    if (query == std::string_view::npos)
        return false;
    std::string_view rest = mailto.substr(query + 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('&');
        const std::string_view field = rest.substr(0, end);
        std::string name;
        for (std::size_t i = 0; i < field.size() && field[i] != '='; ++i) {
            char c = field[i];
            if (c == '%' && i + 2 < field.size() && std::isxdigit(static_cast<unsigned char>(field[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(field[i + 2]))) {
                c = static_cast<char>(std::stoi(std::string(field.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            }
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (name == "attach" || name == "attachment")
            return true;
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

// What one action's handler works with. A member's text stays valid while the
// parsed message lives.
struct Message {
    const JsonValue& root;
    Engine& engine;
    const Log& log;

    // The member's JSON text whole, or nullopt (logged) when it is missing.
    std::optional<std::string_view> raw(const JsonValue& object, std::string_view name) const
    {
        std::optional<JsonValue> member = object.get(name);
        if (!member) {
            log.line("MESSAGE DROPPED: no member \"" + std::string(name) + "\"");
            return std::nullopt;
        }
        return member->text();
    }
    std::optional<std::string_view> raw(std::string_view name) const { return raw(root, name); }

    // The text without its first and last character: a string's content as
    // written, escapes untouched. Shorter than two characters: dropped.
    std::optional<std::string_view> unquote(std::string_view text, std::string_view name) const
    {
        if (text.size() < 2) {
            log.line("MESSAGE DROPPED: member \"" + std::string(name) + "\" is too short");
            return std::nullopt;
        }
        return text.substr(1, text.size() - 2);
    }
    std::optional<std::string_view> unquoted(const JsonValue& object, std::string_view name) const
    {
        auto text = raw(object, name);
        if (!text)
            return std::nullopt;
        return unquote(*text, name);
    }
    std::optional<std::string_view> unquoted(std::string_view name) const { return unquoted(root, name); }
};

void callPage(const std::string& statement)
{
    if (CWebView::s_oWebView)
        CWebView::s_oWebView->evaluateJs(statement);
}

void openLink(Engine& engine, const Log& log, std::string_view link)
{
    if (!communicatorManager::isOpenableLink(link)) {
        log.line("LINK REFUSED: " + std::string(link));
        return;
    }
    // A page posting links in a loop started hundreds of system openers at once.
    const double now = engine.unscaledNow();
    const std::optional<double> gesture = engine.lastPageGesture();
    if (!gesture || now - *gesture > kLinkAfterGestureSeconds) {
        log.line("LINK DROPPED: no tap or key of the player's on the page in the last 2 s: " + std::string(link));
        return;
    }
    if (communicatorManager::_iLastLinkTime && now - *communicatorManager::_iLastLinkTime < kLinkIntervalSeconds) {
        log.line("LINK DROPPED: more than one link a second: " + std::string(link));
        return;
    }
    communicatorManager::_iLastLinkTime = now;
    engine.platform().openUrl(std::string(link));
}

void openLink(const Message& m, std::string_view link)
{
    openLink(m.engine, m.log, link);
}

void onGameInit(const Message& m)
{
    m.log.line("game_init");
    std::optional<JsonValue> params = m.root.get("params");
    if (!params) {
        m.log.line("MESSAGE DROPPED: no member \"params\"");
        return;
    }
    auto orientation = m.unquoted(*params, "orientation");
    if (!orientation)
        return;
    auto gamename = m.unquoted(*params, "gamename");
    if (!gamename)
        return;
    communicatorManager::_szCurGameName.assign(*gamename);
    m.log.line(std::string(*orientation) + " " + communicatorManager::_szCurGameName);
    callPage("vexaToGameStartPreloader()");

    ScreenOrientation wanted = ScreenOrientation::AutoRotation;
    if (*orientation == "portrait")
        wanted = ScreenOrientation::Portrait;
    else if (*orientation == "landscape")
        wanted = ScreenOrientation::LandscapeLeft;
    m.engine.platform().screen().requestOrientation(wanted);

    if (CMain::s_oMain)
        CMain::s_oMain->changeState(settings::STATE_GAME);
}

void onGameReady(const Message& m)
{
    m.log.line("game_ready:" + CMain::s_szLang);
    callPage("vexaToGameSetLanguage('" + CMain::s_szLang + "')");
    callPage("vexaToGameStartGame()");
    // A page may leave its sound to the shell's native mute and define neither.
    callPage(WebView::callIfDefined(CMain::s_bAudioActive ? "vexaToGameUnmute" : "vexaToGameMute"));
    CWebView::revealPage(m.engine);
    if (CInterface::s_oInterface)
        CInterface::s_oInterface->onPageShown();
}

void onGetSaveData(const Message& m)
{
    auto key = m.unquoted("key");
    if (!key)
        return;
    auto callback = m.unquoted("callback");
    if (!callback)
        return;
    m.log.line("LOADDATA");
    const std::optional<std::string> data = gameStateManager::loadGame(std::string(*key));
    // An unreadable save is never answered "false": that would start the game from nothing,
    // and its next save would replace the progress the store still holds. A page that can
    // tell the failure hears of it; the others hear nothing and may ask again.
    if (!data) {
        callPage(WebView::callIfDefined("vexaToGameReceiveSaveDataFailed", *callback));
        return;
    }
    std::string statement = "vexaToGameReceiveSaveData(";
    statement.reserve(statement.size() + data->size() + callback->size() + 2);
    statement += *data;
    statement += ',';
    statement += *callback;
    statement += ')';
    callPage(statement);
}

void onSetSaveData(const Message& m)
{
    auto key = m.unquoted("key");
    if (!key)
        return;
    auto data = m.raw("data");
    if (!data)
        return;
    // Logged once committed: a reader of the log (or a test killing the shell) may take
    // the line for a save that survives.
    if (gameStateManager::saveGame(std::string(*key), std::string(*data))) {
        m.log.line("SAVEDATA");
        m.log.line(*data);
    }
}

void onLogOnly(const Message& m, const char* line)
{
    m.log.line(line);
}

void onMatch(const Message& m, const char* line)
{
    if (!m.unquoted("level"))
        return;
    if (line)
        m.log.line(line);
}

void onShowRewardedAd(const Message& m)
{
    auto callback = m.unquoted("callback");
    if (!callback)
        return;
    // The flow may answer long after this message: the callback keeps its own
    // copy of the text and finds the log and the page again when it runs.
    if (!CAdVideoManager::s_oAdVideoManager)
        return;
    CAdVideoManager::s_oAdVideoManager->playVideo([szCallBack = std::string(*callback)](bool result) {
        if (Engine* engine = Engine::current())
            engine->log().line(std::string("CALLBACK OF THE END OF THE GAME WITH RESULT:") +
                               (result ? "True" : "False") + " AND CALLBACK:" + szCallBack);
        callPage(std::string("vexaToGameRewardedEnded(") + (result ? "true" : "false") + "," + szCallBack + ")");
    });
}

void onOpenLink(const Message& m)
{
    auto raw = m.raw("link");
    if (!raw)
        return;
    m.log.line(*raw);
    auto link = m.unquote(*raw, "link");
    if (!link)
        return;
    m.log.line(*link);
    openLink(m, *link);
}

void onMessageLine(const Message& m)
{
    if (auto text = m.unquoted("message"))
        m.log.line(*text);
}

// Before the overlay has started there are no buttons to switch.
void switchButton(void (CInterface::*operation)(const std::string&), const char* name)
{
    if (CInterface::s_oInterface)
        (CInterface::s_oInterface->*operation)(name);
}

using Handler = void (*)(const Message&);

struct Action {
    std::string_view name;
    Handler handler;
};

// Sorted by name, for the binary search in dispatch.
constexpr auto kActions = [] {
    std::array<Action, 25> actions = {{
        {"game_init", onGameInit},
        {"game_ready", onGameReady},
        {"get_save_data", onGetSaveData},
        {"set_save_data", onSetSaveData},
        {"start_session", [](const Message& m) { onLogOnly(m, "start_session"); }},
        {"end_session", [](const Message& m) { onLogOnly(m, "end_session"); }},
        {"start_match", [](const Message& m) { onMatch(m, nullptr); }},
        {"end_match", [](const Message& m) { onMatch(m, "end_match:"); }},
        {"restart_match", [](const Message& m) { onMatch(m, "restart_match:"); }},
        {"show_exit_but", [](const Message&) { switchButton(&CInterface::insertButton, "but_exit"); }},
        {"hide_exit_but", [](const Message&) { switchButton(&CInterface::hideButton, "but_exit"); }},
        {"show_help_but", [](const Message&) { switchButton(&CInterface::insertButton, "but_help_icon"); }},
        {"hide_help_but", [](const Message&) { switchButton(&CInterface::hideButton, "but_help_icon"); }},
        {"show_restart_but", [](const Message&) { switchButton(&CInterface::insertButton, "but_restart"); }},
        {"hide_restart_but", [](const Message&) { switchButton(&CInterface::hideButton, "but_restart"); }},
        {"show_config_but", [](const Message&) { switchButton(&CInterface::insertButton, "but_config"); }},
        {"hide_config_but", [](const Message&) { switchButton(&CInterface::hideButton, "but_config"); }},
        {"show_pause_but", [](const Message&) { switchButton(&CInterface::insertButton, "but_pause"); }},
        {"hide_pause_but", [](const Message&) { switchButton(&CInterface::hideButton, "but_pause"); }},
        {"show_interlevel_ad", [](const Message&) {
             if (CAdsManager::s_oAdsManager)
                 CAdsManager::s_oAdsManager->showInterstitial(nullptr);
         }},
        {"show_rewarded_ad", onShowRewardedAd},
        {"velmoralink", [](const Message& m) { openLink(m, Engine::current()->platform().game().makerSite); }},
        {"openlink", onOpenLink},
        {"javascript_error", onMessageLine},
        {"trace", onMessageLine},
    }};
    std::sort(actions.begin(), actions.end(), [](const Action& a, const Action& b) { return a.name < b.name; });
    return actions;
}();

Handler findAction(std::string_view name)
{
    auto found = std::lower_bound(kActions.begin(), kActions.end(), name,
                                  [](const Action& a, std::string_view n) { return a.name < n; });
    if (found == kActions.end() || found->name != name)
        return nullptr;
    return found->handler;
}

// A file page's origin ("file://" and its folder) in the folder or below it.
bool isInFolder(std::string_view fileOrigin, std::string_view folder)
{
    return isWithinFolder(std::filesystem::path(folder).lexically_normal(),
                          std::filesystem::path(fileOrigin.substr(7)).lexically_normal());
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

void communicatorManager::manageMessage(const std::string& msg, std::string_view origin)
{
    if (!isTrustedOrigin(origin)) {
        if (Engine* engine = Engine::current())
            engine->log().line("MESSAGE REFUSED FROM:" + std::string(origin));
        return;
    }
    manageMessage(msg);
}

void communicatorManager::manageMessage(const std::string& msg)
{
    Engine* engine = Engine::current();
    VEXA_FAIL_COND_V(engine == nullptr, , "communicatorManager::manageMessage needs the engine");
    const Log& log = engine->log();
    log.line("MESSAGE");
    if (msg.size() > kMaxMessageBytes) {
        log.line("MESSAGE DROPPED: " + std::to_string(msg.size()) + " bytes, more than the limit of " +
                 std::to_string(kMaxMessageBytes));
        return;
    }

    Result<JsonValue> parsed = JsonValue::parse(msg);
    if (!parsed) {
        log.line("MESSAGE DROPPED: " + parsed.error());
        return;
    }
    if (!parsed->isObject()) {
        log.line("MESSAGE DROPPED: not a JSON object");
        return;
    }
    const Message message{*parsed, *engine, log};
    auto action = message.unquoted("action");
    if (!action)
        return;
    if (Handler handler = findAction(*action))
        handler(message);
}

bool communicatorManager::isTrustedOrigin(std::string_view origin)
{
    const Engine* engine = Engine::current();
    if (!engine)
        return false;
    // Every message asks, nearly always for the same origin, and the rule normalises paths:
    // the last verdict is kept, with all it was drawn from.
    struct Verdict {
        std::string origin, installFolder, homePage;
        bool trusted = false;
    };
    static Verdict last;
    std::string installFolder = engine->platform().persistentDataPath();
    std::string homePage = settings::homePage(engine->platform()).value_or("");
    if (origin != last.origin || installFolder != last.installFolder || homePage != last.homePage) {
        last.trusted = isTrustedOrigin(origin, installFolder, homePage);
        last.origin = origin;
        last.installFolder = std::move(installFolder);
        last.homePage = std::move(homePage);
    }
    return last.trusted;
}

bool communicatorManager::isTrustedOrigin(std::string_view origin, std::string_view installFolder,
                                          std::string_view homePage)
{
    if (origin.empty() || origin == "null")
        return false;
    if (origin.starts_with("file://") && !installFolder.empty() && isInFolder(origin, installFolder))
        return true;
    const std::string home = originOf(homePage);
    if (origin.starts_with("file://"))
        return home.starts_with("file://") && isInFolder(origin, std::string_view(home).substr(7));
    return origin == home;
}

bool communicatorManager::isOpenableLink(std::string_view url)
{
    // No whitespace, control characters or backslashes: browsers read a
    // backslash as a slash, and a space would end the URL for some handlers.
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '\\')
            return false;
    }
    if (startsWithNoCase(url, "mailto:"))
        return url.size() > 7 && !hasAttachmentParameter(url);

    std::size_t hostBegin;
    if (startsWithNoCase(url, "http://"))
        hostBegin = 7;
    else if (startsWithNoCase(url, "https://"))
        hostBegin = 8;
    else
        return false;
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", hostBegin), url.size());
    std::string_view authority = url.substr(hostBegin, authorityEnd - hostBegin);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos)
            return false;
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && !after.starts_with(':'))
            return false;
        host = host.substr(0, close + 1);
        authority = after;
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        authority = host.substr(colon);
        host = host.substr(0, colon);
    } else {
        authority = {};
    }
    if (host.empty() || host == "[]")
        return false;
    if (!authority.empty()) {
        // authority now holds ":port"
        const std::string_view port = authority.substr(1);
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    }
    return true;
}

void communicatorManager::openPageWindow(const std::string& url)
{
    Engine* engine = Engine::current();
    if (!engine)
        return;
    engine->log().line("WINDOW REQUESTED: " + url);
    openLink(*engine, engine->log(), url);
}

} // namespace vexa
