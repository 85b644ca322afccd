#pragma once
// The deterministic backend: every service is scripted or recorded, and the
// test drives screen, input, page, ads and game services from outside.
//
// One input sample is one frame: URL loads and automatic ad answers advance
// at the start of every InputSource::sample(), before the input is returned.
#include "DataFolderLock.h"
#include "HeadlessAdNetwork.h"
#include "HeadlessAudio.h"
#include "HeadlessFileSystem.h"
#include "HeadlessGameServices.h"
#include "HeadlessInput.h"
#include "HeadlessPackageAssets.h"
#include "HeadlessScreen.h"
#include "HeadlessSystemInfo.h"
#include "HeadlessUrlLoader.h"
#include "HeadlessWebView.h"
#include "NoAdNetwork.h"
#include "Platform.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexa {

struct HeadlessOptions {
    int width = 1080;
    int height = 1920;
    float dpi = 420;
    std::string language = "English";
    std::string deviceModel = "Vexa Headless";
    // The data folder (the database, and the page files in its folder "page");
    // "" = a fresh temporary folder, removed with the platform.
    std::string dataDir;
    // Streaming-assets folder of the package; "" = none.
    std::string packageDir;
    // Optional URL root ("headless://pkg") under which the package is announced and
    // read through the UrlLoader; "" = the package is announced as its folder.
    std::string streamingAssetsUrl;
    // Frames (input samples) a URL load takes.
    int urlLoadFrames = 1;
    // Only compared, never loaded.
    std::string bundledHomePage = "file:///usr/share/vexa-shell/home/index.html";
    // What the game sets for itself; the build's values unless a test changes them.
    GameConfig game;
    // Platform::watchesGameFolder.
    bool watchGameFolder = false;
};

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(HeadlessOptions options = {});
    ~HeadlessPlatform() override;
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    Screen& screen() override { return m_screen; }
    SystemInfo& system() override { return m_system; }
    InputSource& input() override { return m_input; }
    AudioDevice& audio() override { return m_audio; }
    UrlLoader& urlLoader() override { return m_urlLoader; }
    FileSystem& files() override { return m_files; }
    PackageAssets& packageAssets() override { return m_package; }
    // The database is opened on first use, so a test may prepare the folder first.
    Prefs& prefs() override;
    // The scripted network, or for a game without ads one that never serves (ads() is then unused).
    AdNetwork& adNetwork() override
    {
        return m_options.game.ads.network == AdsNetworkKind::None ? static_cast<AdNetwork&>(m_noAds) : m_ads;
    }
    GameServices& gameServices() override { return m_games; }
    const GameConfig& game() const override { return m_options.game; }
    std::unique_ptr<WebView> createWebView() override;
    std::string persistentDataPath() const override { return m_dataDir + "/page"; }
    bool ownsDataFolder() const override { return !m_lock->refused(); }
    void failLaunch(LaunchFailure failure) override { m_launchFailures.push_back(failure); }
    std::string bundledHomePage() const override { return m_options.bundledHomePage; }
    bool watchesGameFolder() const override { return m_options.watchGameFolder; }
    bool openUrl(const std::string& url) override;
    bool launchApplication(const std::string& bundleId) override;
    void quit() override { ++m_quitCount; }

    // Typed access for the test.
    HeadlessScreen& headlessScreen() { return m_screen; }
    HeadlessSystemInfo& headlessSystem() { return m_system; }
    HeadlessInput& headlessInput() { return m_input; }
    HeadlessAudio& headlessAudio() { return m_audio; }
    HeadlessUrlLoader& headlessUrlLoader() { return m_urlLoader; }
    HeadlessFileSystem& headlessFiles() { return m_files; }
    HeadlessPackageAssets& headlessPackage() { return m_package; }
    HeadlessAdNetwork& ads() { return m_ads; }
    HeadlessGameServices& games() { return m_games; }

    // Screen.
    void setScreenSize(int width, int height) { m_screen.setSize(width, height); }
    void setDpi(float dpi) { m_screen.setDpi(dpi); }
    void setOrientation(std::optional<ScreenOrientation> o) { m_screen.setOrientation(o); }
    const std::vector<ScreenOrientation>& requestedOrientations() const { return m_screen.requestedOrientations(); }

    // Input, delivered by the next frame's sample.
    void pressKey(Key key) { m_input.pressKey(key); }
    void pointerDown(Vec2 pixels) { m_input.pointerDown(pixels); }
    void pointerUp(Vec2 pixels) { m_input.pointerUp(pixels); }
    void tap(Vec2 pixels) { m_input.tap(pixels); }
    void movePointer(Vec2 pixels) { m_input.movePointer(pixels); }
    void clearPointer() { m_input.clearPointer(); }
    void loseFocus() { m_input.loseFocus(); }
    void gainFocus() { m_input.gainFocus(); }

    // The web view made by the last createWebView (it may have been destroyed
    // since: then null); null before any.
    HeadlessWebView* lastWebView() const;
    int webViewCount() const { return m_webViewCount; }

    // System.
    void setLanguage(std::string language) { m_system.setLanguage(std::move(language)); }
    void setDeviceModel(std::string model) { m_system.setDeviceModel(std::move(model)); }
    void setLocalDateTime(std::string text) { m_system.setLocalDateTime(std::move(text)); }

    // URLs and applications handed to the system.
    const std::vector<std::string>& openedUrls() const { return m_openedUrls; }
    void setOpenUrlResult(bool result) { m_openUrlResult = result; }
    const std::vector<std::string>& launchedApplications() const { return m_launched; }
    // launchApplication answers true for these ids only.
    void installApplication(std::string bundleId) { m_installed.push_back(std::move(bundleId)); }
    int quitCount() const { return m_quitCount; }
    // Every failLaunch, in order.
    const std::vector<LaunchFailure>& launchFailures() const { return m_launchFailures; }
    // The folder given as dataDir, or the temporary one.
    const std::string& dataFolder() const { return m_dataDir; }

    // Files.
    void failReadsOf(std::string path) { m_files.failReadsOf(std::move(path)); }
    void failWritesUnder(std::string prefix) { m_files.failWritesUnder(std::move(prefix)); }

    const HeadlessOptions& options() const { return m_options; }

private:
    void onFrame();
    HeadlessOptions m_options;
    std::string m_dataDir;
    bool m_ownsDataDir = false;
    std::unique_ptr<DataFolderLock> m_lock;
    std::vector<LaunchFailure> m_launchFailures;
    HeadlessScreen m_screen;
    HeadlessSystemInfo m_system;
    HeadlessInput m_input;
    HeadlessAudio m_audio;
    HeadlessFileSystem m_files;
    HeadlessUrlLoader m_urlLoader;
    HeadlessPackageAssets m_package;
    HeadlessAdNetwork m_ads;
    NoAdNetwork m_noAds;
    HeadlessGameServices m_games;
    std::unique_ptr<Prefs> m_prefs;
    // Watches the last web view without owning it: the caller owns the view.
    std::shared_ptr<HeadlessWebView*> m_lastWebView;
    int m_webViewCount = 0;
    std::vector<std::string> m_openedUrls;
    bool m_openUrlResult = true;
    std::vector<std::string> m_launched;
    std::vector<std::string> m_installed;
    int m_quitCount = 0;
};

} // namespace vexa
