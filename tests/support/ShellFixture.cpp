#include "ShellFixture.h"

#include "Text.h"
#include "UrlOrigin.h"
#include "shell/ShellApp.h"

namespace vexa::test {

const PackageFiles& singlePagePackage()
{
    static const PackageFiles files = {{"index.html", "<html><body>game</body></html>"}};
    return files;
}

ShellFixture::ShellFixture(const PackageFiles& files, HeadlessOptions options)
{
    for (const auto& [relative, bytes] : files)
        m_package.write(relative, bytes);
    if (options.packageDir.empty())
        options.packageDir = m_package.path();
    harness = std::make_unique<HeadlessHarness>(std::move(options));
}

// The engine and the shell go before the package folder they read from.
ShellFixture::~ShellFixture() { harness.reset(); }

Result<void> ShellFixture::boot(const std::function<void()>& beforeSceneLoad)
{
    return ShellApp::boot(harness->engine(), beforeSceneLoad);
}

Result<void> ShellFixture::bootAndInstall(const std::function<void()>& beforeSceneLoad, int maxFrames)
{
    if (auto booted = boot(beforeSceneLoad); !booted)
        return booted;
    if (!runUntil([this] { return webView() && !webView()->loadedUrls().empty(); }, maxFrames))
        return Error{"the install routine never loaded the page"};
    return {};
}

bool ShellFixture::runUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        harness->frame();
    }
    return done();
}

std::string ShellFixture::pageOrigin()
{
    HeadlessWebView* view = webView();
    if (!view || view->loadedUrls().empty())
        return {};
    return originOf(view->loadedUrls().front());
}

Text* ShellFixture::progressText()
{
    Node* preloader = engine().find("Preloader");
    Node* text = preloader ? preloader->findChild("Loading/percentage/Text") : nullptr;
    return text ? text->getComponent<Text>() : nullptr;
}

} // namespace vexa::test
