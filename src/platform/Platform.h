#pragma once
// Everything the shell reaches the world through, bundled by a backend.
// The backend is chosen in exactly one place: the executable (or the test) that builds it.
#include "AdNetwork.h"
#include "Audio.h"
#include "FileSystem.h"
#include "GameConfig.h"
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

// Why a launch cannot run its game. The shell says it on the loading screen; the
// executable turns it into its exit status.
enum class LaunchFailure {
    InstallFailed,  // the page's files could not be installed
    AlreadyRunning, // another shell holds the data folder
};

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

    // What the game sets for itself: the build's values, replaced by its manifest's and
    // then by the command line's. Fixed for the run.
    virtual const GameConfig& game() const = 0;

    // The one web view of the shell; created on request, owned by the caller.
    virtual std::unique_ptr<WebView> createWebView() = 0;

    // Writable storage of the installed page files: a folder of its own inside the data
    // folder, so that no page path can name the preferences database beside it.
    virtual std::string persistentDataPath() const = 0;
    // false while another shell holds the data folder, or when its lock file is blocked by
    // something that is not ours to replace (nothing would keep a second shell out);
    // decided once, at construction, without waiting. Nothing in the folder may then be
    // read or written.
    virtual bool ownsDataFolder() const = 0;
    // The shell gave up on its game and shows why; the backend ends the launch its way.
    virtual void failLaunch(LaunchFailure failure) = 0;
    // Address of the home page of games installed with the shell, found from where
    // the shell lies; "" when there is none.
    virtual std::string bundledHomePage() const = 0;
    // For development: whether the game's folder is watched after the launch, every change
    // installed and the page loaded again (PageWatch). Only a game read as plain files can be.
    virtual bool watchesGameFolder() const { return false; }

    // Hands a URL to the system (browser, mail client). false when it could not.
    virtual bool openUrl(const std::string& url) = 0;
    // Starts another installed application; false when it is not installed.
    virtual bool launchApplication(const std::string& bundleId) = 0;
    virtual void quit() = 0;
};

} // namespace vexa
