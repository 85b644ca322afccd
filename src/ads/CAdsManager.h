#pragma once
// The one way into advertising: an ordered list of providers, for each format
// the index of the provider in charge, the banner shown as soon as it loads,
// interstitials and rewarded ads shown on request with their close reported,
// and a format handed to the next provider (cyclically) when the one in charge
// fails to load.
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

    // Every call adds one more subscription, on the provider then in charge of rewarded ads.
    void setRewardedCallback(AdsEventHandler handler);
    bool isRewardedLoaded();
    void showRewarded(ActionWithParam cbCompleted);
    void showBanner();
    // cbCompleted may be empty; with nothing ready it runs at once.
    void showInterstitial(ActionWithParam cbCompleted);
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
    // Last: they end before the providers they listen to go.
    std::vector<Subscription> _aSubscriptions;
};

} // namespace vexa
