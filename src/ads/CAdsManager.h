#pragma once
// The one way into advertising: an ordered list of providers, for each format
// the index of the provider in charge, the banner shown as soon as it loads,
// interstitials and rewarded ads shown on request with their close reported,
// and a format handed to the next provider (cyclically) when the one in charge
// fails to load. At most one full-window ad (interstitial or rewarded video) is on
// screen: a show asked for while one is up is refused.
#include "Component.h"
#include "ads/IAdsProvider.h"
#include "app/AdsRestarts.h"
#include "layout/AdsBannerPosition.h"
#include "utils/ParamList.h"

#include <functional>
#include <memory>
#include <vector>

namespace vexa {

class CAdsManager : public Component, public AdsRestarts {
public:
    using ActionWithParam = std::function<void(const ParamList&)>;

    ~CAdsManager() override;

    static inline CAdsManager* s_oAdsManager = nullptr;

    // Appends a provider whose id is the list's length, and listens to it.
    void initNewAds(std::unique_ptr<IAdsProvider> provider);

    // The one earned-reward handler, on the provider now in charge of rewarded ads: a later
    // call replaces the earlier subscription, so a reward runs it once however often it is set.
    void setRewardedCallback(AdsEventHandler handler);
    bool isRewardedLoaded();
    // cbCompleted may be empty; with nothing ready, or a full-window ad already on screen
    // (refused with a log line), it runs at once.
    void showRewarded(ActionWithParam cbCompleted);
    void showBanner();
    void showInterstitial(ActionWithParam cbCompleted);
    // "interstitial" or "rewarded video" while one is on screen, from its show to its close;
    // otherwise null.
    const char* fullWindowAdShown() const;
    void disableBanner();
    void disableInterstitial();
    void restartBanner() override;
    void restartInterstitial() override;
    bool isBannerVisible();
    float getBannerHeight();
    AdsBannerPosition getBannerPos() const { return AdsBannerPosition::Bottom; }

    void _setNewBannerProvider();
    void _setNewInterstitialProvider();
    void _setNewRewardedProvider();

    int providerCount() const { return static_cast<int>(_aAdsProvider.size()); }

protected:
    void onStart() override;
    void onUpdate() override;
    double nextFrameDue() const override;

private:
    void onBannerLoaded(const ParamList& aParam);
    void onBannerFailedToLoad(const ParamList& aParam);
    void onInterstitialLoaded(const ParamList& aParam);
    void onInterstitialFailedToLoad(const ParamList& aParam);
    void onInterstitialClosed(const ParamList& aParam);
    void onRewardedLoaded(const ParamList& aParam);
    void onRewardedFailedToLoad(const ParamList& aParam);
    void onRewardedClosed(const ParamList& aParam);
    // Ends the show as a close without reward, so the game does not wait for a close that never comes.
    void onRewardedFailedToShow(const ParamList& aParam);
    IAdsProvider& provider(int iID) { return *_aAdsProvider[static_cast<std::size_t>(iID)]; }
    // The index after iID in the list, cyclically.
    int _next(int iID) const;
    void _log(const char* szText, const ParamList& aParam);
    // True, after the log line and the callback, when a full-window ad is already up.
    bool _refusedWhileShown(const char* szFormat, const ActionWithParam& cbCompleted);

    ActionWithParam _oCbInterstitialClosed;
    ActionWithParam _oCbRewardedClosed;
    std::vector<std::unique_ptr<IAdsProvider>> _aAdsProvider;
    int _iCurBannerProviderID = 0;
    int _iCurInterstitialProviderID = 0;
    int _iCurRewardedProviderID = 0;
    bool _bInterstitialLoaded = false;
    bool _bRewardedLoaded = false;
    bool _bBannerActive = true;
    bool _bInterstitialActive = true;
    bool _bInterstitialShown = false;
    bool _bRewardedShown = false;
    // Last: they end before the providers they listen to go.
    std::vector<Subscription> _aSubscriptions;
    Subscription _oRewardedCallback;
};

} // namespace vexa
