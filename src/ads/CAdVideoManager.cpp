#include "ads/CAdVideoManager.h"

#include "ads/CAdsManager.h"
#include "app/CMain.h"

#include "Engine.h"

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
    _oCbCompleted = std::move(cbCompleted);
    CAdsManager* ads = CAdsManager::s_oAdsManager;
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
