/*
 * Drives one CAdMob provider against a headless ad network and checks when it sends load requests,
 * what those requests carry, which events reach subscribers and how its ads change state. Tests
 * move time by hand through AdMobRig::frame and then read the network's lists of ads, where a
 * request shows up as one more entry. The first request of a format comes without arming, once its
 * counter passes the first delay; a later one needs the format's startUpdate call and then frames.
 * An ad can be failed, loaded or closed only after its request went out, because the tests act on
 * the network's last ad.
 */
#include "HeadlessHarness.h"
#include "ads/CAdMob.h"
#include "app/settings.h"
#include "utils/zen_utils.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace vexa {
namespace {

enum class Format { Banner, Interstitial, Rewarded };

// Member order matters: harness comes before provider, so the engine exists when provider takes it
// and is destroyed after it. The 7 is the provider id that the event test expects back.
struct AdMobRig {
    explicit AdMobRig(HeadlessOptions options = {}) : harness(std::move(options)) {}
    HeadlessHarness harness;
    CAdMob provider{harness.engine(), "banner-unit", "interstitial-unit", "rewarded-unit", 7};

    HeadlessAdNetwork& ads() { return harness.platform().ads(); }
    // One frame of dt seconds of unscaled time, then the manager's per-frame call.
    void frame(float dt)
    {
        // The clock moves before update runs, so the provider counts this frame's time in this
        // same call. The provider belongs to no manager here, so without the explicit update its
        // counters would stand still.
        harness.frame(dt);
        provider.update();
    }
    // A request creates a new ad in the network's list, so the list's size is the number of
    // requests so far, answered or not.
    int requests(Format format)
    {
        switch (format) {
        case Format::Banner: return static_cast<int>(ads().banners().size());
        case Format::Interstitial: return static_cast<int>(ads().interstitials().size());
        case Format::Rewarded: return static_cast<int>(ads().rewardeds().size());
        }
        return -1;
    }
    // Needs at least one request of this format first: the last ad is dereferenced without a null
    // check. The same holds for succeedLast.
    void failLast(Format format)
    {
        switch (format) {
        case Format::Banner: ads().lastBanner()->failLoad("no fill"); break;
        case Format::Interstitial: ads().lastInterstitial()->failLoad("no fill"); break;
        case Format::Rewarded: ads().lastRewarded()->failLoad("no fill"); break;
        }
    }
    void succeedLast(Format format)
    {
        switch (format) {
        case Format::Banner: ads().lastBanner()->succeedLoad(); break;
        case Format::Interstitial: ads().lastInterstitial()->succeedLoad(); break;
        case Format::Rewarded: ads().lastRewarded()->succeedLoad(); break;
        }
    }
    void startUpdate(Format format)
    {
        switch (format) {
        case Format::Banner: provider.startUpdateBanner(); break;
        case Format::Interstitial: provider.startUpdateInterstitial(); break;
        case Format::Rewarded: provider.startUpdateRewarded(); break;
        }
    }
    // Two frames that bring the counter exactly to the delay send nothing; the
    // third, which carries it past, sends one request.
    void expectRequestAfter(Format format, float delay)
    {
        // The counter must start from zero here, which holds right after construction or
        // startUpdate. Halving a float is exact, so for 0.2 the frames bring it to 0.1, 0.2 and
        // 0.3: equal at the second, past at the third. This pins the comparison as strictly
        // greater.
        const int before = requests(format);
        frame(delay / 2);
        frame(delay / 2);
        EXPECT_EQ(requests(format), before) << "a counter equal to " << delay << " s does not fire";
        frame(delay / 2);
        EXPECT_EQ(requests(format), before + 1) << "past " << delay << " s";
    }
};

const Format kFormats[] = {Format::Banner, Format::Interstitial, Format::Rewarded};

TEST(CAdMob, EachFormatSendsOneRequestPastTheFirstDelayAndNoneWhileTimeStands)
{
    AdMobRig rig;
    // Delays count scaled time: at scale 0, a hundred frames of 0.5 s add 50 s of real time and
    // nothing to the counters.
    rig.harness.engine().clock().setTimeScale(0);
    for (int i = 0; i < 100; ++i)
        rig.frame(0.5f);
    for (Format format : kFormats)
        EXPECT_EQ(rig.requests(format), 0) << "time scale 0";

    rig.harness.engine().clock().setTimeScale(1);
    rig.frame(0.05f);
    rig.frame(0.05f);
    for (Format format : kFormats)
        EXPECT_EQ(rig.requests(format), 0) << "0.1 s is not past 0.1 s";
    rig.frame(0.05f);
    // Another 50 s without an answer. A provider that re-armed itself after sending would show a
    // second request here.
    for (int i = 0; i < 100; ++i)
        rig.frame(0.5f);
    for (Format format : kFormats)
        EXPECT_EQ(rig.requests(format), 1) << "no answer: one request, then it waits";
    // The number logged is the counter at the moment of sending, three frames of 0.05 s, not the
    // 0.1 s delay it had to pass.
    for (const char* line : {"REQUEBAN:0.15", "REQUEINTERST:0.15", "REQUEREWARDED:0.15"})
        EXPECT_TRUE(rig.harness.hasLogLine(line)) << line;
}

TEST(CAdMob, SaysWhenItsNextRequestIsDueThroughTimeThatPassedWithoutFrames)
{
    AdMobRig rig;
    // One frame of 0.2 s is past the 0.1 s first delay, so all three formats send in it.
    rig.frame(0.2f);
    EXPECT_EQ(rig.provider.nextRequestDue(), Clock::kNever) << "every format waits for its answer";
    // One failure doubles a delay from 0.1 to 0.2 s. The banner is armed 0.05 s before the
    // rewarded format, so they have 0.15 and 0.2 s left, and the smaller is reported. The
    // interstitial got no answer and takes no part.
    rig.failLast(Format::Banner);
    rig.failLast(Format::Rewarded);
    rig.startUpdate(Format::Banner);
    rig.frame(0.05f);
    rig.startUpdate(Format::Rewarded);
    EXPECT_NEAR(rig.provider.nextRequestDue(), 0.15, 1e-6) << "the soonest: 0.2 s after the banner's start";
    // The result is real time to wait: 0.15 s of scaled time at half speed takes 0.3 s.
    rig.harness.engine().clock().setTimeScale(0.5f);
    EXPECT_NEAR(rig.provider.nextRequestDue(), 0.3, 1e-6) << "on scaled time";
    rig.harness.engine().clock().setTimeScale(1);
    // A loop that slept until then gives a frame of its own length, not of the sleep.
    rig.harness.engine().clock().pass(0.15);
    // The counters must include the 0.15 s passed without a frame, not just the 0.001 s of this
    // one. The banner reaches 0.05 + 0.151 = 0.201 s and sends; the rewarded format reaches 0.151
    // s of its 0.2 and waits on.
    rig.frame(0.001f);
    EXPECT_EQ(rig.requests(Format::Banner), 2);
    EXPECT_EQ(rig.requests(Format::Rewarded), 1);
    EXPECT_NEAR(rig.provider.nextRequestDue(), 0.2 - 0.151, 1e-6) << "the rewarded format's";
}

TEST(CAdMob, AGameWithoutAdsSendsNoRequestAndWaitsForNone)
{
    HeadlessOptions options;
    options.game.ads.network = AdsNetworkKind::None;
    AdMobRig rig(options);
    for (Format format : kFormats)
        rig.startUpdate(format);
    EXPECT_EQ(rig.provider.nextRequestDue(), Clock::kNever);
    for (int i = 0; i < 100; ++i)
        rig.frame(1);
    // REQUE is the common start of the three formats' request lines, so one search covers them
    // all.
    EXPECT_EQ(rig.harness.countLogLinesContaining("REQUE"), 0);
    EXPECT_EQ(rig.provider.nextRequestDue(), Clock::kNever);
}

TEST(CAdMob, FailuresDoubleTheRetryDelayUpToThirtySecondsAndOneLoadResetsIt)
{
    // The delay to expect after one failure, two failures and so on, starting from 0.1 s. Doubling
    // 25.6 would give 51.2, which is cut to 30; the second 30 shows that it stays there.
    const float kDelays[] = {0.2f, 0.4f, 0.8f, 1.6f, 3.2f, 6.4f, 12.8f, 25.6f, 30, 30};
    for (Format format : kFormats) {
        SCOPED_TRACE(static_cast<int>(format));
        // A new rig per format starts with an undoubled delay and empty ad lists, which the final
        // count of 12 relies on.
        AdMobRig rig;
        rig.expectRequestAfter(format, 0.1f);
        for (float delay : kDelays) {
            rig.failLast(format);
            rig.startUpdate(format);
            rig.expectRequestAfter(format, delay);
        }
        rig.succeedLast(format);
        rig.startUpdate(format);
        rig.expectRequestAfter(format, 0.1f);
        // A failure alone re-arms nothing: the retry is the subscriber's call.
        rig.failLast(format);
        // These 100 s are well past the 30 s cap, so a retry that armed itself would have been
        // sent. The total of 12 is the first request, ten retries and the one after the load.
        for (int i = 0; i < 100; ++i)
            rig.frame(1);
        EXPECT_EQ(rig.requests(format), 12);
    }
}

TEST(CAdMob, RequestsNameTheirUnitTheTestDevicesAndTheContentRating)
{
    AdMobRig rig;
    rig.frame(0.2f);
    const std::vector<std::string> both{"SIMULATOR", settings::ADMOB_TEST_DEVICE_ID};
    const std::vector<std::string> deviceOnly{settings::ADMOB_TEST_DEVICE_ID};
    const std::vector<std::pair<std::string, std::string>> rating{{"max_ad_content_rating", "G"}};
    struct Case {
        const AdCallRecord* record;
        std::string unit;
        std::vector<std::string> devices;
    };
    const Case cases[] = {
        {&rig.ads().lastBanner()->record(), "banner-unit", both},
        {&rig.ads().lastInterstitial()->record(), "interstitial-unit", both},
        {&rig.ads().lastRewarded()->record(), "rewarded-unit", deviceOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(c.record->adUnitId, c.unit);
        // Stops the test on a wrong count, because the next lines index the first request.
        ASSERT_EQ(c.record->requests.size(), 1u);
        EXPECT_EQ(c.record->requests[0].testDevices, c.devices);
        EXPECT_EQ(c.record->requests[0].extras, rating);
    }
    const HeadlessBannerView& banner = *rig.ads().lastBanner();
    EXPECT_EQ(banner.size(), AdSize::SmartBanner);
    EXPECT_EQ(banner.position(), AdPosition::Bottom);
    EXPECT_EQ(banner.record().calls, (std::vector<std::string>{"loadAd", "hide"})) << "hidden at once";
}

TEST(CAdMob, EventsCarryTheProviderIdAloneAndLateEventsOfAReplacedAdStillArrive)
{
    AdMobRig rig;
    std::vector<std::string> heard;
    // Builds a subscriber that writes the event's name and the provider id, the sole parameter.
    // The size check returns from the handler before aParam[0] could be read from an empty list.
    auto listen = [&heard](const char* name) {
        return [&heard, name](const ParamList& aParam) {
            ASSERT_EQ(aParam.size(), 1u);
            heard.push_back(std::string(name) + ":" + std::to_string(std::any_cast<int>(aParam[0])));
        };
    };
    // The tokens keep the subscriptions alive. Being declared after heard, they are destroyed
    // before the vector their handlers write to.
    std::vector<Subscription> tokens;
    tokens.push_back(rig.provider.BannerHandleOnAdLoaded().subscribe(listen("banner")));
    tokens.push_back(rig.provider.BannerHandleOnAdOpening().subscribe(listen("opening")));
    tokens.push_back(rig.provider.InterstitialHandleOnAdClosed().subscribe(listen("closed")));
    tokens.push_back(rig.provider.RewardedHandleOnUserEarnedReward().subscribe(listen("reward")));
    tokens.push_back(rig.provider.RewardedHandleOnAdFailedToShow().subscribe(listen("failedToShow")));
    rig.frame(0.2f);
    HeadlessBannerView* first = rig.ads().lastBanner();
    // Arms the banner again although the first request has no answer. The second request makes a
    // new view, while the network still holds the first one, so it can answer late below.
    rig.provider.startUpdateBanner();
    rig.frame(0.2f);
    ASSERT_NE(rig.ads().lastBanner(), first);

    first->succeedLoad();
    rig.ads().lastBanner()->open();
    rig.ads().lastInterstitial()->close();
    rig.ads().lastRewarded()->earnReward();
    rig.ads().lastRewarded()->failToShow("gone");
    EXPECT_EQ(heard, (std::vector<std::string>{"banner:7", "opening:7", "closed:7", "reward:7", "failedToShow:7"}));

    tokens.clear();
    rig.ads().lastBanner()->succeedLoad();
    EXPECT_EQ(heard.size(), 5u) << "a dropped token hears nothing";
}

TEST(CAdMob, ShowsAndHidesItsBannerOnlyWhenAskedAndOnlyOnce)
{
    AdMobRig rig;
    // Neither call may be remembered for later: the call list checked at the end starts with the
    // load and the hide made on creation, with no early show in it.
    rig.provider.showBanner(); // no banner view yet
    rig.provider.hideBanner();
    rig.frame(0.2f);
    HeadlessBannerView& banner = *rig.ads().lastBanner();
    banner.succeedLoad();
    EXPECT_FALSE(rig.provider.isBannerVisible()) << "loaded, not shown";
    EXPECT_FALSE(banner.visible());

    // The view is already hidden, so this adds no call. Of the five calls from here on, only the
    // first show and the hide after it change the state and reach the view.
    rig.provider.hideBanner();
    rig.provider.showBanner();
    rig.provider.showBanner();
    EXPECT_TRUE(rig.provider.isBannerVisible());
    EXPECT_TRUE(banner.visible());
    rig.provider.hideBanner();
    rig.provider.hideBanner();
    EXPECT_FALSE(rig.provider.isBannerVisible());
    EXPECT_EQ(banner.record().calls, (std::vector<std::string>{"loadAd", "hide", "show", "hide"}));
}

TEST(CAdMob, KnowsARewardedAdIsReadyOnlyOnceLoadedAndNotYetShown)
{
    AdMobRig rig;
    EXPECT_FALSE(rig.provider.isRewardedLoaded());
    rig.frame(0.2f);
    EXPECT_FALSE(rig.provider.isRewardedLoaded());
    rig.ads().lastRewarded()->succeedLoad();
    EXPECT_TRUE(rig.provider.isRewardedLoaded());
    // Showing uses up the loaded ad, so readiness drops at the show, without waiting for a close.
    rig.provider.showRewarded();
    EXPECT_FALSE(rig.provider.isRewardedLoaded());
    // For an interstitial, hiding means destroying the ad, unlike the banner, whose view is kept
    // and can be shown again.
    rig.provider.hideInterstitial();
    EXPECT_TRUE(rig.ads().lastInterstitial()->destroyed());
}

TEST(CAdMob, BannerHeightIsFiftyDpInPortraitAndNinetyAboveSixAndAHalfInches)
{
    struct Case {
        int width, height;
        float dpi;
        int dp;
    };
    // 1080x1920 at 420 dpi: 5.2 in; at 320 dpi: 6.88 in.
    const Case cases[] = {{1080, 1920, 420, 50}, {1080, 1920, 320, 90}, {1920, 1080, 420, 32}};
    for (const Case& c : cases) {
        HeadlessOptions options;
        options.width = c.width;
        options.height = c.height;
        options.dpi = c.dpi;
        HeadlessHarness harness(options);
        // Runs once the case's harness exists and before the provider and DpToPixel are used, so
        // that one case's screen does not carry over into the next.
        zen_utils::resetShared();
        CAdMob provider(harness.engine(), "b", "i", "r", 0);
        const int pixels = zen_utils::DpToPixel(c.dp);
        // The height is expected in canvas units: the pixel height scaled by canvas over screen,
        // along the longer side of the screen.
        const float expected = c.width > c.height ? settings::CANVAS_WIDTH * pixels / c.width
                                                  : settings::CANVAS_HEIGHT * pixels / c.height;
        EXPECT_FLOAT_EQ(provider.calculateBannerHeight(), expected) << c.width << "x" << c.height << "@" << c.dpi;
    }
}

} // namespace
} // namespace vexa
