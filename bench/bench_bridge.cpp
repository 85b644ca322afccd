// The message bridge on an installed shell with the headless web view: one
// page message decoded and dispatched, for every action of the protocol (each a
// bound on what a flood of it costs the shell), and for messages that do nothing.
#include "ShellFixture.h"
#include "webhost/communicatorManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace vexa;

// One installed shell for the whole run; its log goes nowhere.
class InstalledShell {
public:
    InstalledShell()
    {
        if (auto installed = fixture.bootAndInstall(); !installed) {
            std::fprintf(stderr, "bench_bridge: %s\n", installed.error().c_str());
            std::abort();
        }
        origin = fixture.pageOrigin();
        fixture.engine().log().setSink([](std::string_view) {});
    }

    test::ShellFixture fixture;
    std::string origin;
};

InstalledShell& shell()
{
    static InstalledShell instance;
    return instance;
}

void runBridge(benchmark::State& state, const std::string& message, bool throughWebView)
{
    InstalledShell& s = shell();
    HeadlessWebView* view = s.fixture.webView();
    std::size_t sinceClear = 0;
    for (auto _ : state) {
        if (throughWebView)
            view->postMessage(message, s.origin);
        else
            communicatorManager::manageMessage(message);
        // The recording web view keeps every statement; keep its memory flat.
        if (++sinceClear == 4096) {
            view->clearRecords();
            sinceClear = 0;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message.size()));
}

// 60 bytes, a typical message with two members besides the action.
const std::string kTypical = R"({"action":"end_match","level":"12","score":"123456","x":"1"})";

struct BridgeCase {
    const char* name;
    std::string message;
};

// One row per action, in the protocol's order; then messages that act on nothing.
const BridgeCase kCases[] = {
    {"GameInitPortrait", R"({"action":"game_init","params":{"orientation":"portrait","gamename":"mygame"}})"},
    {"GameInitLandscape", R"({"action":"game_init","params":{"orientation":"landscape","gamename":"mygame"}})"},
    {"GameInitAuto", R"({"action":"game_init","params":{"orientation":"auto","gamename":"mygame"}})"},
    {"GameReady", R"({"action":"game_ready"})"},
    {"GetSaveDataMissing", R"({"action":"get_save_data","key":"nothing","callback":"onData"})"},
    {"SetSaveData", R"({"action":"set_save_data","key":"slot1","data":{"lvl":3,"stars":[3,2,1]}})"},
    {"GetSaveDataStored", R"({"action":"get_save_data","key":"slot1","callback":"onData"})"},
    {"StartSession", R"({"action":"start_session"})"},
    {"EndSession", R"({"action":"end_session"})"},
    {"StartMatch", R"({"action":"start_match","level":"12"})"},
    {"EndMatch", R"({"action":"end_match","level":"12"})"},
    {"RestartMatch", R"({"action":"restart_match","level":"12"})"},
    {"ShowExitBut", R"({"action":"show_exit_but"})"},
    {"HideExitBut", R"({"action":"hide_exit_but"})"},
    {"ShowHelpBut", R"({"action":"show_help_but"})"},
    {"HideHelpBut", R"({"action":"hide_help_but"})"},
    {"ShowRestartBut", R"({"action":"show_restart_but"})"},
    {"HideRestartBut", R"({"action":"hide_restart_but"})"},
    {"ShowConfigBut", R"({"action":"show_config_but"})"},
    {"HideConfigBut", R"({"action":"hide_config_but"})"},
    {"ShowPauseBut", R"({"action":"show_pause_but"})"},
    {"HidePauseBut", R"({"action":"hide_pause_but"})"},
    {"ShowInterlevelAd", R"({"action":"show_interlevel_ad"})"},
    {"ShowRewardedAd", R"({"action":"show_rewarded_ad","callback":"onReward"})"},
    {"Velmoralink", R"({"action":"velmoralink"})"},
    {"OpenLink", R"({"action":"openlink","link":"https://vexa.games/more"})"},
    {"OpenLinkRefused", R"({"action":"openlink","link":"file:///etc/passwd"})"},
    {"JavascriptError", R"({"action":"javascript_error","message":"TypeError: x is undefined at game.js:12"})"},
    {"Trace", R"({"action":"trace","message":"level 3 started after 12.5 s"})"},
    {"Typical60Bytes", kTypical},
    {"UnknownAction", R"({"action":"not_an_action","level":"12","score":"123456"})"},
    {"NotJson", R"(action=end_match&level=12)"},
};

const bool kRegistered = [] {
    for (const BridgeCase& c : kCases)
        benchmark::RegisterBenchmark((std::string("BM_ManageMessage_") + c.name).c_str(),
                                     [&c](benchmark::State& state) { runBridge(state, c.message, false); });
    return true;
}();

// The whole path a page message takes: web view callback, CallFromJS log, origin check, bridge.
void BM_PostMessage_Typical60Bytes(benchmark::State& state)
{
    runBridge(state, kTypical, true);
}
BENCHMARK(BM_PostMessage_Typical60Bytes);

} // namespace
