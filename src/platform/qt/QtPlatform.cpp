#include "QtPlatform.h"

#include "CachedPrefs.h"
#include "QtAchievementsPanel.h"
#include "Engine.h"
#include "UnavailablePrefs.h"
#include "QtLog.h"
#include "QtWebView.h"
#include "QtWindow.h"
#include "ResourcePackageAssets.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWebEngineProfile>

#include <cmath>

#include <sqlite3.h>

namespace vexa {

namespace {

struct ShownScreen {
    DeviceScreen device;
    bool isDesktop; // the desktop's own screen, shown full screen
};

ShownScreen shownScreen(const QtPlatformOptions& options)
{
    if (options.width > 0 && options.height > 0)
        return {{options.width, options.height, options.dpi > 0 ? options.dpi : options.game.screen().dpi}, false};
    QScreen* desktop = QGuiApplication::primaryScreen();
    if (!options.desktopScreen || QGuiApplication::platformName() == QLatin1String("offscreen") || !desktop)
        return {options.game.screen(), false};
    const qreal ratio = desktop->devicePixelRatio();
    const QSize size = desktop->geometry().size();
    return {{static_cast<int>(std::lround(size.width() * ratio)), static_cast<int>(std::lround(size.height() * ratio)),
             static_cast<float>(desktop->physicalDotsPerInch())},
            true};
}

std::string dataFolder(const QtPlatformOptions& options)
{
    QString folder = options.dataDir.empty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                             : QString::fromStdString(options.dataDir);
    QDir().mkpath(folder);
    folder = QDir(folder).absolutePath();
    return QDir::cleanPath(folder).toStdString();
}

} // namespace

QtPlatform::QtPlatform(QtPlatformOptions options)
    : m_options(std::move(options)),
      m_dataDir(dataFolder(m_options)),
      m_pageDir(m_dataDir + "/page"),
      m_lock(m_dataDir),
      m_screen(shownScreen(m_options).device.width, shownScreen(m_options).device.height, shownScreen(m_options).device.dpi),
      m_audio(QString::fromStdString(m_options.audioModule)),
      m_ads(m_options.game.ads.test, m_screen)
{
    // Where the database always was, so existing players keep their saves.
    const std::string database = m_dataDir + "/prefs.sqlite";
    if (m_lock.state() == DataFolderLock::State::InUse) {
        qtLogLine("QtPlatform: the data folder " + m_dataDir + " is in use by another shell");
        m_databaseUnavailable = "the data folder is in use by another shell";
        m_prefs = std::make_unique<UnavailablePrefs>(m_databaseUnavailable);
    } else if (m_lock.refused()) {
        // Unlocked, a second shell could share the database: refused as if in use.
        qtLogLine("QtPlatform: the data folder cannot be locked: " + m_lock.error());
        m_databaseUnavailable = "the data folder cannot be locked: " + m_lock.error();
        m_prefs = std::make_unique<UnavailablePrefs>(m_databaseUnavailable);
    } else {
        // SQLite reads the environment (getenv) when it initialises: done here, on the main
        // thread, before the worker and before the web engine starts, whose threads call
        // setenv. A getenv running while another thread's setenv moves the environment reads
        // freed memory, and the shell ended with SIGSEGV now and then in its first frames.
        sqlite3_initialize();
        m_prefsOpening = std::async(std::launch::async, [database] { return SqlitePrefs::open(database); });
    }

    const ShownScreen shown = shownScreen(m_options);
    if (m_options.gameDir.empty())
        m_package = std::make_unique<ResourcePackageAssets>(m_options.gameResourceFolder);
    else
        m_package = std::make_unique<FolderPackageAssets>(m_options.gameDir);

    m_window = std::make_unique<QtWindow>(m_screen, m_renderer, m_input, shown.isDesktop);
    if (m_options.game.ads.network == AdsNetworkKind::None)
        qtLogLine("ADS: none (the game shows no ads)");
    else
        m_ads.attach(*m_window);
    m_screen.onChanged = [this] {
        m_window->fitToScreen();
        if (m_webView)
            m_webView->updateZoom();
        frameWanted();
    };
    m_input.onInput = [this] { frameWanted(); };
    m_renderer.onChanged = [this] { m_window->drawingChanged(); };
}

QtPlatform::~QtPlatform()
{
    m_renderer.onChanged = {};
    m_screen.onChanged = {};
    m_input.onInput = {};
    if (m_prefsOpening.valid())
        m_prefsOpening.wait();
}

Prefs& QtPlatform::prefs()
{
    if (!m_prefs) {
        // The connection was made on the worker; from here on only this thread uses it.
        auto opened = m_prefsOpening.get();
        if (opened && !(*opened)->salvageReport().empty())
            qtLogLine((*opened)->salvageReport());
        if (opened) {
            // This shell is the database's only user (the data folder's lock keeps a second
            // shell out before it opens anything): its lock, taken at the first read and
            // kept, spares every later read and write the file locking of a shared database
            // (tens of microseconds per page message).
            // Durability is unchanged: each commit still reaches the WAL before it returns.
            // Holding it alone also lets reads be answered from memory (CachedPrefs).
            char* error = nullptr;
            if (sqlite3_exec((*opened)->connection(), "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, &error) !=
                SQLITE_OK) {
                qtLogLine(std::string("QtPlatform: preferences store stays shared: ") + (error ? error : "?"));
                sqlite3_free(error);
            }
            m_database = (*opened)->connection();
            m_prefs = std::make_unique<CachedPrefs>(std::move(*opened));
        } else {
            m_databaseUnavailable = "preferences store unavailable: " + opened.error();
            qtLogLine("QtPlatform: " + m_databaseUnavailable);
            m_prefs = std::make_unique<UnavailablePrefs>(m_databaseUnavailable);
        }
    }
    return *m_prefs;
}

GameServices& QtPlatform::gameServices()
{
    if (!m_games) {
        // The table lives in the preferences database: opened (or known missing) first.
        prefs();
        m_games = std::make_unique<LocalGameServices>(
            m_database, m_databaseUnavailable,
            [this](const std::vector<Achievement>& achievements) {
                // Built at its first showing: the login at start-up does not need it.
                if (!m_achievementsPanel)
                    m_achievementsPanel = new QtAchievementsPanel(m_window.get());
                m_achievementsPanel->showAchievements(achievements);
                qtLogLine("GAME SERVICES: achievements screen shown, " + std::to_string(achievements.size()) +
                          " achievements");
            },
            [this] { return m_system.localDateTimeText(); });
        if (!m_games->unavailableReason().empty())
            qtLogLine("GAME SERVICES: local game services unavailable: " + m_games->unavailableReason());
    }
    return *m_games;
}

QWebEngineProfile& QtPlatform::webProfile()
{
    if (!m_webProfile) {
        // Beside the preferences database, outside <data>/page, which the installer rewrites.
        // The data folder is the game's own, so no two games share a profile.
        const QDir data(QString::fromStdString(m_dataDir));
        const QString folder = data.filePath(QStringLiteral("web-profile"));
        // Qt WebEngine says nothing when it cannot use the folder: the page's storage then
        // fails in the page alone (IndexedDB errors, localStorage lost at the quit).
        const QFileInfo existing(folder);
        if (existing.exists() && !existing.isDir())
            qtLogLine("WEB PROFILE UNAVAILABLE: " + folder.toStdString() +
                      " is not a folder; the page's own storage will not last");
        else if (!QDir().mkpath(folder))
            qtLogLine("WEB PROFILE UNAVAILABLE: " + folder.toStdString() +
                      " cannot be made; the page's own storage will not last");
        QString name = data.dirName();
        if (name.isEmpty())
            name = QStringLiteral("game");
        m_webProfile = std::make_unique<QWebEngineProfile>(name);
        m_webProfile->setPersistentStoragePath(folder);
        m_webProfile->setCachePath(QDir(folder).filePath(QStringLiteral("cache")));
        m_webProfile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        // A game's page lives through many launches as one session, as in a phone's web
        // view: its session cookies are kept too.
        m_webProfile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    }
    return *m_webProfile;
}

std::unique_ptr<WebView> QtPlatform::createWebView()
{
    auto view = std::make_unique<QtWebView>(*m_window, m_screen, webProfile(),
                                             QtPageServing{.bridge = m_options.game.bridge,
                                                           .crossOriginIsolated = m_options.game.crossOriginIsolated});
    view->enableDeveloperKeys(m_options.developerKeys);
    view->setConsoleSources({QString::fromStdString(m_pageDir), QString::fromStdString(m_options.gameDir)});
    QtWebView* raw = view.get();
    m_webView = raw;
    view->onDestroyed = [this, raw] {
        if (m_webView == raw)
            m_webView = nullptr;
    };
    return view;
}

bool QtPlatform::openUrl(const std::string& url)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // Qt's offscreen platform has no desktop services: the link would vanish silently.
        qtLogLine("OPENURL NOT HANDED TO THE SYSTEM (offscreen, no desktop): " + url);
        return false;
    }
    const bool opened = QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    qtLogLine(std::string(opened ? "OPENURL HANDED TO THE SYSTEM: " : "OPENURL FAILED: ") + url);
    return opened;
}

bool QtPlatform::launchApplication(const std::string& bundleId)
{
    qtLogLine("LAUNCH NOT POSSIBLE (no package manager on a desktop): " + bundleId);
    return false;
}

void QtPlatform::failLaunch(LaunchFailure failure)
{
    if (m_launchFailure)
        return;
    m_launchFailure = failure;
    if (onLaunchFailed)
        onLaunchFailed(failure);
}

void QtPlatform::quit()
{
    // Never from inside the engine's frame: the loop ends once the frame has returned.
    QTimer::singleShot(0, QCoreApplication::instance(), [this] {
        if (onQuit)
            onQuit();
        else
            QCoreApplication::quit();
    });
}

void QtPlatform::attach(Engine& engine)
{
    engine.setRenderer(&m_renderer);
    m_window->show();
}

} // namespace vexa
