#include "shell/ShellLayoutHost.h"

#include "ads/CAdsManager.h"
#include "app/CMain.h"
#include "overlay/CInterface.h"
#include "webhost/CWebView.h"

namespace vexa {

bool ShellLayoutHost::orientationPortrait() const
{
    return CMain::s_bOrientationPortrait;
}

std::optional<AdsBannerPosition> ShellLayoutHost::bannerPosition() const
{
    if (!CAdsManager::s_oAdsManager)
        return std::nullopt;
    return CAdsManager::s_oAdsManager->getBannerPos();
}

WebView* ShellLayoutHost::webView() const
{
    return CWebView::s_oWebView;
}

void ShellLayoutHost::overlaySetPortrait()
{
    if (CInterface::s_oInterface)
        CInterface::s_oInterface->setPortrait();
}

void ShellLayoutHost::overlaySetLandscape()
{
    if (CInterface::s_oInterface)
        CInterface::s_oInterface->setLandscape();
}

} // namespace vexa
