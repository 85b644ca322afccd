#include "ads/CAdMob.h"

#include "app/settings.h"
#include "layout/screen_manager.h"
#include "utils/shortestText.h"

#include "Engine.h"

#include <algorithm>

namespace vexa {

CAdMob::CAdMob(Engine& engine, std::string szBannerID, std::string szInterstitialID, std::string szRewardedID,
               int iProviderID)
    : _oEngine(engine),
      _szBannerID(std::move(szBannerID)),
      _szInterstitialID(std::move(szInterstitialID)),
      _szRewardedID(std::move(szRewardedID)),
      _iProviderID(iProviderID)
{
    for (RequestTimer* timer : {&_oBannerTimer, &_oInterstitialTimer, &_oRewardedTimer})
        _start(*timer);
}

void CAdMob::_start(RequestTimer& timer)
{
    if (timer.running || _oEngine.platform().game().ads.network == AdsNetworkKind::None)
        return;
    timer.running = true;
    timer.startedAt = _oEngine.clock().time();
}

void CAdMob::_raise(EventIndex index)
{
    _aEvents[index].raise(ParamList{_iProviderID});
}

void CAdMob::_onFailedToLoad(RequestTimer& timer)
{
    timer.threshold = std::min(timer.threshold * 2, _fActivationMaxTimeLimit);
}

float CAdMob::calculateBannerHeight()
{
    const Screen& screen = _oEngine.platform().screen();
    const ScreenOrientation orientation = screen.orientation();
    const float pixels = screen_manager::getBannerHeightPixel(orientation);
    if (orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight)
        return settings::CANVAS_WIDTH * pixels / static_cast<float>(screen.width());
    return settings::CANVAS_HEIGHT * pixels / static_cast<float>(screen.height());
}

AdRequest CAdMob::_buildRequest(bool withSimulator) const
{
    AdRequestBuilder builder;
    if (withSimulator)
        builder.addTestDevice("SIMULATOR");
    builder.addTestDevice(_oEngine.platform().game().ads.testDeviceId);
    builder.addExtra("max_ad_content_rating", settings::ADMOB_RATING);
    return builder.build();
}

void CAdMob::RequestBanner()
{
    _oBannerPosition = AdPosition::Bottom;
    auto& subscriptions = _oBannerView.replace(
        _oEngine.platform().adNetwork().createBannerView(_szBannerID, AdSize::SmartBanner, _oBannerPosition));
    BannerView& view = *_oBannerView.current.ad;
    view.loadAd(_buildRequest(true));
    view.hide();
    subscriptions.push_back(view.onAdLoaded.subscribe([this] {
        _onLoaded(_oBannerTimer);
        _raise(kBannerLoaded);
    }));
    subscriptions.push_back(view.onAdFailedToLoad.subscribe([this](const std::string&) {
        _onFailedToLoad(_oBannerTimer);
        _raise(kBannerFailedToLoad);
    }));
    subscriptions.push_back(view.onAdOpening.subscribe([this] { _raise(kBannerOpening); }));
    subscriptions.push_back(view.onAdClosed.subscribe([this] { _raise(kBannerClosed); }));
    subscriptions.push_back(view.onAdLeavingApplication.subscribe([this] { _raise(kBannerLeavingApplication); }));
}

void CAdMob::RequestInterstitial()
{
    auto& subscriptions = _oInterstitial.replace(_oEngine.platform().adNetwork().createInterstitial(_szInterstitialID));
    InterstitialAd& ad = *_oInterstitial.current.ad;
    ad.loadAd(_buildRequest(true));
    subscriptions.push_back(ad.onAdLoaded.subscribe([this] {
        _onLoaded(_oInterstitialTimer);
        _raise(kInterstitialLoaded);
    }));
    subscriptions.push_back(ad.onAdFailedToLoad.subscribe([this](const std::string&) {
        _onFailedToLoad(_oInterstitialTimer);
        _raise(kInterstitialFailedToLoad);
    }));
    subscriptions.push_back(ad.onAdOpening.subscribe([this] { _raise(kInterstitialOpening); }));
    subscriptions.push_back(ad.onAdClosed.subscribe([this] { _raise(kInterstitialClosed); }));
    subscriptions.push_back(ad.onAdLeavingApplication.subscribe([this] { _raise(kInterstitialLeavingApplication); }));
}

void CAdMob::RequestRewarded()
{
    auto& subscriptions = _oRewarded.replace(_oEngine.platform().adNetwork().createRewarded(_szRewardedID));
    RewardedAd& ad = *_oRewarded.current.ad;
    ad.loadAd(_buildRequest(false));
    subscriptions.push_back(ad.onAdLoaded.subscribe([this] {
        _onLoaded(_oRewardedTimer);
        _raise(kRewardedLoaded);
    }));
    subscriptions.push_back(ad.onAdFailedToLoad.subscribe([this](const std::string&) {
        _onFailedToLoad(_oRewardedTimer);
        _raise(kRewardedFailedToLoad);
    }));
    subscriptions.push_back(ad.onAdOpening.subscribe([this] { _raise(kRewardedOpening); }));
    subscriptions.push_back(ad.onAdFailedToShow.subscribe([this](const std::string&) { _raise(kRewardedFailedToShow); }));
    subscriptions.push_back(ad.onUserEarnedReward.subscribe([this](const Reward&) { _raise(kRewardedEarnedReward); }));
    subscriptions.push_back(ad.onAdClosed.subscribe([this] { _raise(kRewardedClosed); }));
}

void CAdMob::showBanner()
{
    if (_bBannerShown || !_oBannerView)
        return;
    _bBannerShown = true;
    _oBannerView->show();
}

void CAdMob::hideBanner()
{
    if (!_bBannerShown || !_oBannerView)
        return;
    _bBannerShown = false;
    _oBannerView->hide();
}

void CAdMob::showInterstitial()
{
    if (_oInterstitial)
        _oInterstitial->show();
}

void CAdMob::showRewarded()
{
    if (_oRewarded)
        _oRewarded->show();
}

void CAdMob::hideInterstitial()
{
    if (_oInterstitial)
        _oInterstitial->destroy();
}

bool CAdMob::isRewardedLoaded()
{
    return _oRewarded && _oRewarded->isLoaded();
}

bool CAdMob::_expired(RequestTimer& timer, const char* szLine)
{
    if (!timer.running)
        return false;
    // In the delay's own precision: a wait exactly as long as the delay has not passed it.
    const auto waited = static_cast<float>(_oEngine.clock().time() - timer.startedAt);
    if (!(waited > timer.threshold))
        return false;
    _oEngine.log().line(szLine + shortestText(waited));
    timer.running = false;
    return true;
}

void CAdMob::update()
{
    if (_expired(_oBannerTimer, "REQUEBAN:"))
        RequestBanner();
    if (_expired(_oInterstitialTimer, "REQUEINTERST:"))
        RequestInterstitial();
    if (_expired(_oRewardedTimer, "REQUEREWARDED:"))
        RequestRewarded();
}

double CAdMob::nextRequestDue() const
{
    double due = Clock::kNever;
    for (const RequestTimer* timer : {&_oBannerTimer, &_oInterstitialTimer, &_oRewardedTimer})
        if (timer->running)
            due = std::min(due, _oEngine.clock().unscaledSecondsUntil(timer->startedAt + timer->threshold));
    return due;
}

} // namespace vexa
