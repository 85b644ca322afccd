// The message bridge on an installed shell with the headless web view: one
// page message decoded and dispatched, per kind of message.
#include "HeadlessHarness.h"
#include "UrlOrigin.h"
#include "app/ShellHooks.h"
#include "shell/ShellApp.h"
#include "webhost/communicatorManager.h"
#include "webhost/CWebView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace vexa;

// One installed shell for the whole run; its log goes nowhere.
class InstalledShell {
public:
    InstalledShell()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexa-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_package = pattern;
        std::ofstream(m_package + "/index.html") << "<html></html>";
        HeadlessOptions options;
        options.packageDir = m_package;
        harness = std::make_unique<HeadlessHarness>(options);
        if (!ShellApp::boot(harness->engine()).ok())
            std::abort();
        for (int i = 0; i < 100 && (!harness->webView() || harness->webView()->loadedUrls().empty()); ++i)
            harness->frame();
        if (!harness->webView() || harness->webView()->loadedUrls().empty())
            std::abort();
        origin = originOf(harness->webView()->loadedUrls().front());
        harness->engine().log().setSink([](std::string_view) {});
        // The overlay's slots as a manager would fill them, so the button actions do their work.
        ShellHooks::insertButton = [this](const std::string& name) { benchmark::DoNotOptimize(name.data()); };
        ShellHooks::hideButton = [this](const std::string& name) { benchmark::DoNotOptimize(name.data()); };
    }
    ~InstalledShell()
    {
        ShellHooks::clearAll();
        harness.reset();
        std::filesystem::remove_all(m_package);
    }

    std::unique_ptr<HeadlessHarness> harness;
    std::string origin;

private:
    std::string m_package;
};

InstalledShell& shell()
{
    static InstalledShell instance;
    return instance;
}

void runBridge(benchmark::State& state, const std::string& message, bool throughWebView)
{
    InstalledShell& s = shell();
    HeadlessWebView* view = s.harness->webView();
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
