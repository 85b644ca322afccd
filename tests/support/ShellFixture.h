#pragma once
// The shell booted on the headless backend with a package of page files in a
// temporary folder: what the shell's tests, the benchmarks and the fuzz
// targets start from. Failures come back as results; the caller decides how
// to fail (a test assertion, an abort).
#include "HeadlessHarness.h"
#include "Result.h"
#include "TempFolder.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vexa {
class Text;
}

namespace vexa::test {

using PackageFiles = std::map<std::string, std::string>;

// One index.html.
const PackageFiles& singlePagePackage();

class ShellFixture {
public:
    explicit ShellFixture(const PackageFiles& files = singlePagePackage(), HeadlessOptions options = {});
    ~ShellFixture();
    ShellFixture(const ShellFixture&) = delete;
    ShellFixture& operator=(const ShellFixture&) = delete;

    // beforeSceneLoad: see ShellApp::boot.
    Result<void> boot(const std::function<void()>& beforeSceneLoad = {});
    // Boots and runs frames until the installed page was loaded into the web view.
    Result<void> bootAndInstall(const std::function<void()>& beforeSceneLoad = {}, int maxFrames = 300);

    // Frames until done() holds; false when it did not within maxFrames.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 300);

    HeadlessPlatform& platform() { return harness->platform(); }
    Engine& engine() { return harness->engine(); }
    HeadlessWebView* webView() { return harness->webView(); }
    const std::string& packageFolder() const { return m_package.path(); }
    std::string dataPath() { return platform().persistentDataPath(); }
    // The origin the installed page posts from; empty before the page was loaded.
    std::string pageOrigin();
    // The loading screen's percentage text, or null.
    Text* progressText();

    // Log lines since the last clearLog.
    const std::vector<std::string>& log() const { return harness->logLines(); }

    std::unique_ptr<HeadlessHarness> harness;

private:
    TempFolder m_package;
};

} // namespace vexa::test
