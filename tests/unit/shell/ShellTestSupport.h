#pragma once
// What the shell's tests share: temporary folders, a booted shell on the
// headless backend, and frame loops with a bound.
#include "HeadlessHarness.h"
#include "Text.h"
#include "app/CMain.h"
#include "app/ShellHooks.h"
#include "shell/ShellApp.h"
#include "webhost/CWebView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vexa::test {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexa-shell-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

    void write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path file = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

private:
    std::string m_path;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

using PackageFiles = std::map<std::string, std::string>;

inline const PackageFiles& singlePagePackage()
{
    static const PackageFiles files = {{"index.html", "<html><body>game</body></html>"}};
    return files;
}

// The shell booted on the headless backend with a package of page files.
class BootedShell {
public:
    explicit BootedShell(const PackageFiles& files = singlePagePackage(), HeadlessOptions options = {})
    {
        for (const auto& [relative, bytes] : files)
            m_package.write(relative, bytes);
        if (options.packageDir.empty())
            options.packageDir = m_package.path();
        harness = std::make_unique<HeadlessHarness>(std::move(options));
    }
    ~BootedShell() { ShellHooks::clearAll(); }

    void boot()
    {
        auto booted = ShellApp::boot(harness->engine());
        ASSERT_TRUE(booted.ok()) << booted.error();
    }

    // Frames until done() holds; false when it did not within maxFrames.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 300)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            harness->frame();
        }
        return done();
    }

    // Boots and runs until the installed page was loaded into the web view.
    void bootAndInstall()
    {
        boot();
        ASSERT_TRUE(runUntil([this] { return webView() && !webView()->loadedUrls().empty(); }))
            << "the install routine never loaded the page";
    }

    HeadlessPlatform& platform() { return harness->platform(); }
    Engine& engine() { return harness->engine(); }
    HeadlessWebView* webView() { return harness->webView(); }
    const std::string& packageFolder() const { return m_package.path(); }
    std::string dataPath() { return platform().persistentDataPath(); }

    Text* progressText()
    {
        Node* preloader = engine().find("Preloader");
        Node* text = preloader ? preloader->findChild("Loading/percentage/Text") : nullptr;
        return text ? text->getComponent<Text>() : nullptr;
    }

    // Log lines since the last clearLog.
    const std::vector<std::string>& log() const { return harness->logLines(); }

    std::unique_ptr<HeadlessHarness> harness;

private:
    TempFolder m_package;
};

} // namespace vexa::test
