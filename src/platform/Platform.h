#pragma once
// Everything the shell reaches the world through, bundled by a backend.
// The backend is chosen in exactly one place: the executable (or the test) that builds it.
#include "AdNetwork.h"
#include "Audio.h"
#include "FileSystem.h"
#include "GameServices.h"
#include "Input.h"
#include "PackageAssets.h"
#include "Prefs.h"
#include "Screen.h"
#include "SystemInfo.h"
#include "UrlLoader.h"
#include "WebView.h"

#include <memory>
#include <string>

namespace vexa {

class Platform {
public:
    virtual ~Platform() = default;

    virtual Screen& screen() = 0;
    virtual SystemInfo& system() = 0;
    virtual InputSource& input() = 0;
    virtual AudioDevice& audio() = 0;
    virtual UrlLoader& urlLoader() = 0;
    virtual FileSystem& files() = 0;
    virtual PackageAssets& packageAssets() = 0;
    virtual Prefs& prefs() = 0;
    virtual AdNetwork& adNetwork() = 0;
    virtual GameServices& gameServices() = 0;

    // The one web view of the shell; created on request, owned by the caller.
    virtual std::unique_ptr<WebView> createWebView() = 0;

    // Writable storage: installed page files and the preferences database.
    virtual std::string persistentDataPath() const = 0;

    // Hands a URL to the system (browser, mail client). false when it could not.
    virtual bool openUrl(const std::string& url) = 0;
    // Starts another installed application; false when it is not installed.
    virtual bool launchApplication(const std::string& bundleId) = 0;
    virtual void quit() = 0;
};

} // namespace vexa
