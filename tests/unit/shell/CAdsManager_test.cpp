/*
 * Checks how the ads manager works with several providers: which one is in charge of a format,
 * what a failure, load or close leads to, when a banner may be seen and how full-window ads keep
 * each other out. A test boots a shell, may add providers, runs settle so that the first requests
 * are out, and then answers for the network on ads found by their unit id. A load from a provider
 * that is not in charge is neither shown nor marked ready. Retries need frames to pass, while the
 * request after an interstitial's close is made within the close itself.
 */
#include "ShellTestSupport.h"
#include "ads/CAdMob.h"
#include "ads/CAdsManager.h"
#include "app/settings.h"
#include "layout/screen_manager.h"
#include "shell/ShellLayoutHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vexa {
namespace {

// The shell booted with its ads manager started; providers 1 and 2 on request,
// each with unit ids of its own ("p1-banner" ...).
struct AdsShell : test::BootedShell {
    explicit AdsShell(HeadlessOptions options = {}) : BootedShell(test::singlePagePackage(), options)
    {
        // The frame after boot lets the manager start with provider 0 in place, so addProviders
        // numbers its own from 1.
        boot();
        harness->frame();
    }
    CAdsManager& manager() { return *CAdsManager::s_oAdsManager; }
    HeadlessAdNetwork& ads() { return platform().ads(); }
    void addProviders(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The id is the count before adding, so it equals the provider's index in the manager
            // and the number that unitOf expects.
            const int id = manager().providerCount();
            const std::string prefix = "p" + std::to_string(id) + "-";
            manager().initNewAds(std::make_unique<CAdMob>(engine(), prefix + "banner", prefix + "interstitial",
                                                          prefix + "rewarded", id));
        }
    }
    static std::string unitOf(int provider, const char* format)
    {
        // Provider 0 is the shell's own and uses the ids from the settings; the rest follow the
        // prefix built in addProviders.
        if (provider == 0)
            return std::string(format) == "banner" ? settings::ADMOB_BANNER_ID
                   : std::string(format) == "interstitial" ? settings::ADMOB_INTERSTITIAL_ID
                                                            : settings::ADMOB_REWARDED_ID;
        return "p" + std::to_string(provider) + "-" + format;
    }
    // Finds the newest ad of a unit by searching from the back, since requests append to the list.
    // It returns null when the unit was never requested. The null is cast to the element's pointer
    // type because both returns must deduce the same type.
    template <class Ads>
    static auto* lastOf(const Ads& list, const std::string& unit)
    {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->record().adUnitId == unit)
                return it->get();
        return static_cast<typename Ads::value_type::element_type*>(nullptr);
    }
    HeadlessBannerView* banner(int provider) { return lastOf(ads().banners(), unitOf(provider, "banner")); }
    HeadlessInterstitialAd* interstitial(int provider)
    {
        return lastOf(ads().interstitials(), unitOf(provider, "interstitial"));
    }
    int bannerRequests(int provider)
    {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise. Answered and replaced banners count
        // too, so this is the total of requests so far.
        for (const auto& b : ads().banners())
            n += b->record().adUnitId == unitOf(provider, "banner");
        return n;
    }
    // Well past any first delay.
    void settle() { harness->frames(30); }
};

TEST(CAdsManager, ABannerFailureAtTheLastIndexHandsTheBannerBackToTheFirstProvider)
{
    AdsShell shell;
    shell.addProviders(2);
    shell.settle();
    for (int p = 0; p < 3; ++p)
        ASSERT_EQ(shell.bannerRequests(p), 1) << p;

    // Each failure re-arms the failing provider and the next one in charge: 0 -> 1 -> 2 -> 0.
    shell.banner(0)->failLoad("no fill");
    shell.harness->frames(120); // past every doubled delay (0.2 s here)
    shell.banner(1)->failLoad("no fill");
    shell.harness->frames(120);
    // Counts for providers 0, 1 and 2 start at 1, 1, 1. The failure of 0 makes them 2, 2, 1 and
    // that of 1 makes them 2, 3, 2. The failure of 2 below wraps around to 0 and gives 3, 3, 3.
    EXPECT_EQ(shell.bannerRequests(0), 2);
    // Cleared so that the line looked for next can come only from the failure of provider 2.
    shell.harness->clearLog();
    shell.banner(2)->failLoad("no fill");
    EXPECT_TRUE(shell.harness->hasLogLine("NUOVOBANNERFALLITO!!!!! : 2"));
    shell.harness->frames(120);
    EXPECT_EQ(shell.bannerRequests(0), 3) << "back in charge after the last index";
    EXPECT_EQ(shell.bannerRequests(1), 3);
    EXPECT_EQ(shell.bannerRequests(2), 3) << "its own retry after its failure";

    // Provider 0 is in charge again: its banner shows, a late one of provider 2 is hidden.
    shell.banner(2)->succeedLoad();
    EXPECT_FALSE(shell.banner(2)->visible());
    EXPECT_FALSE(shell.manager().isBannerVisible());
    shell.banner(0)->succeedLoad();
    EXPECT_TRUE(shell.banner(0)->visible());
    EXPECT_TRUE(shell.manager().isBannerVisible());
    EXPECT_TRUE(shell.harness->hasLogLine("NUOVOBANNERCARICATO!!!!! : 0"));
}

TEST(CAdsManager, AnInterstitialLoadedLateByAFormerProviderIsNotMarkedReady)
{
    AdsShell shell;
    shell.addProviders(2);
    shell.settle();
    HeadlessInterstitialAd* former = shell.interstitial(0);
    former->failLoad("no fill"); // 1 is in charge now
    former->succeedLoad();       // a late answer of the replaced provider
    int calledAtOnce = 0;
    // The caller is told even though nothing could be shown, so a game flow that waits for the ad
    // to end does not hang.
    shell.manager().showInterstitial([&](const ParamList& aParam) {
        EXPECT_TRUE(aParam.empty());
        ++calledAtOnce;
    });
    EXPECT_EQ(calledAtOnce, 1) << "nothing ready: the callback runs before showInterstitial returns";
    EXPECT_EQ(former->record().showCount(), 0);

    // No frame has run since the failure, so this is still provider 1's first request, now
    // answered. As 1 is in charge, its load counts as ready.
    shell.interstitial(1)->succeedLoad();
    shell.manager().showInterstitial(nullptr);
    EXPECT_EQ(shell.interstitial(1)->record().showCount(), 1);
}

TEST(CAdsManager, AClosedInterstitialIsRequestedAgainAtOnceAndItsCallerTold)
{
    AdsShell shell;
    shell.settle();
    shell.manager().showInterstitial(nullptr); // nothing ready, no callback: nothing at all
    HeadlessInterstitialAd* shown = shell.interstitial(0);
    EXPECT_EQ(shown->record().showCount(), 0);
    shown->succeedLoad();
    int closed = 0;
    shell.manager().showInterstitial([&](const ParamList&) { ++closed; });
    EXPECT_EQ(shown->record().showCount(), 1);
    EXPECT_EQ(closed, 0);
    // Taken just before the close. No frame runs between the two, so the extra entry must come
    // from inside close() and not from a timer.
    const auto before = shell.ads().interstitials().size();
    shown->close();
    EXPECT_EQ(shell.ads().interstitials().size(), before + 1) << "no wait for the provider's delay";
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(shell.harness->hasLogLine("NUOVOINTERSTITIALCHIUSO!!!!!"));
    // Shown once: the flag is down until the next load.
    shell.manager().showInterstitial([&](const ParamList&) { ++closed; });
    EXPECT_EQ(closed, 2);
}

TEST(CAdsManager, ShowsTheBannerOnceAndARestartHidesItAndAsksAgain)
{
    AdsShell shell;
    shell.settle();
    HeadlessBannerView* first = shell.banner(0);
    first->succeedLoad();
    // The load has already shown the banner, as its provider is in charge. Both calls find it
    // visible and add nothing to the show count of 1.
    shell.manager().showBanner();
    shell.manager().showBanner();
    EXPECT_EQ(first->record().showCount(), 1);
    EXPECT_TRUE(shell.manager().isBannerVisible());
    EXPECT_EQ(shell.manager().getBannerPos(), AdsBannerPosition::Bottom);

    // A restart hides the banner and arms the provider's timer. The second one arms the same timer
    // again before it fired, so the total is the first request plus one.
    shell.manager().restartBanner();
    shell.manager().restartBanner();
    EXPECT_FALSE(first->visible());
    EXPECT_FALSE(shell.manager().isBannerVisible());
    shell.settle();
    EXPECT_EQ(shell.bannerRequests(0), 2) << "two restarts before the timer fired: one request";
}

TEST(CAdsManager, AScreenMoreThanOnePointEightTimesWiderThanHighNeverShowsABanner)
{
    struct Case {
        int width, height;
        bool shown;
    };
    // The limit itself is allowed: 1944 / 1080 is exactly 1.8 and shows a banner, while 1945 /
    // 1080 is about 1.801 and does not.
    const Case cases[] = {{1944, 1080, true}, {1945, 1080, false}, {2340, 1080, false}};
    for (const Case& c : cases) {
        HeadlessOptions options;
        options.width = c.width;
        options.height = c.height;
        AdsShell shell(options);
        SCOPED_TRACE(screen_manager::s_iDeviceScreenRatio);
        shell.settle();
        ASSERT_NE(shell.banner(0), nullptr) << "the first banner request still goes out";
        shell.banner(0)->succeedLoad();
        EXPECT_EQ(shell.banner(0)->visible(), c.shown) << c.width << "x" << c.height;
        EXPECT_EQ(shell.manager().isBannerVisible(), c.shown);
        // Fails the same banner after its load to reach the failure handler. Where banners are
        // allowed the retry brings the count to 2; on the wider screens it stays at 1 even after
        // 120 frames.
        shell.banner(0)->failLoad("no fill");
        shell.harness->frames(120);
        EXPECT_EQ(shell.bannerRequests(0), c.shown ? 2 : 1) << "a disabled banner is not retried";
    }
}

TEST(CAdsManager, AScreenTurnedExtraWideShowsNoBannerOverThePageUntilItTurnsBack)
{
    AdsShell shell;
    shell.settle();
    shell.banner(0)->succeedLoad();
    ASSERT_TRUE(shell.manager().isBannerVisible());

    // About 2.17 times wider than high, so past the limit. The new size is noticed in the next
    // frame, and the request that follows needs the frames of settle.
    shell.platform().setScreenSize(2340, 1080);
    shell.harness->frame();
    shell.settle();
    ASSERT_EQ(shell.bannerRequests(0), 2) << "the turn asks for a banner again";
    shell.banner(0)->succeedLoad();
    EXPECT_FALSE(shell.banner(0)->visible()) << "the page has the whole screen there";
    EXPECT_FALSE(shell.manager().isBannerVisible());

    shell.platform().setScreenSize(1080, 1920);
    shell.harness->frame();
    // Gives a request made after the turn back time to go out before banner(0) looks up the newest
    // view.
    shell.settle();
    shell.banner(0)->succeedLoad();
    EXPECT_TRUE(shell.banner(0)->visible());
}

TEST(CAdsManager, TheLayoutKeepsClearOfItsBannerWhileItLivesAndAGoneManagerHearsNothing)
{
    AdsShell shell;
    shell.settle();
    ShellLayoutHost host;
    EXPECT_EQ(host.bannerPosition(), AdsBannerPosition::Bottom);
    // Kept from before the manager goes. The network holds the view, so it can still deliver an
    // answer when nobody is left to hear it.
    HeadlessBannerView* banner = shell.banner(0);
    // The destruction is deferred: the static pointer is checked only after the next frame has
    // carried it out.
    shell.engine().destroy(shell.manager().node());
    shell.harness->frame();
    EXPECT_EQ(CAdsManager::s_oAdsManager, nullptr);
    EXPECT_EQ(host.bannerPosition(), std::nullopt);
    shell.harness->clearLog();
    // No line may be logged, which shows that the manager's handlers went with it. A handler left
    // behind would run on a destroyed manager.
    banner->succeedLoad();
    EXPECT_EQ(shell.harness->countLogLinesContaining("NUOVOBANNER"), 0);
}

TEST(CAdsManager, WithOneProviderAFailureRetriesTheSameProviderAndARestartKeepsALoadedInterstitial)
{
    AdsShell shell;
    shell.settle();
    // With a single provider the next index wraps around to the same one, so the failure arms
    // provider 0 again and its second request appears within the thirty frames.
    shell.interstitial(0)->failLoad("no fill");
    shell.harness->frames(30);
    HeadlessInterstitialAd* retried = shell.interstitial(0);
    EXPECT_EQ(shell.ads().interstitials().size(), 2u) << "the one provider asks again";
    retried->succeedLoad();
    shell.manager().restartInterstitial();
    EXPECT_TRUE(retried->destroyed());
    int atOnce = 0;
    shell.manager().showInterstitial([&](const ParamList&) { ++atOnce; });
    EXPECT_EQ(atOnce, 0) << "still marked ready after the restart";
    EXPECT_EQ(retried->record().showCount(), 1);
}

TEST(CAdsManager, OneFullWindowAdAtATimeAndAShowWhileOneIsUpIsRefusedAndAnsweredAtOnce)
{
    // Either format on screen, the other asked for: refused with a line naming the one up,
    // its callback run at once, nothing shown; after the close the next show goes ahead.
    for (bool interstitialFirst : {true, false}) {
        // Runs both orders, since the two formats are shown through separate methods that must
        // each respect the other.
        SCOPED_TRACE(interstitialFirst);
        AdsShell shell;
        shell.settle();
        HeadlessInterstitialAd* interstitial = shell.interstitial(0);
        HeadlessRewardedAd* rewarded = shell.ads().lastRewarded();
        interstitial->succeedLoad();
        rewarded->succeedLoad();
        std::vector<std::string> answered;
        // Shows one format and notes which one was answered. The flag is captured by value because
        // the callback may run long after this call has returned.
        auto show = [&](bool asInterstitial) {
            auto answer = [&answered, asInterstitial](const ParamList&) {
                answered.push_back(asInterstitial ? "interstitial" : "rewarded");
            };
            if (asInterstitial)
                shell.manager().showInterstitial(answer);
            else
                shell.manager().showRewarded(answer);
        };
        show(interstitialFirst);
        const char* up = interstitialFirst ? "interstitial" : "rewarded video";
        EXPECT_STREQ(shell.manager().fullWindowAdShown(), up);
        // Both the other format and the one already up are refused, which gives two answers and
        // leaves the combined show count at 1.
        show(!interstitialFirst);
        show(interstitialFirst);
        EXPECT_EQ(interstitial->record().showCount() + rewarded->record().showCount(), 1);
        EXPECT_EQ(answered.size(), 2u) << "both refused shows answered at once";
        EXPECT_TRUE(shell.harness->hasLogLine(std::string(interstitialFirst ? "REWARDED" : "INTERSTITIAL") +
                                              " REFUSED: the " + up + " is on screen"));
        if (interstitialFirst)
            interstitial->close();
        else
            rewarded->close();
        // Null means that no full-window ad is up, which is why the name is compared as text above
        // and as a pointer here.
        EXPECT_EQ(shell.manager().fullWindowAdShown(), nullptr);
        // Drops the earlier answers, so that an entry after the next show could only mean another
        // refusal.
        answered.clear();
        // A refusal must not use up the ad: it was loaded at the start, was refused once and is
        // shown now without a new request.
        show(!interstitialFirst);
        EXPECT_TRUE(answered.empty()) << "the other one, still loaded, now shows";
        EXPECT_EQ(interstitial->record().showCount() + rewarded->record().showCount(), 2);
    }
}

TEST(CAdsManager, ATurnWhileTheInterstitialIsUpKeepsItAndItsCloseAsksForTheNext)
{
    AdsShell shell;
    shell.settle();
    HeadlessInterstitialAd* shown = shell.interstitial(0);
    shown->succeedLoad();
    int closed = 0;
    shell.manager().showInterstitial([&](const ParamList&) { ++closed; });
    // A restart normally destroys the interstitial. While it is on screen it must be left alone,
    // because its close is what runs the caller's callback and requests the next ad.
    shell.manager().restartInterstitial();
    EXPECT_FALSE(shown->destroyed());
    EXPECT_STREQ(shell.manager().fullWindowAdShown(), "interstitial");
    const auto before = shell.ads().interstitials().size();
    shown->close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(shell.ads().interstitials().size(), before + 1) << "the close asked for the next at once";
    // Closed, the next turn restarts as before.
    shell.manager().restartInterstitial();
    EXPECT_TRUE(shell.interstitial(0)->destroyed());
}

} // namespace
} // namespace vexa
