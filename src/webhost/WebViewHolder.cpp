#include "webhost/WebViewHolder.h"

#include "app/ShellHooks.h"
#include "webhost/CWebView.h"

namespace vexa {

WebViewHolder::WebViewHolder(std::unique_ptr<WebView> webView)
    : m_webView(std::move(webView)),
      m_visibility(ShellHooks::setWebViewVisible.fill([view = m_webView.get()](bool visible) { view->setVisible(visible); }))
{
}

WebViewHolder::~WebViewHolder()
{
    // Nobody may reach the view through the shared field once it is gone.
    if (CWebView::s_oWebView == m_webView.get())
        CWebView::s_oWebView = nullptr;
}

} // namespace vexa
