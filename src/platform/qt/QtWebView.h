#pragma once
// The web view on Qt WebEngine.
//
// Page channel: window.vexaShell.postMessage(text) is defined in the page's own world
// before any page script runs. It hands the text, through a DOM event on the frame's
// document, to a relay in an isolated world that owns the QWebChannel; the relay adds
// the frame's address (location.href, read in that world, where page scripts cannot
// reach or fake it) and queues whatever was posted before the channel was up.
// Both scripts go into the main frame only, and Qt WebEngine gives the channel's
// transport to the main frame only and drops what a replaced main frame still sends,
// so the origin reported with a message is the origin of the main-frame document
// that posted it, also while a navigation is under way.
// Chromium treats every file:// page as one origin, so a file page embedded as an iframe
// could call parent.vexaShell.postMessage as the embedding page; the file guard lets
// only files of the folders the shell loaded pages from be shown, so no file page of
// another folder can do that.
//
// Files: a page loads file:// URLs only inside the folder of a page loaded through
// loadUrl (QtPageFileGuard). The web: a page may load and navigate to remote URLs as in
// a browser; which pages are obeyed is the bridge's allow-list of origins.
// Console: the page's console messages go to standard error (QtWebPage).
//
// A renderer process that crashes or is killed is logged and the page reloaded in a new
// QWebEnginePage (traced as "reload URL"), at most kMaxReloads times within
// kReloadWindowSeconds; then it is reported as an error.
#include "QtDevTools.h"
#include "QtPageFileGuard.h"
#include "QtPageServer.h"
#include "QtWebPage.h"
#include "WebView.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class QShortcut;
class QWebChannel;
class QWebEngineFullScreenRequest;
class QWebEngineProfile;

namespace vexa {

class QtScreen;
class QtWindow;

// The native end of the page channel, registered as "vexaNative".
class QtPageChannel final : public QObject {
    Q_OBJECT
public:
    std::function<void(const QString& text, const QString& href)> onPost;
    Q_INVOKABLE void postMessage(const QString& text, const QString& href)
    {
        if (onPost)
            onPost(text, href);
    }
    // A text of length UTF-8 bytes, over the limit, that stayed in the page.
    std::function<void(double length, const QString& href)> onRefuse;
    Q_INVOKABLE void refuseMessage(double length, const QString& href)
    {
        if (onRefuse)
            onRefuse(length, href);
    }
    // Everything posted before the mark was asked for has been handed over.
    std::function<void(int mark)> onMark;
    Q_INVOKABLE void markReached(int mark)
    {
        if (onMark)
            onMark(mark);
    }
};

// How the game's page is served (GameConfig).
struct QtPageServing {
    // false: window.vexaShell and its channel are not put into the page.
    bool bridge = true;
    // true: the game's folder is served with the headers of cross-origin isolation (QtPageServer).
    bool crossOriginIsolated = false;
};

class QtWebView final : public WebView {
public:
    static constexpr int kMaxReloads = 3;
    static constexpr int kReloadWindowSeconds = 60;

    // The profile must outlive the view.
    QtWebView(QtWindow& window, const QtScreen& screen, QWebEngineProfile& profile, QtPageServing serving = {});
    ~QtWebView() override;

    void init(WebViewCallbacks callbacks, bool transparentBackground, const std::string& userAgent,
              bool useCurrentEngine) override;
    void setMargins(int left, int top, int right, int bottom) override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    void loadUrl(const std::string& url) override;
    void evaluateJs(const std::string& statement) override;
    void restartRenderer() override;
    void setAudioMuted(bool muted) override;

    QWebEngineView* view() const { return m_view; }
    // Calls done once every message the page posted before this call has been handled
    // (onMessage has returned), or at once when the page has no channel to post through.
    // A page that never answers (hung, gone) never calls it: the caller bounds the wait.
    void whenPostedMessagesHandled(std::function<void()> done);
    // Page messages handed to onMessage since the view was made.
    std::uint64_t messagesHandled() const { return m_messagesHandled; }
    // Called from the destructor.
    std::function<void()> onDestroyed;
    // Page zoom so that one CSS pixel is dpi/160 device pixels, as on a phone.
    void updateZoom();
    // A developer's keys in the view's window (QtDevTools.h).
    void enableDeveloperKeys(QtDevTools::Keys keys);
    // Console places in the installed page shown as the game folder's files (QtWebPage.h).
    void setConsoleSources(QtWebPage::SourceFolders folders);

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onRendererGone(int status, int exitCode);
    void reachMark(int mark);
    void onFullScreenRequested(QWebEngineFullScreenRequest& request);
    // Escape is the page's full screen's and pointer lock's while it holds either.
    void updateEscape();
    void onEscape();
    // Pointer lock on the player's gesture; every other feature refused.
    void onPermissionRequested(QWebEnginePage* page, const QUrl& origin, QWebEnginePage::Feature feature);
    // A page of the view's profile that asks the file guard about every request.
    QWebEnginePage* createPage();
    // Settings, channel, signals and zoom of the page the view shows.
    void setUpPage(QWebEnginePage* page);
    void reloadInFreshPage(const QUrl& url);
    // What the page's view loads for url: its served URL where the game's folder is served.
    QUrl pageUrlOf(const QUrl& url);
    void applyPageVisibility(QWebEnginePage* page) const;

    QtWindow& m_window;
    const QtScreen& m_screen;
    QWebEngineProfile& m_profile;
    const QtPageServing m_serving;
    // Before the view: the page asks it about every request until the page is gone.
    QtPageFileGuard m_fileGuard;
    std::unique_ptr<QtPageServer> m_pageServer; // with crossOriginIsolated only
    QPointer<QWebEngineView> m_view; // a child of the window; deleted here
    QShortcut* m_escape = nullptr; // a child of the view
    // Granted since the last Escape: the lock may still be held.
    bool m_pointerLockGranted = false;
    QWebChannel* m_channel = nullptr;
    QtPageChannel* m_native = nullptr;
    WebViewCallbacks m_callbacks;
    bool m_initialised = false;
    bool m_transparentBackground = false;
    bool m_audioMuted = false;
    // Shown to the player at least once: from then on a view not shown is hidden from the
    // page too (document.visibilityState "hidden").
    bool m_shownOnce = false;
    QUrl m_lastRequested;
    // Messages come in runs from one document: its origin is worked out once.
    QString m_lastHref;
    std::string m_lastOrigin;
    std::deque<qint64> m_reloadTimes; // steady-clock seconds of recent reloads
    bool m_rendererGaveUp = false;    // stopped too often: not reloaded any more
    std::uint64_t m_messagesHandled = 0;
    int m_lastMark = 0;
    std::map<int, std::function<void()>> m_markWaiters;
    std::unique_ptr<QtDevTools> m_devTools; // before the view goes
    QtWebPage::SourceFolders m_consoleSources;
};

} // namespace vexa
