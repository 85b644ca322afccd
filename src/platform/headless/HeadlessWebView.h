#pragma once
// A recording web view: every call is kept, in order, and the test plays the page.
#include "WebView.h"

#include <memory>
#include <string>
#include <vector>

namespace vexa {

struct WebViewMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WebViewMargins&) const = default;
};

class HeadlessWebView final : public WebView {
public:
    HeadlessWebView() = default;
    ~HeadlessWebView() override;
    HeadlessWebView(const HeadlessWebView&) = delete;
    HeadlessWebView& operator=(const HeadlessWebView&) = delete;

    void init(WebViewCallbacks callbacks, bool transparentBackground, const std::string& userAgent,
              bool useCurrentEngine) override;
    void setMargins(int left, int top, int right, int bottom) override;
    void setVisible(bool visible) override;
    bool isVisible() const override { return m_visible; }
    void loadUrl(const std::string& url) override;
    void evaluateJs(const std::string& statement) override;
    void restartRenderer() override;
    void setAudioMuted(bool muted) override;
    bool audioMuted() const { return m_audioMuted; }

    // What the shell did.
    bool initialized() const { return m_initialized; }
    bool transparentBackground() const { return m_transparent; }
    const std::string& userAgent() const { return m_userAgent; }
    const std::vector<std::string>& evaluated() const { return m_evaluated; }
    const WebViewMargins& margins() const { return m_margins; }
    const std::vector<std::string>& loadedUrls() const { return m_loadedUrls; }
    // One text per call: "init", "setMargins(0,0,0,0)", "setVisible(false)", "setAudioMuted(true)",
    // "loadUrl(file:///...)", "evaluateJs(...)", "restartRenderer".
    const std::vector<std::string>& calls() const { return m_calls; }
    void clearRecords();

    // What the page does. Each raises the matching callback at once; before
    // init() there are no callbacks and nothing is raised.
    // origin defaults to the origin of the last loaded URL (originOf).
    void postMessage(const std::string& text);
    void postMessage(const std::string& text, const std::string& origin);
    // The last loaded URL finished loading (onStarted is left to raiseStarted).
    void completeLoad();
    void raiseStarted();
    void raiseError(const std::string& error);
    // The renderer kept stopping: onError with error, then onRendererGaveUp.
    void raiseRendererGaveUp(const std::string& error);
    void raiseHttpError(int status);
    // window.open(url), or a tap on a link with target="_blank".
    void requestWindow(const std::string& url);

private:
    friend class HeadlessPlatform;
    // Cleared when this view goes, so that the platform never hands out a dangling view.
    std::shared_ptr<HeadlessWebView*> m_tracker;
    bool m_initialized = false;
    bool m_transparent = false;
    std::string m_userAgent;
    WebViewCallbacks m_callbacks;
    std::vector<std::string> m_evaluated;
    WebViewMargins m_margins;
    // A real web view is shown from creation; the shell hides it.
    bool m_visible = true;
    bool m_audioMuted = false;
    std::vector<std::string> m_loadedUrls;
    std::vector<std::string> m_calls;
};

} // namespace vexa
