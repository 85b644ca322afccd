#include "webhost/CWebView.h"

#include "Engine.h"
#include "webhost/communicatorManager.h"
#include "webhost/CPreloader.h"
#include "webhost/WebViewHolder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vexa {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStoreDetailsPage = "https://play.google.com/store/apps/details?id=";

std::string joinPath(const std::string& base, const std::string& relative)
{
    return (fs::path(base) / fs::path(relative)).string();
}

// A listed path must name a file below the root: not absolute, no "..".
bool isPlainRelativePath(const std::string& relative)
{
    if (relative.empty() || relative.find('\0') != std::string::npos)
        return false;
    const fs::path path(relative);
    if (path.has_root_path())
        return false;
    for (const fs::path& part : path)
        if (part == "..")
            return false;
    return true;
}

// Compares canonical paths (links resolved), the folder with a trailing
// separator, so "/data-other" is not inside "/data".
bool staysInside(const std::string& folder, const std::string& path)
{
    std::error_code error;
    const fs::path root = fs::weakly_canonical(fs::path(folder), error);
    if (error)
        return false;
    const fs::path target = fs::weakly_canonical(fs::path(path), error);
    if (error)
        return false;
    std::string prefix = root.string();
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    return target.string().starts_with(prefix);
}

bool isUrl(const std::string& path)
{
    return path.find("://") != std::string::npos;
}

// Creates the destination's folder and writes the bytes; false (logged) on failure.
bool writeInstalled(FileSystem& files, const Log& log, const std::string& destination, const std::string& bytes)
{
    if (auto made = files.createDirectories(fs::path(destination).parent_path().string()); !made) {
        log.line("INSTALL FAILED: " + made.error());
        return false;
    }
    if (auto written = files.writeAll(destination, bytes); !written) {
        log.line("INSTALL FAILED: " + written.error());
        return false;
    }
    return true;
}

} // namespace

std::string CWebView::startUrlOf(std::string_view indexPath)
{
    std::string url = "file://";
    for (char c : indexPath) {
        if (c == ' ')
            url += "%20";
        else
            url += c;
    }
    return url;
}

bool CWebView::isInstallPath(const std::string& root, const std::string& relative)
{
    return isPlainRelativePath(relative) && staysInside(root, joinPath(root, relative));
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

    // 1. The view lives on a node of its own, kept for the life of the process.
    Node* viewNode = engine.createNode("WebView");
    engine.keepAlive(*viewNode);
    std::unique_ptr<WebView> created = platform.createWebView();
    if (!created) {
        log.line("INSTALL FAILED: the platform has no web view");
        co_return;
    }
    s_oWebView = viewNode->addComponent<WebViewHolder>(std::move(created))->webView();

    // 2. The callbacks reach the shell through the shared fields, never through this component.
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
    callbacks.onLoaded = [](const std::string& url) {
        if (Engine* current = Engine::current())
            current->log().line("CallOnLoaded[" + url + "]");
    };
    s_oWebView->init(std::move(callbacks), true, "", true);
    s_oWebView->setMargins(0, 0, 0, 0);
    s_oWebView->setVisible(false);

    // 3. The listing's first entry is the package root itself, not a page file.
    PackageAssets& package = platform.packageAssets();
    if (auto ready = package.initialize(); !ready) {
        log.line("INSTALL FAILED: " + ready.error());
        co_return;
    }
    log.line("FIND ALL FILE");
    std::vector<std::string> fileList = package.listFiles("/", "*.*", true);
    if (!fileList.empty() && fileList.front() == "/")
        fileList.erase(fileList.begin());
    log.line("TOTALELEMENTSTOLOAD:" + std::to_string(fileList.size()));

    // 4. The loading screen may be missing from a scene: the install still runs.
    Node* preloaderNode = engine.find("Preloader");
    NodeHandle preloaderHandle = preloaderNode;
    auto preloader = [&engine, preloaderHandle]() -> CPreloader* {
        Node* found = preloaderHandle.resolve(engine);
        return found ? found->getComponent<CPreloader>() : nullptr;
    };
    if (CPreloader* shown = preloader())
        shown->setTotalElements(static_cast<int>(fileList.size()));
    int iCont = 0;

    const std::string packageRoot = package.streamingAssetsPath();
    const std::string dataRoot = platform.persistentDataPath();
    FileSystem& files = platform.files();
    // A package read as plain files is checked too: a link inside it may point anywhere.
    auto mayInstall = [&](const std::string& relative, const std::string& source) {
        return isInstallPath(dataRoot, relative) && (isUrl(source) || isInstallPath(packageRoot, relative));
    };
    // A failed load has no page file in it: nothing is written.
    auto loadFailed = [&log](const UrlLoad& load, const std::string& source) {
        if (load.error().empty())
            return false;
        log.line("INSTALL FAILED: " + source + ": " + load.error());
        return true;
    };

    // 5. Every listed file, progress first.
    for (const std::string& relative : fileList) {
        if (CPreloader* shown = preloader())
            shown->updateProgress(iCont);
        ++iCont;

        const std::string source = joinPath(packageRoot, relative);
        const std::string destination = joinPath(dataRoot, relative);
        if (!mayInstall(relative, source)) {
            log.line("INSTALL REFUSED: " + relative);
            continue;
        }

        std::string bytes;
        if (isUrl(source)) {
            // Named, not a temporary: GCC 12 destroys a temporary awaited operand
            // twice, which releases the load while it is still read.
            const WaitForLoad wait{platform.urlLoader().load(source)};
            co_await wait;
            if (loadFailed(*wait.load, source))
                co_return;
            bytes = wait.load->bytes();
        } else {
            auto read = files.readAll(source);
            if (!read) {
                log.line("INSTALL FAILED: " + read.error());
                co_return;
            }
            bytes = std::move(*read);
        }
        if (!writeInstalled(files, log, destination, bytes))
            co_return;
    }

    // 6. index.html last, always through a load, so the page never starts half installed.
    const std::string indexSource = joinPath(packageRoot, "index.html");
    const std::string indexDestination = joinPath(dataRoot, "index.html");
    if (!mayInstall("index.html", indexSource)) {
        log.line("INSTALL REFUSED: index.html");
        co_return;
    }
    const WaitForLoad indexWait{platform.urlLoader().load(indexSource)};
    co_await indexWait;
    if (loadFailed(*indexWait.load, indexSource))
        co_return;
    if (!writeInstalled(files, log, indexDestination, indexWait.load->bytes()))
        co_return;
    if (CPreloader* shown = preloader())
        shown->updateProgress(iCont);

    // 7.
    if (s_oWebView)
        s_oWebView->loadUrl(startUrlOf(indexDestination));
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
