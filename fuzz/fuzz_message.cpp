// Page messages of any text into the bridge of an installed shell: no crash,
// no leak, no undefined behaviour, whatever the page posts.
#include "HeadlessHarness.h"
#include "UrlOrigin.h"
#include "app/ShellHooks.h"
#include "shell/ShellApp.h"
#include "webhost/communicatorManager.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace vexa;

struct Shell {
    Shell()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexa-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::ofstream(pattern + "/index.html") << "<html></html>";
        HeadlessOptions options;
        options.packageDir = pattern;
        harness = std::make_unique<HeadlessHarness>(options);
        if (!ShellApp::boot(harness->engine()).ok())
            std::abort();
        for (int i = 0; i < 100 && (!harness->webView() || harness->webView()->loadedUrls().empty()); ++i)
            harness->frame();
        if (!harness->webView())
            std::abort();
        harness->engine().log().setSink([](std::string_view) {});
        // Every slot filled, so each action runs to its end; a rewarded video ends at once.
        ShellHooks::insertButton = [](const std::string&) {};
        ShellHooks::hideButton = [](const std::string&) {};
        ShellHooks::showInterstitial = [] {};
        ShellHooks::playVideo = [this](ShellHooks::VideoEnded ended) { ended((++videos & 1) != 0); };
    }
    std::unique_ptr<HeadlessHarness> harness;
    unsigned videos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Shell shell;
    const std::string message(reinterpret_cast<const char*>(data), size);
    communicatorManager::manageMessage(message);
    // The same text once more through the web view's callback with the page's own origin.
    HeadlessWebView* view = shell.harness->webView();
    if (!view->loadedUrls().empty())
        view->postMessage(message, originOf(view->loadedUrls().front()));
    // Keep the recording web view small; the loaded URL stays for the origin.
    if (view->evaluated().size() > 1024) {
        const std::string url = view->loadedUrls().empty() ? std::string() : view->loadedUrls().front();
        view->clearRecords();
        if (!url.empty())
            view->loadUrl(url);
    }
    return 0;
}
