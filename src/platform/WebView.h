#pragma once
// The embedded web view. Callbacks are delivered on the main thread.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vexa {

struct WebViewCallbacks {
    // text as posted by the page; origin: originOf (UrlOrigin.h) the posting
    // page's address: scheme://host[:port], or for a file page "file://" and its folder.
    std::function<void(const std::string& text, const std::string& origin)> onMessage;
    std::function<void(const std::string& error)> onError;
    std::function<void(int status, const std::string& url)> onHttpError;
    // After every message the page posted before it finished loading.
    std::function<void(const std::string& url)> onLoaded;
    std::function<void(const std::string& url)> onStarted;
    // The page's renderer kept stopping and the view reloads it no more (after onError),
    // until restartRenderer.
    std::function<void()> onRendererGaveUp;
    // The page asked for a window of its own (window.open, a link with target="_blank"):
    // the address it would show. No window is made.
    std::function<void(const std::string& url)> onWindowRequested;
};

class WebView {
public:
    // The longest page message the shell reads, in bytes of UTF-8. The bridge drops a
    // longer one; a web view may drop it before it crosses into the shell, saying so
    // in the log with a line that begins "MESSAGE DROPPED: ".
    static constexpr std::size_t kMaxMessageBytes = 16 * 1024 * 1024;

    virtual ~WebView() = default;
    virtual void init(WebViewCallbacks callbacks, bool transparentBackground, const std::string& userAgent,
                      bool useCurrentEngine) = 0;
    // Screen pixels kept free on each side.
    virtual void setMargins(int left, int top, int right, int bottom) = 0;
    virtual void setVisible(bool visible) = 0;
    // As the last setVisible left it; a new view is shown.
    virtual bool isVisible() const = 0;
    virtual void loadUrl(const std::string& url) = 0;
    virtual void evaluateJs(const std::string& statement) = 0;
    // The last page again in a new renderer, the count of its renderer's stops forgotten:
    // the player's try again after onRendererGaveUp.
    virtual void restartRenderer() = 0;
    // The page's own sound (its audio elements, Web Audio), whatever its scripts do.
    virtual void setAudioMuted(bool muted) = 0;

    // A statement that calls the page's global function of that name where the page defines
    // one, and does nothing (no ReferenceError, the arguments' script text not evaluated)
    // where it does not.
    static std::string callIfDefined(const std::string& function, std::string_view arguments = {})
    {
        std::string statement = "typeof " + function + " === 'function' && " + function + "(";
        statement += arguments;
        statement += ')';
        return statement;
    }
};

} // namespace vexa
