#pragma once
// The desktop backend on Qt 6: a window showing the device screen, the engine's scene
// drawn with QPainter under a Qt WebEngine view, Qt Multimedia sound (a module opened at
// the first sound), QLocale's language, links through QDesktopServices, the preferences
// store in the data folder.
// Everything is created and called on the Qt main thread (only the preferences database
// is opened on a worker, see prefs()). The platform must outlive the engine and the web
// views it made.
#include "DataFolderLock.h"
#include "FileSystem.h"
#include "LocalGameServices.h"
#include "NoAdNetwork.h"
#include "Platform.h"
#include "QtAudio.h"
#include "QtDevTools.h"
#include "QtInput.h"
#include "QtRenderer.h"
#include "QtScreen.h"
#include "QtSystemInfo.h"
#include "QtUrlLoader.h"
#include "SqlitePrefs.h"
#include "QtTestAdNetwork.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

class QWebEngineProfile;

namespace vexa {

class Engine;
class QtAchievementsPanel;
class QtWebView;
class QtWindow;

struct QtPlatformOptions {
    // The device screen in pixels and its DPI; 0 = the game's (GameConfig::screen()), or
    // with desktopScreen the desktop's own screen, shown full screen.
    int width = 0;
    int height = 0;
    float dpi = 0;
    bool desktopScreen = false;
    // The data folder: the preferences database, and the installed page files in its
    // folder "page"; "" = QStandardPaths' app data location.
    std::string dataDir;
    // The game's page files: a folder, or "" for the package compiled in below gameResourceFolder.
    std::string gameDir;
    std::string gameResourceFolder = ":/game";
    // The home page of games installed with the shell, as a URL; "" = none.
    std::string bundledHomePage;
    // The sound module's file (QtAudio.h), opened at the first sound; "" = none, no sound.
    std::string audioModule;
    // A developer's keys in the window: F12 for DevTools, F5 and Ctrl+R to reload.
    QtDevTools::Keys developerKeys;
    // The game folder watched after the launch (Platform::watchesGameFolder).
    bool watchGameFolder = false;
    // What the game sets for itself (its ads' set-up among it); the window's screen
    // stays the one of width, height and dpi above.
    GameConfig game;
};

class QtPlatform final : public Platform {
public:
    explicit QtPlatform(QtPlatformOptions options);
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    Screen& screen() override { return m_screen; }
    SystemInfo& system() override { return m_system; }
    InputSource& input() override { return m_input; }
    AudioDevice& audio() override { return m_audio; }
    UrlLoader& urlLoader() override { return m_urlLoader; }
    FileSystem& files() override { return m_files; }
    PackageAssets& packageAssets() override { return *m_package; }
    // The database is opened on a worker thread from construction on, while the engine boots
    // and installs the page (creating it takes a disk sync or two); the first use waits for it.
    Prefs& prefs() override;
    // The test network, or for a game without ads one that never serves.
    AdNetwork& adNetwork() override
    {
        return m_options.game.ads.network == AdsNetworkKind::None ? static_cast<AdNetwork&>(m_noAds) : m_ads;
    }
    // Local game services (LocalGameServices.h) on the preferences database; the
    // achievements screen is a native panel over the window.
    GameServices& gameServices() override;
    const GameConfig& game() const override { return m_options.game; }
    std::unique_ptr<WebView> createWebView() override;
    std::string persistentDataPath() const override { return m_pageDir; }
    bool ownsDataFolder() const override { return !m_lock.refused(); }
    // Kept for the exit status, then handed to onLaunchFailed.
    void failLaunch(LaunchFailure failure) override;
    std::string bundledHomePage() const override { return m_options.bundledHomePage; }
    bool watchesGameFolder() const override { return m_options.watchGameFolder; }
    // On the offscreen platform there is no system to hand a link to: logged, false.
    bool openUrl(const std::string& url) override;
    // No package manager on a desktop: logged, false.
    bool launchApplication(const std::string& bundleId) override;
    // Through onQuit when set (the application's orderly quit); else the loop just ends.
    void quit() override;
    std::function<void()> onQuit;
    // Input or the screen changed: the engine's next frame must see it (the frame loop wakes).
    std::function<void()> onFrameWanted;

    // Draws the engine's scene in the window and shows it.
    void attach(Engine& engine);

    QtWindow& window() { return *m_window; }
    QtScreen& qtScreen() { return m_screen; }
    QtInput& qtInput() { return m_input; }
    QtUrlLoader& qtUrlLoader() { return m_urlLoader; }
    // The web view made last, while it exists.
    QtWebView* webView() const { return m_webView; }

    // The first failure the shell reported, if any.
    std::optional<LaunchFailure> launchFailure() const { return m_launchFailure; }
    // Called on the main thread, inside the engine's frame, when the shell gives up.
    std::function<void(LaunchFailure)> onLaunchFailed;

private:
    QWebEngineProfile& webProfile();
    void frameWanted()
    {
        if (onFrameWanted)
            onFrameWanted();
    }

    QtPlatformOptions m_options;
    std::string m_dataDir;
    std::string m_pageDir;
    // Taken before anything reads or writes the data folder.
    DataFolderLock m_lock;
    std::optional<LaunchFailure> m_launchFailure;
    QtScreen m_screen;
    QtSystemInfo m_system;
    QtInput m_input;
    QtAudioDevice m_audio;
    QtUrlLoader m_urlLoader;
    LocalFileSystem m_files;
    std::unique_ptr<PackageAssets> m_package;
    std::unique_ptr<Prefs> m_prefs;
    std::future<Result<std::unique_ptr<SqlitePrefs>>> m_prefsOpening;
    // The preferences database's connection, owned by m_prefs; null when it did not open.
    sqlite3* m_database = nullptr;
    std::string m_databaseUnavailable;
    QtTestAdNetwork m_ads;
    NoAdNetwork m_noAds;
    QtRenderer m_renderer;
    // The page's own storage (localStorage, IndexedDB, cookies, HTTP cache) in
    // <data>/web-profile, made with the first web view; it outlives the window and so
    // every page shown in it.
    std::unique_ptr<QWebEngineProfile> m_webProfile;
    std::unique_ptr<QtWindow> m_window;
    QtAchievementsPanel* m_achievementsPanel = nullptr; // owned by the window
    // After m_prefs and the window: the services go first, before the connection they use.
    std::unique_ptr<LocalGameServices> m_games;
    QtWebView* m_webView = nullptr; // non-owning: the shell owns it; cleared when it goes
};

} // namespace vexa
