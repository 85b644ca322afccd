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

namespace vexa {

namespace {

constexpr const char* kStoreDetailsPage = "https://play.google.com/store/apps/details?id=";

// Steps 5.4-5.5 and 6 after a load: a failed load has no page file in it, so nothing is
// written for it.
Result<void> installLoaded(PageInstaller& installer, const std::string& relative, const UrlLoad& load,
                           const FileStamp& source)
{
    if (!load.error().empty())
        return Error{installer.sourceOf(relative) + ": " + load.error()};
    return installer.install(relative, load.bytes(), source);
}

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

    PageInstaller installer(platform.files(), platform.packageAssets().streamingAssetsPath(),
                            platform.persistentDataPath(), [&log](const std::string& line) { log.line(line); });
    installer.begin(fileList);
    // Judged before any copy, so that an index.html copied with the list is still written last.
    const bool indexWhole = installer.isInstalled("index.html");
    // 5. Every listed file, progress first; only what changed since the last install is copied.
    for (const std::string& relative : fileList) {
        _showProgress(iCont);
        ++iCont;
        Result<void> put = success();
        if (!installer.readsThroughLoads()) {
            if (auto updated = installer.update(relative); !updated)
                put = updated.failure();
        } else if (!installer.mayInstall(relative)) {
            log.line("INSTALL REFUSED: " + relative);
            continue;
        } else {
            // Named, not a temporary: GCC 12 destroys a temporary awaited operand
            // twice, which releases the load while it is still read.
            const WaitForLoad wait{platform.urlLoader().load(installer.sourceOf(relative))};
            co_await wait;
            put = installLoaded(installer, relative, *wait.load, FileStamp{});
        }
        if (!put) {
            installer.finish();
            failInstall(put.failure());
            co_return;
        }
    }

    // 6. index.html last, always through a load, so the page never starts half installed;
    // not at all when the copy there is already the game's.
    if (!indexWhole) {
        if (!installer.mayInstall("index.html")) {
            installer.finish();
            failInstall(Error{"index.html cannot be read from the game's folder"});
            co_return;
        }
        const FileStamp source = installer.sourceStamp("index.html");
        const WaitForLoad indexWait{platform.urlLoader().load(installer.sourceOf("index.html"))};
        co_await indexWait;
        if (auto put = installLoaded(installer, "index.html", *indexWait.load, source); !put) {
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
