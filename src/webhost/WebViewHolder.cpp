#include "WebViewHolder.h"

#include "CWebView.h"

namespace vexa {

WebViewHolder::~WebViewHolder()
{
    // Nobody may reach the view through the shared field once it is gone.
    if (CWebView::s_oWebView == m_webView.get())
        CWebView::s_oWebView = nullptr;
}

} // namespace vexa
