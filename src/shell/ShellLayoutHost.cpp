#include "shell/ShellLayoutHost.h"

#include "app/CMain.h"
#include "webhost/CWebView.h"

namespace vexa {

bool ShellLayoutHost::orientationPortrait() const
{
    return CMain::s_bOrientationPortrait;
}

WebView* ShellLayoutHost::webView() const
{
    return CWebView::s_oWebView;
}

} // namespace vexa
