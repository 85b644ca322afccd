#include "ads/CAdsManager.h"

#include "ads/CAdMob.h"
#include "app/settings.h"
#include "layout/screen_manager.h"

#include "Engine.h"

#include <algorithm>
#include <any>
#include <string>
#include <utility>

namespace vexa {

namespace {

int providerIdOf(const ParamList& aParam)
{
    return std::any_cast<int>(aParam.at(0));
}

} // namespace

CAdsManager::~CAdsManager()
{
    if (s_oAdsManager == this)
        s_oAdsManager = nullptr;
    if (s_oAdsRestarts == this)
        s_oAdsRestarts = nullptr;
}

void CAdsManager::onStart()
{
    s_oAdsManager = this;
    // One that registered first (another ads manager, a test's recorder) stays in charge of the turns.
    if (!s_oAdsRestarts)
        s_oAdsRestarts = this;
    const GameAds& ads = engine().platform().game().ads;
    initNewAds(std::make_unique<CAdMob>(engine(), ads.bannerId, ads.interstitialId, ads.rewardedId, 0));
    if (screen_manager::isExtraWide())
        disableBanner();
}

void CAdsManager::initNewAds(std::unique_ptr<IAdsProvider> provider)
{
    _aAdsProvider.push_back(std::move(provider));
    IAdsProvider& added = *_aAdsProvider.back();
    auto on = [this](void (CAdsManager::*handler)(const ParamList&)) {
        return [this, handler](const ParamList& aParam) { (this->*handler)(aParam); };
    };
    _aSubscriptions.push_back(added.BannerHandleOnAdLoaded().subscribe(on(&CAdsManager::onBannerLoaded)));
    _aSubscriptions.push_back(added.BannerHandleOnAdFailedToLoad().subscribe(on(&CAdsManager::onBannerFailedToLoad)));
    _aSubscriptions.push_back(added.InterstitialHandleOnAdLoaded().subscribe(on(&CAdsManager::onInterstitialLoaded)));
    _aSubscriptions.push_back(
        added.InterstitialHandleOnAdFailedToLoad().subscribe(on(&CAdsManager::onInterstitialFailedToLoad)));
    _aSubscriptions.push_back(added.InterstitialHandleOnAdClosed().subscribe(on(&CAdsManager::onInterstitialClosed)));
    _aSubscriptions.push_back(added.RewardedHandleOnAdLoaded().subscribe(on(&CAdsManager::onRewardedLoaded)));
    _aSubscriptions.push_back(added.RewardedHandleOnAdFailedToLoad().subscribe(on(&CAdsManager::onRewardedFailedToLoad)));
    _aSubscriptions.push_back(added.RewardedHandleOnAdClosed().subscribe(on(&CAdsManager::onRewardedClosed)));
    _aSubscriptions.push_back(added.RewardedHandleOnAdFailedToShow().subscribe(on(&CAdsManager::onRewardedFailedToShow)));
}

void CAdsManager::onUpdate()
{
    for (const auto& provider : _aAdsProvider)
        provider->update();
}

double CAdsManager::nextFrameDue() const
{
    double due = Clock::kNever;
    for (const auto& provider : _aAdsProvider)
        due = std::min(due, provider->nextRequestDue());
    return due;
}

void CAdsManager::setRewardedCallback(AdsEventHandler handler)
{
    engine().log().line("setRewardedCallback");
    // Every video asks again, to follow the rewarded format to a new provider after a
    // failover; adding a subscription each time ran the handler once per video ever asked
    // for and piled up subscriptions without end.
    _oRewardedCallback =
        provider(_iCurRewardedProviderID).RewardedHandleOnUserEarnedReward().subscribe(std::move(handler));
}

bool CAdsManager::isRewardedLoaded()
{
    return provider(_iCurRewardedProviderID).isRewardedLoaded();
}

const char* CAdsManager::fullWindowAdShown() const
{
    if (_bInterstitialShown)
        return "interstitial";
    if (_bRewardedShown)
        return "rewarded video";
    return nullptr;
}

bool CAdsManager::_refusedWhileShown(const char* szFormat, const ActionWithParam& cbCompleted)
{
    // Two full-window ads stacked: the player closes one and finds another, whose close
    // the flow that showed the first would take for its own.
    const char* shown = fullWindowAdShown();
    if (!shown)
        return false;
    engine().log().line(std::string(szFormat) + " REFUSED: the " + shown + " is on screen");
    if (cbCompleted)
        cbCompleted(ParamList{});
    return true;
}

void CAdsManager::showRewarded(ActionWithParam cbCompleted)
{
    if (_refusedWhileShown("REWARDED", cbCompleted))
        return;
    if (_bRewardedLoaded) {
        _bRewardedLoaded = false;
        _bRewardedShown = true;
        _oCbRewardedClosed = std::move(cbCompleted);
        provider(_iCurRewardedProviderID).showRewarded();
    } else if (cbCompleted) {
        cbCompleted(ParamList{});
    }
}

void CAdsManager::showBanner()
{
    // A screen turned extra wide since the start gives the page all of it (the layout's
    // rule): a banner there would cover the page's bottom.
    if (!_bBannerActive || screen_manager::isExtraWide())
        return;
    provider(_iCurBannerProviderID).showBanner();
    screen_manager::sizeHandler();
}

void CAdsManager::showInterstitial(ActionWithParam cbCompleted)
{
    if (_refusedWhileShown("INTERSTITIAL", cbCompleted))
        return;
    if (_bInterstitialLoaded && _bInterstitialActive) {
        _bInterstitialLoaded = false;
        _bInterstitialShown = true;
        _oCbInterstitialClosed = std::move(cbCompleted);
        provider(_iCurInterstitialProviderID).showInterstitial();
    } else if (cbCompleted) {
        cbCompleted(ParamList{});
    }
}

void CAdsManager::disableBanner()
{
    _bBannerActive = false;
    provider(_iCurBannerProviderID).hideBanner();
    screen_manager::sizeHandler();
}

void CAdsManager::disableInterstitial()
{
    _bInterstitialActive = false;
    // One on screen goes by its close, as on a turn: destroyed now, it would leave
    // without a close and keep every later full-window ad refused.
    if (!_bInterstitialShown)
        provider(_iCurInterstitialProviderID).hideInterstitial();
}

void CAdsManager::restartBanner()
{
    IAdsProvider& inCharge = provider(_iCurBannerProviderID);
    inCharge.hideBanner();
    inCharge.startUpdateBanner();
}

void CAdsManager::restartInterstitial()
{
    // A turn while the interstitial is up keeps it: its screen follows the window, and its
    // close, which the player still owes, asks for the next one at once. Destroying it here
    // took it off the screen with no close, so nothing asked for another.
    if (_bInterstitialShown) {
        engine().log().line("RESTARTINTERSTITIAL: the interstitial on screen stays up until it is closed");
        return;
    }
    IAdsProvider& inCharge = provider(_iCurInterstitialProviderID);
    inCharge.hideInterstitial();
    inCharge.startUpdateInterstitial();
}

bool CAdsManager::isBannerVisible()
{
    return provider(_iCurBannerProviderID).isBannerVisible();
}

float CAdsManager::getBannerHeight()
{
    return provider(_iCurBannerProviderID).calculateBannerHeight();
}

int CAdsManager::_next(int iID) const
{
    return iID + 1 == providerCount() ? 0 : iID + 1;
}

void CAdsManager::_setNewBannerProvider()
{
    if (providerCount() == 1)
        return;
    provider(_iCurBannerProviderID).hideBanner();
    _iCurBannerProviderID = _next(_iCurBannerProviderID);
    provider(_iCurBannerProviderID).startUpdateBanner();
}

void CAdsManager::_setNewInterstitialProvider()
{
    if (providerCount() == 1)
        return;
    _iCurInterstitialProviderID = _next(_iCurInterstitialProviderID);
    provider(_iCurInterstitialProviderID).startUpdateInterstitial();
}

void CAdsManager::_setNewRewardedProvider()
{
    if (providerCount() == 1)
        return;
    _iCurRewardedProviderID = _next(_iCurRewardedProviderID);
    provider(_iCurRewardedProviderID).startUpdateRewarded();
}

void CAdsManager::_log(const char* szText, const ParamList& aParam)
{
    engine().log().line(szText + std::to_string(providerIdOf(aParam)));
}

void CAdsManager::onBannerLoaded(const ParamList& aParam)
{
    if (!_bBannerActive)
        return;
    _log("NUOVOBANNERCARICATO!!!!! : ", aParam);
    const int iID = providerIdOf(aParam);
    if (iID == _iCurBannerProviderID)
        showBanner();
    else
        provider(iID).hideBanner();
}

void CAdsManager::onBannerFailedToLoad(const ParamList& aParam)
{
    if (!_bBannerActive)
        return;
    _log("NUOVOBANNERFALLITO!!!!! : ", aParam);
    const int iID = providerIdOf(aParam);
    provider(iID).startUpdateBanner();
    if (iID == _iCurBannerProviderID)
        _setNewBannerProvider();
}

void CAdsManager::onInterstitialLoaded(const ParamList& aParam)
{
    if (!_bInterstitialActive)
        return;
    _log("NUOVOINTERSTITIALCARICATO!!!!! : ", aParam);
    if (providerIdOf(aParam) == _iCurInterstitialProviderID)
        _bInterstitialLoaded = true;
}

void CAdsManager::onInterstitialFailedToLoad(const ParamList& aParam)
{
    if (!_bInterstitialActive)
        return;
    _log("NUOVOINTERSTITIALFALLITO!!!!! : ", aParam);
    const int iID = providerIdOf(aParam);
    provider(iID).startUpdateInterstitial();
    if (iID == _iCurInterstitialProviderID)
        _setNewInterstitialProvider();
}

void CAdsManager::onInterstitialClosed(const ParamList&)
{
    engine().log().line("NUOVOINTERSTITIALCHIUSO!!!!!");
    _bInterstitialShown = false;
    provider(_iCurInterstitialProviderID).RequestInterstitial();
    // A copy: the callback may show the next interstitial, which replaces the stored one.
    if (ActionWithParam callback = _oCbInterstitialClosed)
        callback(ParamList{});
}

void CAdsManager::onRewardedLoaded(const ParamList& aParam)
{
    _log("NUOVOREWARDEDCARICATO!!!!! : ", aParam);
    if (providerIdOf(aParam) == _iCurRewardedProviderID)
        _bRewardedLoaded = true;
}

void CAdsManager::onRewardedFailedToLoad(const ParamList& aParam)
{
    _log("NUOVOREWARDEDFALLITO!!!!! : ", aParam);
    const int iID = providerIdOf(aParam);
    provider(iID).startUpdateRewarded();
    if (iID == _iCurRewardedProviderID)
        _setNewRewardedProvider();
}

void CAdsManager::onRewardedClosed(const ParamList&)
{
    engine().log().line("NUOVOREWARDEDCHIUSO!!!!!");
    _bRewardedShown = false;
    provider(_iCurRewardedProviderID).RequestRewarded();
    if (ActionWithParam callback = _oCbRewardedClosed)
        callback(ParamList{});
}

void CAdsManager::onRewardedFailedToShow(const ParamList& aParam)
{
    _log("NUOVOREWARDEDNONMOSTRATO!!!!! : ", aParam);
    _bRewardedShown = false;
    provider(_iCurRewardedProviderID).RequestRewarded();
    // Taken: a close the network might still report afterwards answers no one twice.
    if (ActionWithParam callback = std::exchange(_oCbRewardedClosed, {}))
        callback(ParamList{});
}

} // namespace vexa
