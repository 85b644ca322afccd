#include "QtWebView.h"

#include "PageChannelScripts.h"
#include "QtLog.h"
#include "QtScreen.h"
#include "QtWebPage.h"
#include "QtWindow.h"
#include "UrlOrigin.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>

namespace vexa {

namespace {

const char* terminationName(int status)
{
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus: return "exited";
    case QWebEnginePage::AbnormalTerminationStatus: return "failed";
    case QWebEnginePage::CrashedTerminationStatus: return "crashed";
    case QWebEnginePage::KilledTerminationStatus: return "killed";
    }
    return "stopped";
}

// The page keeps the keyboard. A Tab past the page's last focusable element would hand the
// keyboard focus to the next widget of the window, as a browser moves it to its address
// bar; a game's window has nothing else to type into, so the focus stays with the page.
class KeyboardKeepingView final : public QWebEngineView {
public:
    using QWebEngineView::QWebEngineView;

protected:
    bool focusNextPrevChild(bool) override { return true; }
};

std::string featureName(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications: return "notifications";
    case QWebEnginePage::Geolocation: return "geolocation";
    case QWebEnginePage::MediaAudioCapture: return "microphone";
    case QWebEnginePage::MediaVideoCapture: return "camera";
    case QWebEnginePage::MediaAudioVideoCapture: return "camera and microphone";
    case QWebEnginePage::MouseLock: return "pointer lock";
    case QWebEnginePage::DesktopVideoCapture: return "screen capture";
    case QWebEnginePage::DesktopAudioVideoCapture: return "screen and sound capture";
    }
    return "feature " + std::to_string(static_cast<int>(feature));
}

qint64 steadySeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

QtWebView::QtWebView(QtWindow& window, const QtScreen& screen, QWebEngineProfile& profile, QtPageServing serving)
    : m_window(window), m_screen(screen), m_profile(profile), m_serving(serving)
{
    if (m_serving.crossOriginIsolated)
        m_pageServer = std::make_unique<QtPageServer>();
    m_view = new KeyboardKeepingView(&window);
    m_view->setPage(createPage());
    m_view->setObjectName(QStringLiteral("vexa-webview"));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    // Escape leaves the page's full screen and releases its pointer lock, as in a browser;
    // otherwise the key is the back key.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_view);
    m_escape->setContext(Qt::WidgetWithChildrenShortcut);
    m_escape->setEnabled(false);
    QObject::connect(m_escape, &QShortcut::activated, m_view, [this] { guarded("QtWebView: escape", [&] { onEscape(); }); });
    window.setWebView(m_view);
    window.setWebViewShown(false);
}

QtWebView::~QtWebView()
{
    if (onDestroyed)
        onDestroyed();
    m_window.setWebView(nullptr);
    m_devTools.reset();
    // The page must go before the channel and its native object it points at.
    delete m_view;
    delete m_channel;
    delete m_native;
}

QWebEnginePage* QtWebView::createPage()
{
    // A child of the view, so it goes with it, before the guard it points at.
    auto* page = new QtWebPage(&m_profile, m_view);
    page->setUrlRequestInterceptor(&m_fileGuard);
    page->setSourceFolders(m_consoleSources);
    // No second view: the address goes to the shell, which hands it to the system as a link.
    QObject::connect(page, &QWebEnginePage::newWindowRequested, m_view, [this](QWebEngineNewWindowRequest& request) {
        guarded("QtWebView: window requested", [&] {
            if (m_callbacks.onWindowRequested)
                m_callbacks.onWindowRequested(request.requestedUrl().toString(QUrl::FullyEncoded).toStdString());
        });
    });
    return page;
}

void QtWebView::init(WebViewCallbacks callbacks, bool transparentBackground, const std::string& userAgent,
                     bool useCurrentEngine)
{
    // One engine on this platform: useCurrentEngine has nothing to choose.
    (void)useCurrentEngine;
    m_callbacks = std::move(callbacks);
    if (m_initialised)
        return;
    m_initialised = true;

    if (!userAgent.empty())
        m_profile.setHttpUserAgent(QString::fromStdString(userAgent));
    m_transparentBackground = transparentBackground;

    m_native = new QtPageChannel;
    m_native->onPost = [this](const QString& text, const QString& href) {
        if (href != m_lastHref) {
            m_lastHref = href;
            // A served page's origin is its folder's, as for the file page it is: one allow-list.
            const QString page = m_pageServer ? m_pageServer->fileUrlOf(QUrl(href)).toString(QUrl::FullyEncoded) : href;
            m_lastOrigin = originOf(page.toStdString());
        }
        ++m_messagesHandled;
        if (m_callbacks.onMessage)
            guarded("QtWebView: page message", [&] { m_callbacks.onMessage(text.toStdString(), m_lastOrigin); });
    };
    m_native->onRefuse = [](double length, const QString&) {
        guarded("QtWebView: page message refused", [&] {
            qtLogLine("MESSAGE DROPPED: " + std::to_string(static_cast<long long>(length)) +
                      " bytes in the page, more than the limit of " + std::to_string(WebView::kMaxMessageBytes));
        });
    };
    m_native->onMark = [this](int mark) { reachMark(mark); };
    m_channel = new QWebChannel;
    m_channel->registerObject(QStringLiteral("vexaNative"), m_native);
    setUpPage(m_view->page());
}

void QtWebView::setUpPage(QWebEnginePage* page)
{
    if (m_transparentBackground)
        page->setBackgroundColor(Qt::transparent);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // Games start their sounds without a tap first, as a phone's web view lets them.
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // A file page may load scripts, images and fonts from the web and navigate there, as
    // a browser's page does (Qt refuses all of it by default); reading a site's data
    // still needs that site's CORS consent, files are kept by m_fileGuard, and the
    // bridge obeys only its own allow-list of origins.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    if (m_serving.bridge)
        installPageChannel(page, m_channel);
    page->scripts().insert(documentScript(QStringLiteral("vexa-console"),
                                          readScriptResource(QStringLiteral(":/vexa/js/consoleLines.js")),
                                          QWebEngineScript::MainWorld));

    QObject::connect(page, &QWebEnginePage::loadingChanged, m_view, [this](const QWebEngineLoadingInfo& info) {
        guarded("QtWebView: load state", [&] { onLoadingChanged(info); });
    });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, m_view,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                         guarded("QtWebView: renderer gone", [&] { onRendererGone(status, exitCode); });
                     });
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, m_view,
                     [this, page](const QUrl& origin, QWebEnginePage::Feature feature) {
                         guarded("QtWebView: permission", [&] { onPermissionRequested(page, origin, feature); });
                     });
    // Requests without a page's answer of their own are refused, so the page hears it.
    QObject::connect(page, &QWebEnginePage::registerProtocolHandlerRequested, m_view,
                     [](QWebEngineRegisterProtocolHandlerRequest request) {
                         qtLogLine("PERMISSION REFUSED: protocol handler " + request.scheme().toStdString());
                         request.reject();
                     });
    QObject::connect(page, &QWebEnginePage::fileSystemAccessRequested, m_view,
                     [](QWebEngineFileSystemAccessRequest request) {
                         qtLogLine("PERMISSION REFUSED: file system access " +
                                   request.filePath().toString().toStdString());
                         request.reject();
                     });
    QObject::connect(page, &QWebEnginePage::audioMutedChanged, m_view, [](bool muted) {
        QtTrace::line(muted ? "page audio muted" : "page audio unmuted");
    });
    QObject::connect(page, &QWebEnginePage::fullScreenRequested, m_view, [this](QWebEngineFullScreenRequest request) {
        guarded("QtWebView: full screen", [&] { onFullScreenRequested(request); });
    });
    page->setAudioMuted(m_audioMuted);
    applyPageVisibility(page);
    updateZoom();
}

void QtWebView::reloadInFreshPage(const QUrl& url)
{
    // The old page's scripts are sent to its main frame, and once its renderer was killed
    // they can miss the frame the reload creates in the new process: the page would then run
    // without window.vexaShell. A new page starts in a new renderer as the first one did.
    QPointer<QWebEnginePage> old = m_view->page();
    QWebEnginePage* fresh = createPage();
    old->disconnect(m_view);
    m_view->setPage(fresh);
    if (old)
        old->deleteLater();
    setUpPage(fresh);
    QtTrace::line("reload " + url.toString().toStdString());
    fresh->load(pageUrlOf(url));
}

void QtWebView::onFullScreenRequested(QWebEngineFullScreenRequest& request)
{
    request.accept();
    m_window.setPageFullScreen(request.toggleOn());
    updateEscape();
}

void QtWebView::updateEscape() { m_escape->setEnabled(m_window.pageFullScreen() || m_pointerLockGranted); }

void QtWebView::onEscape()
{
    const bool fullScreen = m_window.pageFullScreen();
    if (fullScreen)
        m_view->page()->triggerAction(QWebEnginePage::ExitFullScreen);
    if (!m_pointerLockGranted)
        return;
    m_pointerLockGranted = false;
    updateEscape();
    // The page may have let the lock go itself since: then this Escape was the back key.
    const QString release = QStringLiteral("document.pointerLockElement !== null && (document.exitPointerLock(), true)");
    m_view->page()->runJavaScript(release, QWebEngineScript::ApplicationWorld, [this, fullScreen](const QVariant& held) {
        guarded("QtWebView: pointer lock released", [&] {
            QtTrace::line(held.toBool() ? "pointer lock released by Escape" : "pointer lock already released");
            if (!held.toBool() && !fullScreen)
                QCoreApplication::postEvent(m_view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
    });
}

void QtWebView::onPermissionRequested(QWebEnginePage* page, const QUrl& origin, QWebEnginePage::Feature feature)
{
    const std::string who = origin.toString().toStdString();
    if (feature != QWebEnginePage::MouseLock) {
        qtLogLine("PERMISSION REFUSED: " + featureName(feature) + " for " + who);
        page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
        return;
    }
    // As a browser does: only on the player's own gesture (a click, a key) in the last moments.
    QPointer<QWebEnginePage> asking = page;
    page->runJavaScript(QStringLiteral("navigator.userActivation.isActive"), QWebEngineScript::ApplicationWorld,
                        [this, asking, origin, who](const QVariant& active) {
                            guarded("QtWebView: pointer lock", [&] {
                                if (!asking)
                                    return;
                                const bool granted = active.toBool();
                                qtLogLine(granted ? "POINTER LOCK GRANTED: " + who
                                                  : "POINTER LOCK REFUSED: no user gesture, " + who);
                                asking->setFeaturePermission(origin, QWebEnginePage::MouseLock,
                                                             granted ? QWebEnginePage::PermissionGrantedByUser
                                                                     : QWebEnginePage::PermissionDeniedByUser);
                                m_pointerLockGranted = m_pointerLockGranted || granted;
                                updateEscape();
                            });
                        });
}

void QtWebView::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    // Escaped as the start URL was written; the default form would decode spaces and letters.
    // A served page is reported as the file it serves: the shell knows the page by its file.
    const QUrl loaded = m_pageServer ? m_pageServer->fileUrlOf(info.url()) : info.url();
    const std::string url = loaded.toString(QUrl::FullyEncoded).toStdString();
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        updateZoom();
        if (m_callbacks.onStarted)
            m_callbacks.onStarted(url);
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        updateZoom();
        // What the page posted while it loaded (its game_init, say) may still be on its way
        // through the channel: the shell hears of the load after it.
        whenPostedMessagesHandled([this, url] {
            if (m_callbacks.onLoaded)
                m_callbacks.onLoaded(url);
        });
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            if (m_callbacks.onHttpError)
                m_callbacks.onHttpError(info.errorCode(), url);
        } else if (m_callbacks.onError) {
            m_callbacks.onError(info.errorString().toStdString() + " (" + url + ")");
        }
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    }
}

void QtWebView::setMargins(int left, int top, int right, int bottom)
{
    QtTrace::line("setMargins " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) +
                  " " + std::to_string(bottom));
    m_window.setWebViewMargins(left, top, right, bottom);
}

bool QtWebView::isVisible() const { return m_window.webViewShown(); }

void QtWebView::setVisible(bool visible)
{
    QtTrace::line(visible ? "setVisible true" : "setVisible false");
    m_window.setWebViewShown(visible);
    m_shownOnce = m_shownOnce || visible;
    applyPageVisibility(m_view->page());
}

void QtWebView::applyPageVisibility(QWebEnginePage* page) const
{
    // Behind the loading screen the page runs as if seen, as a phone's web view does
    // (QtWindow::setWebViewShown). Once the player has seen it, a panel or a question over
    // it hides it from the page as well, so that games and engines pause on
    // visibilitychange as they do in a browser's background tab, and go on after.
    if (m_shownOnce)
        page->setVisible(m_window.webViewShown());
}

void QtWebView::setAudioMuted(bool muted)
{
    QtTrace::line(muted ? "setAudioMuted true" : "setAudioMuted false");
    m_audioMuted = muted;
    m_view->page()->setAudioMuted(muted);
}

void QtWebView::loadUrl(const std::string& url)
{
    QtTrace::line("loadUrl " + url);
    m_lastRequested = QUrl(QString::fromStdString(url), QUrl::TolerantMode);
    m_fileGuard.allowFolderOf(m_lastRequested);
    m_view->page()->load(pageUrlOf(m_lastRequested));
}

QUrl QtWebView::pageUrlOf(const QUrl& url)
{
    if (!m_pageServer)
        return url;
    // The first page loaded is the game's: its folder is the one served.
    if (!m_pageServer->serving() && url.isLocalFile()) {
        std::error_code error;
        const std::filesystem::path file =
            std::filesystem::weakly_canonical(std::filesystem::path(url.toLocalFile().toStdString()), error);
        if (!error)
            m_pageServer->serve(file.parent_path());
    }
    const QUrl served = m_pageServer->servedUrlOf(url);
    return served.isEmpty() ? url : served;
}

void QtWebView::evaluateJs(const std::string& statement)
{
    // Not made when unused: an answer may carry a save of megabytes.
    if (QtTrace::enabled())
        QtTrace::line("evaluateJs " + statement);
    m_view->page()->runJavaScript(QString::fromStdString(statement));
}

void QtWebView::restartRenderer()
{
    QUrl url = m_view->page()->url();
    if (!url.isValid() || url.isEmpty())
        url = m_lastRequested;
    m_reloadTimes.clear();
    m_rendererGaveUp = false;
    qtLogLine("WEBVIEW RENDERER RESTARTED: " + url.toString().toStdString());
    reloadInFreshPage(url);
}

void QtWebView::whenPostedMessagesHandled(std::function<void()> done)
{
    // A renderer that gave up answers nothing: the quit would wait out its whole time.
    if (!m_native || m_rendererGaveUp) {
        done();
        return;
    }
    const int mark = ++m_lastMark;
    m_markWaiters.emplace(mark, std::move(done));
    // The relay answers through the channel, after the texts the page posted before; a
    // document without the relay (none loaded yet, or one being replaced) has nothing on its way.
    const QString ask = QStringLiteral("typeof vexaRelayMark === 'function' && vexaRelayMark(%1)").arg(mark);
    m_view->page()->runJavaScript(ask, QWebEngineScript::ApplicationWorld, [this, mark](const QVariant& asked) {
        if (!asked.toBool())
            reachMark(mark);
    });
}

void QtWebView::reachMark(int mark)
{
    const auto waiter = m_markWaiters.find(mark);
    if (waiter == m_markWaiters.end())
        return;
    std::function<void()> done = std::move(waiter->second);
    m_markWaiters.erase(waiter);
    guarded("QtWebView: messages handled", done);
}

void QtWebView::enableDeveloperKeys(QtDevTools::Keys keys)
{
    if (keys.devTools || keys.reload)
        m_devTools = std::make_unique<QtDevTools>(*m_view, keys);
}

void QtWebView::setConsoleSources(QtWebPage::SourceFolders folders)
{
    m_consoleSources = std::move(folders);
    if (auto* page = qobject_cast<QtWebPage*>(m_view->page()))
        page->setSourceFolders(m_consoleSources);
}

void QtWebView::updateZoom()
{
    const double zoom = std::clamp(m_window.scale() * m_screen.dpi() / 160.0, 0.25, 5.0);
    if (std::abs(m_view->page()->zoomFactor() - zoom) > 1e-6)
        m_view->page()->setZoomFactor(zoom);
}

void QtWebView::onRendererGone(int status, int exitCode)
{
    QUrl url = m_view->page()->url();
    if (!url.isValid() || url.isEmpty())
        url = m_lastRequested;
    std::string line = std::string("WEBVIEW RENDERER GONE: ") + terminationName(status) + ", exit code " +
                       std::to_string(exitCode);

    const qint64 now = steadySeconds();
    while (!m_reloadTimes.empty() && now - m_reloadTimes.front() >= kReloadWindowSeconds)
        m_reloadTimes.pop_front();
    if (url.isEmpty()) {
        qtLogLine(line + "; no page to reload");
        return;
    }
    if (static_cast<int>(m_reloadTimes.size()) >= kMaxReloads) {
        qtLogLine(line + "; not reloading: " + std::to_string(kMaxReloads) + " reloads in the last " +
                  std::to_string(kReloadWindowSeconds) + " s");
        m_rendererGaveUp = true;
        // Nothing of the page's will come through the channel any more.
        while (!m_markWaiters.empty())
            reachMark(m_markWaiters.begin()->first);
        if (m_callbacks.onError)
            m_callbacks.onError(std::string("the page's renderer process keeps stopping (") + terminationName(status) +
                                ")");
        if (m_callbacks.onRendererGaveUp)
            m_callbacks.onRendererGaveUp();
        return;
    }
    m_reloadTimes.push_back(now);
    qtLogLine(line + "; reloading " + url.toString().toStdString() + " (" + std::to_string(m_reloadTimes.size()) +
              " of " + std::to_string(kMaxReloads) + ")");
    // Not from inside the termination signal: the page is still tearing the old process
    // down. The view is the timer's context, so a view gone meanwhile cancels it.
    QTimer::singleShot(0, m_view, [this, url] { reloadInFreshPage(url); });
}

} // namespace vexa
