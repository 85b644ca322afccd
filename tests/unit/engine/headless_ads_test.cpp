// [Headless][Ads] the test ad network answers only when told, or by itself one frame later.
#include "HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vexa {
namespace {

struct Heard {
    std::vector<std::string> events;
    std::vector<Subscription> subscriptions;
    template <class Ad>
    void listen(Ad& ad)
    {
        subscriptions.push_back(ad.onAdLoaded.subscribe([this] { events.push_back("loaded"); }));
        subscriptions.push_back(ad.onAdFailedToLoad.subscribe([this](const std::string& e) { events.push_back("failed " + e); }));
        subscriptions.push_back(ad.onAdClosed.subscribe([this] { events.push_back("closed"); }));
    }
};

void frame(HeadlessPlatform& platform) { (void)platform.input().sample(); }

TEST(HeadlessAds, LoadIsHeldUntilTheTestAnswersAndLoadedLastsUntilShown)
{
    HeadlessPlatform platform;
    auto interstitial = platform.adNetwork().createInterstitial("unit-1");
    Heard heard;
    heard.listen(*interstitial);
    interstitial->loadAd(AdRequestBuilder().addTestDevice("DEV").addExtra("max_ad_content_rating", "G").build());
    for (int i = 0; i < 50; ++i)
        frame(platform);
    EXPECT_TRUE(heard.events.empty());
    EXPECT_FALSE(interstitial->isLoaded());

    HeadlessInterstitialAd* scripted = platform.ads().lastInterstitial();
    ASSERT_EQ(scripted, interstitial.get());
    scripted->succeedLoad();
    EXPECT_TRUE(interstitial->isLoaded());
    interstitial->show();
    EXPECT_FALSE(interstitial->isLoaded());
    scripted->close();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "closed"}));
    EXPECT_EQ(scripted->record().calls, (std::vector<std::string>{"loadAd", "show"}));
    ASSERT_EQ(scripted->record().requests.size(), 1u);
    EXPECT_EQ(scripted->record().requests[0].testDevices, std::vector<std::string>{"DEV"});
    EXPECT_EQ(scripted->record().adUnitId, "unit-1");
}

TEST(HeadlessAds, AutomaticAnswersComeOneFrameLaterOncePerLoad)
{
    struct Case {
        AdAnswer answer;
        std::string event;
    };
    for (const Case& c : {Case{AdAnswer::Fill, "loaded"}, Case{AdAnswer::NoFill, "failed No fill"}}) {
        HeadlessPlatform platform;
        platform.ads().setAutoAnswer(c.answer);
        auto banner = platform.adNetwork().createBannerView("b", AdSize::SmartBanner, AdPosition::Bottom);
        auto rewarded = platform.adNetwork().createRewarded("r");
        Heard bannerHeard, rewardedHeard;
        bannerHeard.listen(*banner);
        rewardedHeard.listen(*rewarded);
        banner->loadAd({});
        rewarded->loadAd({});
        EXPECT_TRUE(bannerHeard.events.empty()) << "never inside loadAd";
        frame(platform);
        frame(platform);
        EXPECT_EQ(bannerHeard.events, std::vector<std::string>{c.event});
        EXPECT_EQ(rewardedHeard.events, std::vector<std::string>{c.event});
        EXPECT_EQ(rewarded->isLoaded(), c.answer == AdAnswer::Fill);
        EXPECT_EQ(platform.ads().lastBanner()->visible(), c.answer == AdAnswer::Fill);
    }
}

TEST(HeadlessAds, BannerHiddenBeforeItsLoadCompletesStaysHidden)
{
    HeadlessPlatform platform;
    auto banner = platform.adNetwork().createBannerView("b", AdSize::SmartBanner, AdPosition::Top);
    HeadlessBannerView* scripted = platform.ads().lastBanner();
    banner->loadAd({});
    banner->hide();
    scripted->succeedLoad();
    EXPECT_FALSE(scripted->visible());
    banner->show();
    EXPECT_TRUE(scripted->visible());
    banner->destroy();
    EXPECT_FALSE(scripted->visible());
    EXPECT_EQ(scripted->position(), AdPosition::Top);
}

TEST(HeadlessAds, ALateAnswerAfterItsListenerIsGoneReachesNothing)
{
    // A manager destroyed while its loads are owed: the network answers anyway.
    HeadlessPlatform platform;
    auto interstitial = platform.adNetwork().createInterstitial("unit-1");
    auto rewarded = platform.adNetwork().createRewarded("unit-2");
    auto gone = std::make_unique<Heard>();
    gone->listen(*interstitial);
    gone->listen(*rewarded);
    Heard staying;
    staying.listen(*interstitial);
    interstitial->loadAd({});
    rewarded->loadAd({});
    gone.reset();
    platform.ads().lastInterstitial()->succeedLoad();
    platform.ads().lastRewarded()->failLoad("No fill");
    EXPECT_EQ(staying.events, std::vector<std::string>{"loaded"});
    EXPECT_EQ(interstitial->onAdLoaded.size(), 1u);
    EXPECT_TRUE(rewarded->onAdFailedToLoad.empty());
}

} // namespace
} // namespace vexa
