#include "HeadlessPlatform.h"

#include "Engine.h"
#include "Log.h"
#include "SqlitePrefs.h"
#include "UnavailablePrefs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vexa {

namespace fs = std::filesystem;

namespace {

std::string makeTemporaryFolder()
{
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error)
        base = "/tmp";
    std::string pattern = (base / "vexa-headless-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        VEXA_ERROR("could not create a temporary data folder under " + base.string());
        return {};
    }
    return pattern;
}

} // namespace

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : m_options(std::move(options)),
      m_screen(m_options.width, m_options.height, m_options.dpi),
      m_system(m_options.language, m_options.deviceModel),
      m_urlLoader(m_files, m_options.urlLoadFrames),
      m_package(m_options.packageDir, m_options.streamingAssetsUrl),
      m_lastWebView(std::make_shared<HeadlessWebView*>(nullptr))
{
    if (m_options.dataDir.empty()) {
        m_dataDir = makeTemporaryFolder();
        m_ownsDataDir = !m_dataDir.empty();
    } else {
        m_dataDir = m_options.dataDir;
        std::error_code error;
        fs::create_directories(m_dataDir, error);
    }
    m_lock = std::make_unique<DataFolderLock>(m_dataDir);
    if (!m_options.streamingAssetsUrl.empty())
        m_urlLoader.mapRoot(m_options.streamingAssetsUrl, m_options.packageDir);
    m_input.onSample = [this] { onFrame(); };
}

HeadlessPlatform::~HeadlessPlatform()
{
    m_prefs.reset();
    m_lock.reset();
    if (m_ownsDataDir) {
        std::error_code error;
        fs::remove_all(m_dataDir, error);
    }
}

void HeadlessPlatform::onFrame()
{
    m_urlLoader.advanceFrame();
    m_ads.advanceFrame();
}

Prefs& HeadlessPlatform::prefs()
{
    if (!m_prefs && !ownsDataFolder())
        m_prefs = std::make_unique<UnavailablePrefs>("the data folder is in use by another shell");
    if (!m_prefs) {
        auto opened = SqlitePrefs::open((fs::path(m_dataDir) / "prefs.sqlite").string());
        if (opened && !(*opened)->salvageReport().empty()) {
            if (Engine* engine = Engine::current())
                engine->log().line((*opened)->salvageReport());
        }
        if (opened)
            m_prefs = std::move(*opened);
        else
            m_prefs = std::make_unique<UnavailablePrefs>("preferences store unavailable: " + opened.error());
    }
    return *m_prefs;
}

std::unique_ptr<WebView> HeadlessPlatform::createWebView()
{
    auto view = std::make_unique<HeadlessWebView>();
    view->m_tracker = m_lastWebView;
    *m_lastWebView = view.get();
    ++m_webViewCount;
    return view;
}

HeadlessWebView* HeadlessPlatform::lastWebView() const
{
    return *m_lastWebView;
}

bool HeadlessPlatform::openUrl(const std::string& url)
{
    m_openedUrls.push_back(url);
    return m_openUrlResult;
}

bool HeadlessPlatform::launchApplication(const std::string& bundleId)
{
    m_launched.push_back(bundleId);
    return std::find(m_installed.begin(), m_installed.end(), bundleId) != m_installed.end();
}

} // namespace vexa
