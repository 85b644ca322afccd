#pragma once
// The web host: installs the page's files from the package into the
// persistent data folder while the loading screen counts, then opens the
// installed index.html in the shell's one web view.
#include "Component.h"
#include "Platform.h"
#include "Result.h"
#include "Routine.h"
#include "WebView.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

class CPreloader;

class CWebView : public Component {
public:
    // Set when the install routine creates the view, never replaced.
    static inline WebView* s_oWebView = nullptr;

    // Logs the progress of one load every 0.1 s until it completes.
    static Routine ShowProgress(std::shared_ptr<UrlLoad> load);
    // Starts another installed application, or opens its page in the store.
    void openInstalledGame(const std::string& bundleId);
    // Page messages reach the bridge through the web view's message callback instead.
    void _manageMessage(const std::string& msg) {}

    // "file://" + the path percent-encoded as UTF-8 bytes: all but letters, digits, "-._~"
    // and the separators "/".
    static std::string startUrlOf(std::string_view indexPath);
    // The page comes on screen in place of the loading screen.
    static void revealPage(Engine& engine);

protected:
    void onStart() override;

private:
    Routine _startRoutine();
    // Steps 1 and 2: the hidden view with its callbacks.
    Result<void> _createWebView();
    // The first load of the page: a page without the bridge, or one that has sent no
    // game_init by now, is a plain web game and is revealed at once.
    static void _onFirstLoad(Engine& engine);
    // The page's renderer kept stopping: the loading screen comes back in place of the page,
    // saying so, and its try-again button restarts the renderer and shows the page again.
    static void _onRendererGaveUp(Engine& engine, Node* preloaderNode);
    // Step 3: the page's files, the package root dropped; what is left out is logged.
    Result<std::vector<std::string>> _listFiles();
    // Step 4: the loading screen counts the listed files.
    void _setUpPreloader(int iTotalElement);
    CPreloader* _preloader() const;
    void _showProgress(int iValue) const;
    // The loading screen says why the game cannot start (with reason, when there is one to
    // tell the player), and the platform is told.
    void _failLaunch(LaunchFailure failure, const std::string& logLine, const std::string& reason = {});

    NodeHandle _oPreloader;
};

} // namespace vexa
