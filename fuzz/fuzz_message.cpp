// Page messages of any text into the bridge of an installed shell: no crash,
// no leak, no undefined behaviour, whatever the page posts.
#include "ShellFixture.h"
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
        // Every ad loads, so the page's ad requests show one.
        fixture.platform().ads().setAutoAnswer(AdAnswer::Fill);
    }
    // A shown ad closes at once, a rewarded one every other time with its reward;
    // then a frame, in which the new requests are answered.
    void closeShownAds()
    {
        HeadlessAdNetwork& ads = fixture.platform().ads();
        if (HeadlessInterstitialAd* ad = ads.lastInterstitial(); ad && ad->record().showCount() > 0 && ad != closedInterstitial) {
            closedInterstitial = ad;
            ad->close();
        }
        if (HeadlessRewardedAd* ad = ads.lastRewarded(); ad && ad->record().showCount() > 0 && ad != closedRewarded) {
            closedRewarded = ad;
            if ((++videos & 1) != 0)
                ad->earnReward();
            ad->close();
        }
        fixture.harness->frame();
    }
    test::ShellFixture fixture;
    std::string origin;
    unsigned videos = 0;
    const HeadlessInterstitialAd* closedInterstitial = nullptr;
    const HeadlessRewardedAd* closedRewarded = nullptr;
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
    shell.closeShownAds();
    // Keep the recording web view small.
    if (view->evaluated().size() > 1024)
        view->clearRecords();
    return 0;
}
