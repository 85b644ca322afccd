#pragma once
// What the ads manager asks of every ad provider: three formats requested,
// shown and hidden on demand, each load and display reported through events
// that carry the provider's id, and requests paced by the provider's own timers.
#include "Event.h"
#include "utils/ParamList.h"

#include <functional>

namespace vexa {

// Element 0 of the list: the raising provider's id (int), its index in the manager's list.
using AdsEventHandler = std::function<void(const ParamList&)>;
using AdsEvent = Event<const ParamList&>;

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;

    // A subscription lasts as long as its token.
    virtual AdsEvent& BannerHandleOnAdLoaded() = 0;
    virtual AdsEvent& BannerHandleOnAdFailedToLoad() = 0;
    virtual AdsEvent& InterstitialHandleOnAdLoaded() = 0;
    virtual AdsEvent& InterstitialHandleOnAdFailedToLoad() = 0;
    virtual AdsEvent& InterstitialHandleOnAdClosed() = 0;
    virtual AdsEvent& RewardedHandleOnAdLoaded() = 0;
    virtual AdsEvent& RewardedHandleOnAdFailedToLoad() = 0;
    virtual AdsEvent& RewardedHandleOnAdClosed() = 0;
    virtual AdsEvent& RewardedHandleOnUserEarnedReward() = 0;
    // A rewarded ad that could not be shown: no close follows.
    virtual AdsEvent& RewardedHandleOnAdFailedToShow() = 0;

    // In game units of the design canvas.
    virtual float calculateBannerHeight() = 0;

    virtual void startUpdateBanner() = 0;
    virtual void startUpdateInterstitial() = 0;
    virtual void startUpdateRewarded() = 0;

    virtual void RequestBanner() = 0;
    virtual void RequestInterstitial() = 0;
    virtual void RequestRewarded() = 0;

    virtual void showBanner() = 0;
    virtual void showInterstitial() = 0;
    virtual void showRewarded() = 0;

    virtual void hideBanner() = 0;
    virtual void hideInterstitial() = 0;

    virtual bool isBannerVisible() = 0;
    virtual bool isRewardedLoaded() = 0;

    // Once per frame: sends the requests whose delay is over.
    virtual void update() = 0;
    // Unscaled seconds until update() sends a request; Clock::kNever when none waits.
    virtual double nextRequestDue() const = 0;
};

} // namespace vexa
