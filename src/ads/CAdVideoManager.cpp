#include "ads/CAdVideoManager.h"

#include "ads/CAdsManager.h"
#include "app/CMain.h"

#include "Engine.h"

#include <string>

namespace vexa {

CAdVideoManager::~CAdVideoManager()
{
    if (s_oAdVideoManager == this)
        s_oAdVideoManager = nullptr;
}

void CAdVideoManager::resetShared()
{
    s_oAdVideoManager = nullptr;
    _oCbCompleted = {};
}

std::function<void(const ParamList&)> CAdVideoManager::_whileAlive(void (CAdVideoManager::*member)(const ParamList&))
{
    return [alive = std::weak_ptr<CAdVideoManager*>(_oAlive), member](const ParamList& aParam) {
        if (auto self = alive.lock())
            ((*self)->*member)(aParam);
    };
}

void CAdVideoManager::onStart()
{
    s_oAdVideoManager = this;
    engine().log().line("CAdVideoManagerStart");
    if (CAdsManager::s_oAdsManager)
        CAdsManager::s_oAdsManager->setRewardedCallback(_whileAlive(&CAdVideoManager::_onRewardEarned));
}

void CAdVideoManager::playVideo(ActionWithParam cbCompleted)
{
    engine().log().line("PLAY VIDEO");
    CAdsManager* ads = CAdsManager::s_oAdsManager;
    // A second request while a video (or an interstitial) is on screen, a double tap on the
    // page's button: the video showing keeps its caller and its pause, and the later caller
    // hears "no reward" at once. Taking the no-video path resumed the game under the video.
    if (const char* shown = ads ? ads->fullWindowAdShown() : nullptr) {
        engine().log().line(std::string("PLAY VIDEO REFUSED: the ") + shown + " is on screen");
        if (cbCompleted)
            cbCompleted(false);
        return;
    }
    _oCbCompleted = std::move(cbCompleted);
    if (ads)
        ads->setRewardedCallback(_whileAlive(&CAdVideoManager::_onRewardEarned));
    if (CMain::s_oMain)
        CMain::s_oMain->stopUpdate();
    if (!ads || !ads->isRewardedLoaded()) {
        _noVideoAvailable();
        return;
    }
    _bAdmobRewardEarned = false;
    ads->showRewarded(_whileAlive(&CAdVideoManager::_onAdmobVideoClosed));
}

void CAdVideoManager::_noVideoAvailable()
{
    engine().log().line("Video Admob Not Available");
    if (CMain::s_oMain)
        CMain::s_oMain->startUpdate();
    // A game without ads never gets a video: its page hears so at once instead of waiting.
    if (engine().platform().game().ads.network == AdsNetworkKind::None)
        if (ActionWithParam callback = _oCbCompleted)
            callback(false);
}

void CAdVideoManager::_onRewardEarned(const ParamList&)
{
    engine().log().line("_onRewardEarned");
    _bAdmobRewardEarned = true;
}

void CAdVideoManager::_onAdmobVideoClosed(const ParamList&)
{
    engine().log().line(std::string("_onAdmobVideoClosed") + (_bAdmobRewardEarned ? "True" : "False"));
    _onVideoFinished(false);
    _bAdmobRewardEarned = false;
}

void CAdVideoManager::_onVideoFinished(bool)
{
    if (CMain::s_oMain)
        CMain::s_oMain->startUpdate();
    // A copy: the caller may ask for the next video, which replaces the stored one.
    if (ActionWithParam callback = _oCbCompleted)
        callback(_bAdmobRewardEarned);
}

} // namespace vexa
