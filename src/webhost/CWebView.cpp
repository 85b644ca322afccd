#include "webhost/CWebView.h"

#include "Engine.h"
#include "app/CLang.h"
#include "app/CMain.h"
#include "app/settings.h"
#include "webhost/CPreloader.h"
#include "webhost/PageInstaller.h"
#include "webhost/PageWatch.h"
#include "webhost/WebViewHolder.h"
#include "webhost/communicatorManager.h"

#include <cerrno>
#include <cstdio>
#include <deque>
#include <optional>

namespace vexa {

namespace {

constexpr const char* kStoreDetailsPage = "https://play.google.com/store/apps/details?id=";

// Steps 5.4-5.5 and 6 after a load: a failed load has no page file in it, so nothing is
// written for it.
// A load started for a file, with its source's stamp taken before it began.
struct StartedLoad {
    std::shared_ptr<UrlLoad> load;
    FileStamp source;
};

Result<void> installLoaded(PageInstaller& installer, const std::string& relative, const StartedLoad& started)
{
    if (!started.load->error().empty())
        return Error{installer.sourceOf(relative) + ": " + started.load->error()};
    return installer.install(relative, started.load->bytes(), started.source);
}

// The loads of a package read through loads, started a few files ahead of the one being
// installed, so that small files arrive together instead of one per frame; taken in the
// order they were asked for.
class LoadsAhead {
public:
    static constexpr std::size_t kAhead = 16;

    LoadsAhead(UrlLoader& loader, PageInstaller& installer, std::vector<std::string> relatives)
        : m_loader(loader), m_installer(installer), m_relatives(std::move(relatives))
    {
        topUp();
    }

    // Whether relative is the path whose load comes next: the others need none.
    bool isNext(const std::string& relative) const
    {
        return m_taken < m_relatives.size() && m_relatives[m_taken] == relative;
    }

    // The load of the next path in order.
    StartedLoad next()
    {
        StartedLoad started = std::move(m_started.front());
        m_started.pop_front();
        ++m_taken;
        topUp();
        return started;
    }

private:
    void topUp()
    {
        while (m_started.size() < kAhead && m_taken + m_started.size() < m_relatives.size()) {
            const std::string& relative = m_relatives[m_taken + m_started.size()];
            FileStamp source = m_installer.sourceStamp(relative);
            m_started.push_back({m_loader.load(m_installer.sourceOf(relative)), source});
        }
    }

    UrlLoader& m_loader;
    PageInstaller& m_installer;
    std::vector<std::string> m_relatives;
    std::deque<StartedLoad> m_started;
    std::size_t m_taken = 0;
};

// Files installed without a pause, until these bounds are passed: then a frame, so that the
// loading screen shows the progress of a long install.
constexpr std::size_t kSliceBytes = 1 << 20;
constexpr int kSliceFiles = 64;

// What the player can be told about a failed install, after "could not be installed"; ""
// when the failure says nothing a player could act on.
const std::string& reasonOf(const Error& failure)
{
    static const std::string none;
    switch (failure.code) {
    case 0:
        return none;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CLang::TEXT_INSTALL_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
        return CLang::TEXT_INSTALL_DENIED;
    case ENOENT:
        return CLang::TEXT_INSTALL_FILE_MISSING;
    default:
        return CLang::TEXT_INSTALL_FILE_ERROR;
    }
}

} // namespace

std::string CWebView::startUrlOf(std::string_view indexPath)
{
    // Every byte but the unreserved ones and the separators is escaped: a folder named with
    // '#', '?' or '%' would otherwise end the path early or read as an escape.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : indexPath) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          std::string_view("/-._~").find(c) != std::string_view::npos;
        if (kept) {
            url += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        url += '%';
        url += kHex[byte >> 4];
        url += kHex[byte & 0xF];
    }
    return url;
}

void CWebView::onStart()
{
    engine().routines().start(node(), _startRoutine());
}

Routine CWebView::_startRoutine()
{
    Engine& engine = this->engine();
    Platform& platform = engine.platform();
    const Log& log = engine.log();
    auto failInstall = [this](const Error& why) {
        _failLaunch(LaunchFailure::InstallFailed, "INSTALL FAILED: " + why.message, reasonOf(why));
    };

    // Another shell holds the data folder: nothing is made, read or written, not even the view.
    if (!platform.ownsDataFolder()) {
        _failLaunch(LaunchFailure::AlreadyRunning, "GAME ALREADY RUNNING: another shell uses its data folder");
        co_return;
    }

    // 1 and 2.
    if (auto made = _createWebView(); !made) {
        failInstall(made.failure());
        co_return;
    }

    // 3.
    auto listed = _listFiles();
    if (!listed) {
        failInstall(listed.failure());
        co_return;
    }
    const std::vector<std::string> fileList = std::move(*listed);

    // 4.
    _setUpPreloader(static_cast<int>(fileList.size()));
    int iCont = 0;

    PackageAssets& package = platform.packageAssets();
    PageInstaller installer(
        platform.files(), package.streamingAssetsPath(), platform.persistentDataPath(),
        [&log](const std::string& line) { log.line(line); },
        [&package](const std::string& relative) { return package.stampOf(relative); });
    installer.begin(fileList);
    const bool throughLoads = installer.readsThroughLoads();
    if (!installer.isInstalled("index.html") && !installer.mayInstall("index.html")) {
        installer.finish();
        failInstall(Error{"index.html cannot be read from the game's folder"});
        co_return;
    }
    // A package read through loads: every file it installs that changed, index.html last.
    std::vector<std::string> loaded;
    if (throughLoads) {
        for (const std::string& relative : fileList)
            if (relative != "index.html" && installer.mayInstall(relative) && !installer.isInstalled(relative))
                loaded.push_back(relative);
        if (!installer.isInstalled("index.html"))
            loaded.push_back("index.html");
    }
    LoadsAhead loads(platform.urlLoader(), installer, std::move(loaded));
    std::size_t sliceBytes = 0;
    int sliceFiles = 0;
    // Either way the file's bytes are in place, or why not.
    auto putNext = [&](const std::string& relative, const StartedLoad* started) -> Result<void> {
        if (started) {
            sliceBytes += started->load->bytes().size();
            return installLoaded(installer, relative, *started);
        }
        if (auto updated = installer.update(relative); !updated)
            return updated.failure();
        return success();
    };

    // 5. Every listed file, progress first; only what changed since the last install is
    // copied. index.html counts here but goes in once, last (6).
    for (const std::string& relative : fileList) {
        _showProgress(iCont);
        ++iCont;
        if (relative == "index.html")
            continue;
        if (throughLoads && !installer.mayInstall(relative)) {
            log.line("INSTALL REFUSED: " + relative);
            continue;
        }
        if (throughLoads && !loads.isNext(relative))
            continue; // the copy there is already the game's
        const std::optional<StartedLoad> started = throughLoads ? std::optional(loads.next()) : std::nullopt;
        if (started && !started->load->isDone()) {
            // Named, not a temporary: GCC 12 destroys a temporary awaited operand
            // twice, which releases the load while it is still read.
            const WaitForLoad wait{started->load};
            co_await wait;
            sliceBytes = 0;
            sliceFiles = 0;
        }
        if (auto put = putNext(relative, started ? &*started : nullptr); !put) {
            installer.finish();
            failInstall(put.failure());
            co_return;
        }
        if (started && (++sliceFiles >= kSliceFiles || sliceBytes >= kSliceBytes)) {
            const WaitForNextFrame shown;
            co_await shown;
            sliceBytes = 0;
            sliceFiles = 0;
        }
    }

    // 6. index.html last, so the page never starts half installed; not at all when the copy
    // there is already the game's.
    if (throughLoads ? loads.isNext("index.html") : !installer.isInstalled("index.html")) {
        const std::optional<StartedLoad> started = throughLoads ? std::optional(loads.next()) : std::nullopt;
        if (started && !started->load->isDone()) {
            const WaitForLoad wait{started->load};
            co_await wait;
        }
        if (auto put = putNext("index.html", started ? &*started : nullptr); !put) {
            installer.finish();
            failInstall(put.failure());
            co_return;
        }
    }
    installer.finish();
    log.line("INSTALLED: " + std::to_string(installer.copiedCount()) + " copied, " +
             std::to_string(installer.removedCount()) + " removed");
    _showProgress(iCont);

    // 7.
    const std::string startUrl = startUrlOf(installer.destinationOf("index.html"));
    if (s_oWebView)
        s_oWebView->loadUrl(startUrl);

    // 8. For development: every change to the game's folder installed and the page loaded again.
    if (!platform.watchesGameFolder() || installer.readsThroughLoads())
        co_return;
    log.line("WATCH: " + platform.packageAssets().streamingAssetsPath() + " is watched");
    PageWatch watch(platform, log, fileList);
    for (;;) {
        const WaitForSeconds pause{PageWatch::kLookSeconds};
        co_await pause;
        if (watch.look() && s_oWebView)
            s_oWebView->loadUrl(startUrl);
    }
}

Result<void> CWebView::_createWebView()
{
    Engine& engine = this->engine();
    // The view lives on a node of its own, kept for the life of the process.
    Node* viewNode = engine.createNode("WebView");
    engine.keepAlive(*viewNode);
    std::unique_ptr<WebView> created = engine.platform().createWebView();
    if (!created)
        return Error{"the platform has no web view"};
    s_oWebView = viewNode->addComponent<WebViewHolder>(std::move(created))->webView();

    // The callbacks reach the shell through the shared fields, never through this component.
    WebViewCallbacks callbacks;
    callbacks.onMessage = [](const std::string& text, const std::string& origin) {
        Engine* current = Engine::current();
        if (!current)
            return;
        current->log().line("CallFromJS[" + text + "]");
        communicatorManager::manageMessage(text, origin);
    };
    callbacks.onError = [](const std::string& error) {
        if (Engine* current = Engine::current())
            current->log().line("CallOnError[" + error + "]");
    };
    // A handle taken now: the loading screen is inactive, so not found by name, once the page shows.
    callbacks.onRendererGaveUp = [preloader = NodeHandle(engine.find("Preloader"))] {
        if (Engine* current = Engine::current())
            _onRendererGaveUp(*current, preloader.resolve(*current));
    };
    callbacks.onWindowRequested = [](const std::string& url) { communicatorManager::openPageWindow(url); };
    callbacks.onLoaded = [firstLoad = true](const std::string& url) mutable {
        Engine* current = Engine::current();
        if (!current)
            return;
        current->log().line("CallOnLoaded[" + url + "]");
        if (firstLoad) {
            firstLoad = false;
            _onFirstLoad(*current);
        }
    };
    s_oWebView->init(std::move(callbacks), true, "", true);
    s_oWebView->setMargins(0, 0, 0, 0);
    s_oWebView->setVisible(false);
    return success();
}

void CWebView::revealPage(Engine& engine)
{
    if (s_oWebView)
        s_oWebView->setVisible(true);
    if (Node* preloader = engine.find("Preloader"))
        preloader->setActive(false);
}

void CWebView::_onFirstLoad(Engine& engine)
{
    const bool bridge = engine.platform().game().bridge;
    // game_init puts the shell in the game state; game_ready will reveal the page.
    if (bridge && CMain::s_oMain && CMain::s_oMain->getState() == settings::STATE_GAME)
        return;
    engine.log().line(bridge ? "NO BRIDGE: the page sent no game_init by the time it loaded; it runs without the "
                               "bridge, shown at once"
                             : "NO BRIDGE: the game says its page has no bridge; it runs without the "
                               "bridge, shown at once");
    // Only the page: the native buttons stay away until the page asks for them, and the
    // back key, in the menu state, asks whether to leave.
    revealPage(engine);
}

void CWebView::_onRendererGaveUp(Engine& engine, Node* preloaderNode)
{
    CPreloader* preloader = preloaderNode ? preloaderNode->getComponent<CPreloader>() : nullptr;
    if (!preloader) {
        engine.log().line("GAME STOPPED: the page's renderer kept stopping; no loading screen to say so");
        return;
    }
    engine.log().line("GAME STOPPED: the page's renderer kept stopping; the loading screen says \"" +
                      CLang::TEXT_GAME_STOPPED + "\" and offers to try again");
    if (s_oWebView)
        s_oWebView->setVisible(false);
    preloaderNode->setActive(true);
    preloader->offerRetry(CLang::TEXT_GAME_STOPPED, [] {
        Engine* current = Engine::current();
        if (!current)
            return;
        current->log().line("GAME STOPPED: the player tries again");
        if (s_oWebView)
            s_oWebView->restartRenderer();
        revealPage(*current);
    });
}

Result<std::vector<std::string>> CWebView::_listFiles()
{
    const Log& log = engine().log();
    PackageAssets& package = engine().platform().packageAssets();
    if (auto ready = package.initialize(); !ready)
        return Error{ready.error()};
    log.line("FIND ALL FILE");
    std::vector<std::string> fileList = package.listFiles("/", "*.*", true);
    for (const SkippedEntry& skipped : package.skippedEntries())
        log.line("NOT INSTALLED: " + skipped.path + " (" + skipped.reason + ")");
    // The listing's first entry is the package root itself, not a page file.
    if (!fileList.empty() && fileList.front() == "/")
        fileList.erase(fileList.begin());
    log.line("TOTALELEMENTSTOLOAD:" + std::to_string(fileList.size()));
    return fileList;
}

void CWebView::_setUpPreloader(int iTotalElement)
{
    // The loading screen may be missing from a scene: the install still runs.
    _oPreloader = engine().find("Preloader");
    if (CPreloader* preloader = _preloader())
        preloader->setTotalElements(iTotalElement);
}

CPreloader* CWebView::_preloader() const
{
    Node* found = _oPreloader.resolve(engine());
    return found ? found->getComponent<CPreloader>() : nullptr;
}

void CWebView::_showProgress(int iValue) const
{
    if (CPreloader* preloader = _preloader())
        preloader->updateProgress(iValue);
}

void CWebView::_failLaunch(LaunchFailure failure, const std::string& logLine, const std::string& reason)
{
    engine().log().line(logLine);
    // The page is not loaded and the loading screen stays, saying why.
    if (!_oPreloader.resolve(engine()))
        _oPreloader = engine().find("Preloader");
    const std::string& text =
        failure == LaunchFailure::AlreadyRunning ? CLang::TEXT_ALREADY_RUNNING : CLang::TEXT_INSTALL_FAILED;
    if (CPreloader* preloader = _preloader())
        preloader->showFailure(reason.empty() ? text : text + " " + reason);
    engine().platform().failLaunch(failure);
}

Routine CWebView::ShowProgress(std::shared_ptr<UrlLoad> load)
{
    for (;;) {
        Engine* engine = Engine::current();
        if (!engine || !load)
            co_return;
        if (load->isDone()) {
            engine->log().line("Done");
            co_return;
        }
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.1f%%", static_cast<double>(load->progress()) * 100.0);
        engine->log().line(std::string("Downloaded ") + percent);
        const WaitForSeconds pause{0.1f};
        co_await pause;
    }
}

void CWebView::openInstalledGame(const std::string& bundleId)
{
    Platform& platform = engine().platform();
    if (!platform.launchApplication(bundleId))
        platform.openUrl(kStoreDetailsPage + bundleId);
}

} // namespace vexa
