// The simulated ad network's events come later on the main thread, as a real SDK's, and its
// creatives show over the window: the banner at the bottom at the smart banner's height, the
// rewarded screen over all of it until it closes, with or without its reward.
#include "QtInput.h"
#include "QtRenderer.h"
#include "QtScreen.h"
#include "QtTestAdNetwork.h"
#include "QtWindow.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace vexa {
namespace {

struct AdWindow {
    explicit AdWindow(SimulatedAdsConfig config) : network(config, screen) { network.attach(window); }
    // The creatives over the window whose text says what they are.
    int creativesSaying(const QString& text) const
    {
        int count = 0;
        for (const QLabel* label : window.findChildren<QLabel*>())
            count += label->isVisibleTo(&window) && label->text().contains(text) ? 1 : 0;
        return count;
    }
    QtScreen screen{1080, 2340, 420};
    QtRenderer renderer;
    QtInput input;
    QtWindow window{screen, renderer, input, false};
    QtTestAdNetwork network;
};

// A bottom banner once its load was answered; whileLoading runs right after asking.
std::shared_ptr<BannerView> loadedBanner(AdWindow& ads, const std::function<void(BannerView&)>& whileLoading = {})
{
    auto banner = ads.network.createBannerView("unit", AdSize::SmartBanner, AdPosition::Bottom);
    bool loaded = false;
    auto s = banner->onAdLoaded.subscribe([&] { loaded = true; });
    banner->loadAd({});
    if (whileLoading)
        whileLoading(*banner);
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 5000));
    return banner;
}

TEST(QtTestAdNetwork, ALoadIsAnsweredLaterByTheFillRate)
{
    for (const double rate : {0.0, 1.0}) {
        SimulatedAdsConfig config;
        config.fillRate = rate;
        config.latencyMs = 10;
        AdWindow ads(config);
        auto interstitial = ads.network.createInterstitial("unit");
        int loaded = 0, failed = 0;
        auto a = interstitial->onAdLoaded.subscribe([&] { ++loaded; });
        auto b = interstitial->onAdFailedToLoad.subscribe([&](const std::string&) { ++failed; });
        interstitial->loadAd({});
        EXPECT_EQ(loaded + failed, 0) << "answered inside loadAd";
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded + failed == 1; }, 5000)) << rate;
        EXPECT_EQ(loaded, rate == 1.0 ? 1 : 0);
        EXPECT_EQ(interstitial->isLoaded(), rate == 1.0);
    }
}

TEST(QtTestAdNetwork, TheBannerShowsAtTheBottomOnceLoaded)
{
    SimulatedAdsConfig config;
    config.latencyMs = 0;
    AdWindow ads(config);
    auto banner = loadedBanner(ads);
    ASSERT_EQ(ads.creativesSaying("TEST AD"), 1);
    const QWidget* bar = ads.window.findChildren<QLabel*>().front()->parentWidget();
    // 50 dp at 420 DPI, in window pixels.
    const QRectF expected(ads.window.toWindow(QPointF(0, 2340 - 131)), ads.window.toWindow(QPointF(1080, 2340)));
    EXPECT_EQ(bar->geometry(), expected.toAlignedRect());
    banner->hide();
    EXPECT_EQ(ads.creativesSaying("TEST AD"), 0);
    banner->show();
    EXPECT_EQ(ads.creativesSaying("TEST AD"), 1);
}

TEST(QtTestAdNetwork, ATapOnAnAdIsTheAdsAndNeverTheShells)
{
    SimulatedAdsConfig config;
    config.latencyMs = 0;
    AdWindow ads(config);
    ads.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ads.window));
    const auto shellGotATapAt = [&](QPointF screenPixels) {
        ads.input.sample();
        QTest::mouseClick(ads.window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          ads.window.toWindow(screenPixels).toPoint());
        return ads.input.sample().pointerDown;
    };
    ASSERT_TRUE(shellGotATapAt({540, 1000})) << "the window beside the ads takes taps";

    auto banner = loadedBanner(ads);
    EXPECT_FALSE(shellGotATapAt({540, 2340 - 60})) << "banner";
    auto interstitial = ads.network.createInterstitial("unit");
    interstitial->loadAd({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return interstitial->isLoaded(); }, 5000));
    interstitial->show();
    EXPECT_FALSE(shellGotATapAt({540, 1000})) << "interstitial";
}

TEST(QtTestAdNetwork, ABannerHiddenWhileItLoadsStaysHiddenUntilShown)
{
    SimulatedAdsConfig config;
    config.latencyMs = 0;
    AdWindow ads(config);
    auto banner = loadedBanner(ads, [](BannerView& view) { view.hide(); });
    EXPECT_EQ(ads.creativesSaying("TEST AD"), 0);
    banner->show();
    EXPECT_EQ(ads.creativesSaying("TEST AD"), 1);
}

TEST(QtTestAdNetwork, ABannerShownAgainWhileItLoadsShowsOnceLoaded)
{
    SimulatedAdsConfig config;
    config.latencyMs = 0;
    AdWindow ads(config);
    auto banner = loadedBanner(ads, [](BannerView& view) {
        view.hide();
        view.show();
    });
    EXPECT_EQ(ads.creativesSaying("TEST AD"), 1);
}

TEST(QtTestAdNetwork, ARewardedScreenClosesByItselfWithOrWithoutTheReward)
{
    for (const bool grant : {true, false}) {
        SimulatedAdsConfig config;
        config.latencyMs = 0;
        config.autoCloseMs = 50;
        config.grantReward = grant;
        AdWindow ads(config);
        auto rewarded = ads.network.createRewarded("unit");
        std::vector<std::string> events;
        auto a = rewarded->onAdLoaded.subscribe([&] { events.push_back("loaded"); });
        auto b = rewarded->onAdOpening.subscribe([&] { events.push_back("opening"); });
        auto c = rewarded->onUserEarnedReward.subscribe([&](const Reward&) { events.push_back("reward"); });
        auto d = rewarded->onAdClosed.subscribe([&] { events.push_back("closed"); });
        rewarded->loadAd({});
        ASSERT_TRUE(QTest::qWaitFor([&] { return rewarded->isLoaded(); }, 5000));
        rewarded->show();
        EXPECT_FALSE(rewarded->isLoaded());
        EXPECT_EQ(ads.creativesSaying("rewarded video"), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !events.empty() && events.back() == "closed"; }, 5000));
        EXPECT_EQ(ads.creativesSaying("rewarded video"), 0);
        const std::vector<std::string> expected =
            grant ? std::vector<std::string>{"loaded", "opening", "reward", "closed"}
                  : std::vector<std::string>{"loaded", "opening", "closed"};
        EXPECT_EQ(events, expected) << grant;
    }
}

// Shows a loaded ad, presses the back key on the window and says what the shell's input got.
template <class Ad>
void backKeyClosesTheAdAlone(AdWindow& ads, Ad& ad, const QString& kind)
{
    ads.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ads.window));
    int closed = 0;
    auto s = ad.onAdClosed.subscribe([&] { ++closed; });
    ad.loadAd({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ad.isLoaded(); }, 5000));
    ad.show();
    ASSERT_EQ(ads.creativesSaying(kind), 1);
    ads.input.sample();
    QTest::keyClick(&ads.window, Qt::Key_Escape);
    QTest::keyClick(&ads.window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed > 0; }, 5000)) << kind.toStdString();
    EXPECT_EQ(ads.creativesSaying(kind), 0);
    EXPECT_TRUE(ads.input.sample().keysDown.empty()) << "the shell saw the ad's back key";
    // Both presses queue their close before the first is answered, and a close is answered
    // by a zero-delay queued call: a second one would come before this one.
    bool drained = false;
    QTimer::singleShot(0, [&] { drained = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }, 5000));
    EXPECT_EQ(closed, 1);
    // Once the ad is gone the key is the shell's again.
    QTest::keyClick(&ads.window, Qt::Key_Escape);
    EXPECT_EQ(ads.input.sample().keysDown, std::vector<Key>{Key::Escape});
}

TEST(QtTestAdNetwork, TheBackKeyClosesAFullScreenAdAndTheShellDoesNotSeeIt)
{
    SimulatedAdsConfig config;
    config.latencyMs = 0;
    {
        AdWindow ads(config);
        auto interstitial = ads.network.createInterstitial("unit");
        backKeyClosesTheAdAlone(ads, *interstitial, "interstitial");
    }
    {
        AdWindow ads(config);
        auto rewarded = ads.network.createRewarded("unit");
        backKeyClosesTheAdAlone(ads, *rewarded, "rewarded video");
    }
}

TEST(QtTestAdNetwork, ARewardedAdShownUnloadedFailsToShow)
{
    AdWindow ads(SimulatedAdsConfig{});
    auto rewarded = ads.network.createRewarded("unit");
    std::string error;
    auto s = rewarded->onAdFailedToShow.subscribe([&](const std::string& why) { error = why; });
    rewarded->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !error.empty(); }, 5000));
    EXPECT_EQ(ads.creativesSaying("TEST AD"), 0);
}

} // namespace
} // namespace vexa
