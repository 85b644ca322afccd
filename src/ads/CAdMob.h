#pragma once
// The ad provider on the platform's ad network. A request leaves only from
// update(), once more (scaled) time than the format's delay has passed since its timer
// started: 0.1 s after a load, doubled after each failed load up to 30 s. A game without
// ads (network "none") never starts a timer: that network never answers.
#include "AdNetwork.h"
#include "ads/IAdsProvider.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vexa {

class Engine;

class CAdMob final : public IAdsProvider {
public:
    CAdMob(Engine& engine, std::string szBannerID, std::string szInterstitialID, std::string szRewardedID,
           int iProviderID);

    AdsEvent& BannerHandleOnAdLoaded() override { return _event(kBannerLoaded); }
    AdsEvent& BannerHandleOnAdFailedToLoad() override { return _event(kBannerFailedToLoad); }
    AdsEvent& BannerHandleOnAdOpening() { return _event(kBannerOpening); }
    AdsEvent& BannerHandleOnAdClosed() { return _event(kBannerClosed); }
    AdsEvent& BannerHandleOnAdLeavingApplication() { return _event(kBannerLeavingApplication); }
    AdsEvent& InterstitialHandleOnAdLoaded() override { return _event(kInterstitialLoaded); }
    AdsEvent& InterstitialHandleOnAdFailedToLoad() override { return _event(kInterstitialFailedToLoad); }
    AdsEvent& InterstitialHandleOnAdOpening() { return _event(kInterstitialOpening); }
    AdsEvent& InterstitialHandleOnAdClosed() override { return _event(kInterstitialClosed); }
    AdsEvent& InterstitialHandleOnAdLeavingApplication() { return _event(kInterstitialLeavingApplication); }
    AdsEvent& RewardedHandleOnAdLoaded() override { return _event(kRewardedLoaded); }
    AdsEvent& RewardedHandleOnAdFailedToLoad() override { return _event(kRewardedFailedToLoad); }
    AdsEvent& RewardedHandleOnAdOpening() { return _event(kRewardedOpening); }
    AdsEvent& RewardedHandleOnAdFailedToShow() override { return _event(kRewardedFailedToShow); }
    AdsEvent& RewardedHandleOnUserEarnedReward() override { return _event(kRewardedEarnedReward); }
    AdsEvent& RewardedHandleOnAdClosed() override { return _event(kRewardedClosed); }

    float calculateBannerHeight() override;

    void startUpdateBanner() override { _start(_oBannerTimer); }
    void startUpdateInterstitial() override { _start(_oInterstitialTimer); }
    void startUpdateRewarded() override { _start(_oRewardedTimer); }

    void RequestBanner() override;
    void RequestInterstitial() override;
    void RequestRewarded() override;

    void showBanner() override;
    void showInterstitial() override;
    void showRewarded() override;

    void hideBanner() override;
    void hideInterstitial() override;

    bool isBannerVisible() override { return _bBannerShown; }
    bool isRewardedLoaded() override;

    void update() override;
    double nextRequestDue() const override;

private:
    enum EventIndex : std::size_t {
        kBannerLoaded, kBannerFailedToLoad, kBannerOpening, kBannerClosed, kBannerLeavingApplication,
        kInterstitialLoaded, kInterstitialFailedToLoad, kInterstitialOpening, kInterstitialClosed,
        kInterstitialLeavingApplication,
        kRewardedLoaded, kRewardedFailedToLoad, kRewardedOpening, kRewardedFailedToShow, kRewardedEarnedReward,
        kRewardedClosed,
        kEventCount
    };

    // An ad object with the provider's subscriptions on it.
    template <class Ad>
    struct Subscribed {
        std::shared_ptr<Ad> ad;
        std::vector<Subscription> subscriptions;
    };
    // The current object of a format, and the one it replaced, whose late events
    // are still forwarded; anything older is released.
    template <class Ad>
    struct Slot {
        Subscribed<Ad> current;
        Subscribed<Ad> previous;
        Ad* operator->() const { return current.ad.get(); }
        explicit operator bool() const { return static_cast<bool>(current.ad); }
        std::vector<Subscription>& replace(std::shared_ptr<Ad> ad)
        {
            previous = std::move(current);
            current = {std::move(ad), {}};
            return current.subscriptions;
        }
    };

    AdsEvent& _event(EventIndex index) { return _aEvents[index]; }
    void _raise(EventIndex index);
    AdRequest _buildRequest(bool withSimulator) const;
    // A format's wait before its next request, on the scaled clock.
    struct RequestTimer {
        bool running = false;
        double startedAt = 0;
        float threshold = 0.1f;
    };
    void _start(RequestTimer& timer);
    // True when the request should go out this frame (the timer then stops).
    bool _expired(RequestTimer& timer, const char* szLine);
    void _onLoaded(RequestTimer& timer) { timer.threshold = _fActivationMinTimeLimit; }
    void _onFailedToLoad(RequestTimer& timer);

    Engine& _oEngine;
    std::string _szBannerID;
    std::string _szInterstitialID;
    std::string _szRewardedID;
    float _fActivationMinTimeLimit = 0.1f;
    float _fActivationMaxTimeLimit = 30;
    RequestTimer _oBannerTimer;
    RequestTimer _oInterstitialTimer;
    RequestTimer _oRewardedTimer;
    bool _bBannerShown = false;
    Slot<BannerView> _oBannerView;
    Slot<InterstitialAd> _oInterstitial;
    Slot<RewardedAd> _oRewarded;
    AdPosition _oBannerPosition = AdPosition::Bottom;
    int _iProviderID;
    std::array<AdsEvent, kEventCount> _aEvents;
};

} // namespace vexa
