#pragma once
// The component that carries the shell's one web view on its own scene node
// and owns it; the node is kept alive, so the view lives for the process.
#include "Component.h"
#include "Event.h"
#include "WebView.h"

#include <memory>

namespace vexa {

class WebViewHolder : public Component {
public:
    explicit WebViewHolder(std::unique_ptr<WebView> webView);
    ~WebViewHolder() override;
    WebView* webView() const { return m_webView.get(); }

private:
    std::unique_ptr<WebView> m_webView;
    // The controller, below this folder, shows the view through ShellHooks::setWebViewVisible.
    Subscription m_visibility;
};

} // namespace vexa
