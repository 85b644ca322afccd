#pragma once
// vexa-shell's command line: its options, what each defaults to, the checks of their
// values, and the help that says all of it. Read before anything of Qt or the web
// engine starts, so that a bad command line costs nothing and --verbose is known in time.
#include "QtPlatform.h"
#include "ScriptEvents.h"
#include "WebEngineEnvironment.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace vexa {

struct ShellOptions {
    // The device, the game folder ("" = the demo built in), the data folder (always set) and
    // what the game sets for itself (its manifest, then the options that override it).
    QtPlatformOptions platform;
    WebEngineGpu gpu = WebEngineGpu::Auto;
    std::optional<double> runForSeconds;
    std::vector<ScriptEvent> script;
    QString screenshotFile;
    QString windowTitle; // "" = the window's own, "Vexa Shell"; the game's name unless given
    bool trace = false;
    bool verbose = false;
    bool perfOverlay = false;
    // The game folder watched, changes installed and the page reloaded (also in platform).
    bool watch = false;
    // F12 and the reload keys in a window, remote debugging offscreen (RemoteDebugging.h).
    bool devTools = false;
    int devToolsPort = 0; // remote debugging asked for on this port; 0: none
};

class ShellCommandLine {
public:
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };

    // arguments as in argv, the program's name first. appDataFolder: the folder the
    // per-game data folders go below (QStandardPaths' AppDataLocation in the shell).
    static ShellCommandLine parse(const QStringList& arguments, const QString& appDataFolder);
    static std::string help(const QString& appDataFolder);
    // <appDataFolder>/games/<name>-<8 hex digits of the SHA-256 of the folder's absolute
    // path>, or <appDataFolder>/games/demo for the demo built in (gameDir "").
    static QString defaultDataFolder(const QString& appDataFolder, const QString& gameDir);

    Action action = Action::Run;
    ShellOptions options;     // Run
    std::string refusal;      // Refuse: what is wrong, one line per problem
};

} // namespace vexa
