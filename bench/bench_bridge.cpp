// The message bridge on an installed shell with the headless web view: one
// page message decoded and dispatched, per kind of message.
#include "ShellFixture.h"
#include "app/ShellHooks.h"
#include "webhost/communicatorManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
        // The overlay's slots as a manager would fill them, so the button actions do their work.
        m_fills.push_back(ShellHooks::insertButton.fill([](const std::string& name) { benchmark::DoNotOptimize(name.data()); }));
        m_fills.push_back(ShellHooks::hideButton.fill([](const std::string& name) { benchmark::DoNotOptimize(name.data()); }));
    }

    test::ShellFixture fixture;
    std::string origin;

private:
    std::vector<Subscription> m_fills;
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

#define BRIDGE_CASE(name, text)                                                                   \
    void BM_ManageMessage_##name(benchmark::State& state) { runBridge(state, text, false); }     \
    BENCHMARK(BM_ManageMessage_##name);

BRIDGE_CASE(Typical60Bytes, kTypical)
BRIDGE_CASE(ShowPauseBut, R"({"action":"show_pause_but"})")
BRIDGE_CASE(Trace, R"({"action":"trace","message":"level 3 started after 12.5 s"})")
BRIDGE_CASE(GameInit, R"({"action":"game_init","params":{"orientation":"portrait","gamename":"mygame"}})")
BRIDGE_CASE(GameReady, R"({"action":"game_ready"})")
BRIDGE_CASE(GetSaveDataMissing, R"({"action":"get_save_data","key":"nothing","callback":"onData"})")
BRIDGE_CASE(SetSaveData, R"({"action":"set_save_data","key":"slot1","data":{"lvl":3,"stars":[3,2,1]}})")
BRIDGE_CASE(UnknownAction, R"({"action":"not_an_action","level":"12","score":"123456"})")
BRIDGE_CASE(NotJson, R"(action=end_match&level=12)")

// The whole path a page message takes: web view callback, CallFromJS log, origin check, bridge.
void BM_PostMessage_Typical60Bytes(benchmark::State& state)
{
    runBridge(state, kTypical, true);
}
BENCHMARK(BM_PostMessage_Typical60Bytes);

} // namespace
