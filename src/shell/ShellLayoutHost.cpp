#include "shell/ShellLayoutHost.h"

#include "ads/CAdsManager.h"
#include "app/CMain.h"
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

} // namespace vexa
