#pragma once
// The web host: installs the page's files from the package into the
// persistent data folder while the loading screen counts, then opens the
// installed index.html in the shell's one web view.
#include "Component.h"
#include "Routine.h"
#include "WebView.h"

#include <memory>
#include <string>
#include <string_view>

namespace vexa {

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

    // "file://" + path with every space written as %20, nothing else encoded.
    static std::string startUrlOf(std::string_view indexPath);
    // Whether a listed relative path may be installed under root: not absolute,
    // no "..", and, with links resolved, still below root.
    static bool isInstallPath(const std::string& root, const std::string& relative);

protected:
    void onStart() override;

private:
    Routine _startRoutine();
};

} // namespace vexa
