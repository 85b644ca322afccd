// Page messages of any text into the bridge of an installed shell: no crash,
// no leak, no undefined behaviour, whatever the page posts.
#include "ShellFixture.h"
#include "app/ShellHooks.h"
#include "webhost/communicatorManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vexa;

struct Shell {
    Shell()
    {
        if (auto installed = fixture.bootAndInstall(); !installed) {
            std::fprintf(stderr, "fuzz_message: %s\n", installed.error().c_str());
            std::abort();
        }
        origin = fixture.pageOrigin();
        fixture.engine().log().setSink([](std::string_view) {});
        // Every slot filled, so each action runs to its end; a rewarded video ends at once.
        fills.push_back(ShellHooks::insertButton.fill([](const std::string&) {}));
        fills.push_back(ShellHooks::hideButton.fill([](const std::string&) {}));
        fills.push_back(ShellHooks::showInterstitial.fill([] {}));
        fills.push_back(ShellHooks::playVideo.fill([this](ShellHooks::VideoEnded ended) { ended((++videos & 1) != 0); }));
    }
    test::ShellFixture fixture;
    std::string origin;
    unsigned videos = 0;
    std::vector<Subscription> fills;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Shell shell;
    const std::string message(reinterpret_cast<const char*>(data), size);
    communicatorManager::manageMessage(message);
    // The same text once more through the web view's callback with the page's own origin.
    HeadlessWebView* view = shell.fixture.webView();
    view->postMessage(message, shell.origin);
    // Keep the recording web view small.
    if (view->evaluated().size() > 1024)
        view->clearRecords();
    return 0;
}
