#include "HeadlessWebView.h"

#include "UrlOrigin.h"

namespace vexa {

HeadlessWebView::~HeadlessWebView()
{
    if (m_tracker && *m_tracker == this)
        *m_tracker = nullptr;
}

void HeadlessWebView::init(WebViewCallbacks callbacks, bool transparentBackground, const std::string& userAgent,
                           bool useCurrentEngine)
{
    m_callbacks = std::move(callbacks);
    m_initialized = true;
    m_transparent = transparentBackground;
    m_userAgent = userAgent;
    m_calls.push_back("init");
}

void HeadlessWebView::setMargins(int left, int top, int right, int bottom)
{
    m_margins = {left, top, right, bottom};
    m_calls.push_back("setMargins(" + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) +
                      "," + std::to_string(bottom) + ")");
}

void HeadlessWebView::setAudioMuted(bool muted)
{
    m_audioMuted = muted;
    m_calls.push_back(muted ? "setAudioMuted(true)" : "setAudioMuted(false)");
}

void HeadlessWebView::setVisible(bool visible)
{
    m_visible = visible;
    m_calls.push_back(visible ? "setVisible(true)" : "setVisible(false)");
}

void HeadlessWebView::loadUrl(const std::string& url)
{
    m_loadedUrls.push_back(url);
    m_calls.push_back("loadUrl(" + url + ")");
}

void HeadlessWebView::evaluateJs(const std::string& statement)
{
    m_evaluated.push_back(statement);
    m_calls.push_back("evaluateJs(" + statement + ")");
}

void HeadlessWebView::restartRenderer() { m_calls.push_back("restartRenderer"); }

void HeadlessWebView::clearRecords()
{
    m_evaluated.clear();
    m_loadedUrls.clear();
    m_calls.clear();
}

void HeadlessWebView::postMessage(const std::string& text)
{
    postMessage(text, m_loadedUrls.empty() ? std::string() : originOf(m_loadedUrls.back()));
}

void HeadlessWebView::postMessage(const std::string& text, const std::string& origin)
{
    if (m_initialized && m_callbacks.onMessage)
        m_callbacks.onMessage(text, origin);
}

void HeadlessWebView::requestWindow(const std::string& url)
{
    if (m_initialized && m_callbacks.onWindowRequested)
        m_callbacks.onWindowRequested(url);
}

void HeadlessWebView::completeLoad()
{
    if (m_initialized && m_callbacks.onLoaded && !m_loadedUrls.empty())
        m_callbacks.onLoaded(m_loadedUrls.back());
}

void HeadlessWebView::raiseStarted()
{
    if (m_initialized && m_callbacks.onStarted && !m_loadedUrls.empty())
        m_callbacks.onStarted(m_loadedUrls.back());
}

void HeadlessWebView::raiseError(const std::string& error)
{
    if (m_initialized && m_callbacks.onError)
        m_callbacks.onError(error);
}

void HeadlessWebView::raiseRendererGaveUp(const std::string& error)
{
    raiseError(error);
    if (m_initialized && m_callbacks.onRendererGaveUp)
        m_callbacks.onRendererGaveUp();
}

void HeadlessWebView::raiseHttpError(int status)
{
    if (m_initialized && m_callbacks.onHttpError)
        m_callbacks.onHttpError(status, m_loadedUrls.empty() ? std::string() : m_loadedUrls.back());
}

} // namespace vexa
