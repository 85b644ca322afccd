/*
 * Turns the shell's arguments into a ShellCommandLine that holds the options to run with, a
 * request for help or the version, or a refusal and its reason. The kOptions table feeds the
 * argument parser, the help text and the check for forgotten values, so the three agree on what
 * exists. parse() works in layers: the defaults, then the game's manifest, which replaces the
 * whole game configuration, then the single options on top. That order must stay, and the game
 * folder must be known before the data folder and the watch option are settled. The first problem
 * found ends the parse with a refusal. Files are read here (the manifest, the script) but none is
 * written, and nothing is printed: the caller acts on the result.
 */
#include "ShellCommandLine.h"

#include "GameManifest.h"

#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include <unistd.h>

namespace vexa {

namespace {

// One row of the option table. Names are spelled without dashes, as QCommandLineOption takes them;
// optionHelp() adds the dashes and missingValue() strips them from what was typed.
struct OptionText {
    QStringList names;
    const char* valueName; // nullptr: a switch
    const char* help;      // lines; the last one names the default where there is one
};

// The rows' order is the order in the help. A new row is accepted and listed at once, but has no
// effect until parse() reads it. parse() looks options up by these names as plain strings, so a
// row renamed here alone compiles and its option then counts as not given.
const OptionText kOptions[] = {
    {{"game"}, "DIR",
     "The game: a folder with index.html at its root. The folder may also be given alone,\n"
     "without --game. Its manifest, vexa.json at that root when there is one, sets the game's\n"
     "name, home page, ads, device and more (see \"Game manifest\" below); the options here\n"
     "override it for one run.\n"
     "Default: the demo game built into vexa-shell."},
    {{"data-dir"}, "DIR",
     "The game's data folder: its installed page files (DIR/page) and its saved games\n"
     "(DIR/prefs.sqlite).\n"
     "Default: a folder of the game's own, see \"Data folder\" below."},
    {{"device"}, "WxH@DPI",
     "The screen the shell sees, in pixels and DPI, e.g. 1080x1920@420; the window is\n"
     "scaled to fit the desktop. At most 16384 pixels a side and 33554432 in all (an 8K\n"
     "screen fits; each picture of the screen is then 128 MiB), DPI from 40 to 800.\n"
     "\"desktop\": the desktop's own screen, shown full screen (offscreen: the default).\n"
     "Default: the manifest's device, else 1080x1920@420 (1920x1080@420 for a landscape game)."},
    {{"run-for"}, "SECONDS",
     "Quit after that many seconds (0 or more, fractions allowed), as a closed window does.\n"
     "Default: run until the window is closed or the shell is stopped (SIGINT, SIGTERM)."},
    {{"script"}, "FILE",
     "Timed events: taps, presses of native buttons by name, the back key, focus, resizes,\n"
     "screenshots, quit, and checks of the page: JavaScript evaluated or expected true, log\n"
     "lines waited for (format below). Offscreen without --run-for the shell quits when the\n"
     "script has run to its end.\n"
     "Default: none."},
    {{"screenshot"}, "FILE",
     "A PNG of the window (scene and web view) when the shell quits.\n"
     "Default: none."},
    {{"window-title"}, "NAME",
     "The window's title.\n"
     "Default: the game's name (the manifest's, else the build's)."},
    {{"gpu"}, "auto|off|force",
     "How pages are drawn: auto (the GPU where Chromium trusts the driver), off (software),\n"
     "force (also a blocklisted driver). WebGL needs the GPU and so a display: offscreen,\n"
     "pages are always drawn in software.\n"
     "Default: auto."},
    {{"trace"}, nullptr,
     "Also print every evaluated statement and every margin and visibility change of the\n"
     "web view, and every change of the native sound's master volume, on lines starting\n"
     "\"TRACE \"."},
    {{"verbose"}, nullptr,
     "Also show the web engine's own messages (Chromium, Qt WebEngine, graphics, fonts) on\n"
     "standard error."},
    {{"perf-overlay"}, nullptr,
     "Draw the performance overlay over the page: the frame rate, the heap in use and\n"
     "counts of what the engine has loaded."},
    {{"ads"}, "none|test",
     "The game's ads: none (no banner room, no ad ever shown, a rewarded video is answered\n"
     "\"not earned\" at once) or test (the simulated ad network below).\n"
     "Default: the manifest's ads.network, else test."},
    {{"no-bridge"}, nullptr,
     "The game's page does not speak the shell's protocol: it is shown as soon as it has\n"
     "loaded, as a plain web game (a page that has sent no game_init by then is shown so too).\n"
     "Default: the manifest's bridge, else the page decides."},
    {{"cross-origin-isolated"}, nullptr,
     "Serve the game's page with the headers that isolate it from other origins, so that\n"
     "crossOriginIsolated is true and SharedArrayBuffer and Atomics.wait in workers work\n"
     "(threaded builds of game engines need them).\n"
     "Default: the manifest's crossOriginIsolated, else off."},
    {{"ads-fill"}, "RATE",
     "The share of ad loads the simulated ad network fills, from 0 (none) to 1 (all). There\n"
     "is no real ad network on the desktop: every ad shown is a test creative that says so.\n"
     "Default: 1."},
    {{"ads-latency-ms"}, "MS",
     "How long the simulated ad network takes to answer a load, in milliseconds (0 or more).\n"
     "Default: 300."},
    {{"ads-seed"}, "N",
     "The seed of the simulated ad network's fill decisions (0 or more): one seed, one run.\n"
     "Default: 1."},
    {{"ads-auto-close-ms"}, "MS",
     "For unattended runs: each ad shown closes by itself that many milliseconds later (0 or\n"
     "more), a rewarded one after granting its reward.\n"
     "Default: ads close by their close button."},
    {{"ads-no-reward"}, nullptr,
     "Rewarded ads close without granting their reward."},
    {{"watch"}, nullptr,
     "For development: after the launch the game folder is looked at four times a second;\n"
     "what changed, was added or was removed is installed again, logged on a line \"WATCH:\n"
     "changed ...; added ...; removed ...\", and the page loaded again. Saves and the\n"
     "page's web storage stay. In a window F5 or Ctrl+R also reloads. Needs --game."},
    {{"devtools"}, nullptr,
     "For development: in a window F12 opens the page's DevTools in a window of their own\n"
     "and F5 or Ctrl+R reloads the page; offscreen the page is open to remote debugging on\n"
     "127.0.0.1 at a free port, logged as \"DEVTOOLS http://127.0.0.1:PORT ...\". Off unless\n"
     "given: a QTWEBENGINE_REMOTE_DEBUGGING in the environment is ignored."},
    {{"devtools-port"}, "PORT",
     "As --devtools, with remote debugging on 127.0.0.1:PORT (1 to 65535), in a window too;\n"
     "http://127.0.0.1:PORT/json lists the page."},
    {{"version"}, nullptr, "Print the version and quit."},
    {{"h", "help"}, nullptr, "Print this help and quit."},
};

// help() passes this text through QString::arg, which puts the app data folder where %1 stands.
// Another numbered placeholder would need an argument of its own there. The texts in kOptions do
// not go through arg.
const char* const kSections =
    R"(Game manifest
  vexa.json at the root of the game's folder: one JSON object, every field optional,
  described by sdk/vexa.schema.json (README.md, "The game manifest"). A manifest that
  is not JSON, or has an unknown field, a value of the wrong type or a bad id or address,
  is refused: the shell names the file, the field and why, writes nothing and exits
  with status 2. It is not installed with the page's files.

Data folder
  Without --data-dir each game has a data folder of its own, so two games never share
  files or saves:
      <app data>/games/<name>-<hash>
  where <name> is the game folder's own name and <hash> the first 8 hex digits of the
  SHA-256 of its absolute path (links resolved); the demo built in uses
  <app data>/games/demo. Here <app data> is %1.

Script (--script FILE)
  One timed event per line: seconds after the start (or after the last wait), the
  event, its arguments. Taps are in device pixels, origin top left. A word starting
  with # begins a comment, on a line of its own or after an event; blank lines are
  skipped. Times must not go backwards.
      # seconds  event         arguments
      0          wait-shown                  # waits until the page is shown
      0.5        marker        540 200       # a red box over the page; waits until drawn
      2.5        tap           540 1700
      3          back
      3          press         but_negate    # see below; waits
      1          focus-lost
      1.5        focus-gained
      2          resize        1920x1080
      3          screenshot    a.png         # the window, scene and web view
      1          tap-css       205 650       # a point of the page, in CSS pixels
      0          eval          game.level    # logged: SCRIPT eval = 3
      0          expect        game.lives > 0
      0          wait-log      ^CONSOLE .*level 2 started 20
      4          quit
  press NODE taps the centre of a native node's collision area. NODE is a name, or
  names joined by /, matched against the end of each active node's path from its root:
  but_negate, general_panel/Audio and MenuConfigPanel/general_panel/Audio all find the
  settings panel's sound toggle while it is the only match. It waits until the node is
  there, the only match, still, on screen and not covered, taps, and waits until the
  tap's release has reached the shell; after 5 s without that it logs
  "SCRIPT press NODE FAILED: " and why, and the script goes on.
  eval JS and expect JS run the rest of the line in the page's global scope and wait for
  its value (a promise's once it settles): eval logs it as JSON, expect passes when it is
  truthy. wait-log REGEX
  [SECONDS] waits for a log or console line matching the regular expression (ECMAScript),
  since the line the last wait-log matched; a last word that is a number is the time
  limit, 10 s without one. An expect that fails, JS that throws, a page that does not
  answer in 10 s or a wait-log out of time logs "SCRIPT ... FAILED: " and why, the script
  goes on, and the shell's exit status is 5.

Quitting
  However the shell quits (the window closed, --run-for over, SIGINT or SIGTERM, a
  script's quit), it first handles the page's messages already posted, so a save the
  page posted just before is stored; it waits for the page at most 2 s.

Output
  Standard output: the shell's log, one line per event, as the shell logs it.
  Standard error: the page's console messages ("CONSOLE <level> <source>:<line>: ..."),
  the shell's failures (a bad command line, a screenshot not written), and with
  --verbose the web engine's own messages.
  The log and the console lines never hold up the shell: lines a reader does not take
  in time are counted and dropped ("LOG: 12 lines lost, ... was not read in time").

Exit status
  0  the shell quit normally
  1  a screenshot asked for (--screenshot, or a script's) could not be written, or
     the shell's own files (its assets folder) are missing
  2  a bad command line, or a bad manifest
  3  the game could not be installed (the loading screen says so)
  4  the game is already running (another shell uses its data folder)
  5  a script's check failed (an expect, an eval, a wait-log)
)";

// Builds the options part of the help from the table, one block per row. The row {"h", "help"}
// becomes "  -h, --help" and below it, indented by six spaces, "Print this help and quit."; the
// row "data-dir" starts with "  --data-dir DIR".
QString optionHelp()
{
    QString text;
    for (const OptionText& option : kOptions) {
        QStringList spelled;
        for (const QString& name : option.names)
            spelled << (name.size() == 1 ? "-" : "--") + name;
        text += "  " + spelled.join(", ");
        // A switch has a null value name, which must not reach the string concatenation.
        if (option.valueName)
            text += QString(" ") + option.valueName;
        text += '\n';
        // Split so that each line of a help text gets the indent, not just the first.
        for (const QString& line : QString(option.help).split('\n'))
            text += "      " + line + '\n';
    }
    return text;
}

// The system's reason a file cannot be written there, or "" when it can be tried.
QString unwritableReason(const QString& file)
{
    // A path relative to the working folder is resolved by QFileInfo.
    const QFileInfo info(file);
    if (info.isDir())
        return QStringLiteral("it is a folder");
    // A file that exists must itself be writable; one that does not is tried through its folder,
    // since creating it needs write permission there. For "out/a.png" with no such file the folder
    // "out" is asked about, and if that is missing too the reason is the system's text for a
    // missing path.
    const QByteArray target = QFile::encodeName(info.exists() ? info.absoluteFilePath() : info.absolutePath());
    // errno is read straight after access(), before another call can change it.
    if (::access(target.constData(), W_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // This holds for the moment of the check only: the file is written when the shell quits, and
    // that can still fail.
    return {};
}

// Makes a fresh object instead of marking the one being filled, so options parsed before the
// problem never reach the caller. Only the action and the reason are set.
ShellCommandLine refuse(std::string why)
{
    ShellCommandLine refused;
    refused.action = ShellCommandLine::Action::Refuse;
    refused.refusal = std::move(why);
    return refused;
}

// A value option followed by another option, as in "--data-dir --trace": the parser would
// take the next option for the value. "--name=--value" still gives such a value.
std::optional<std::string> missingValue(const QStringList& arguments)
{
    // Starts at 1 because the first argument is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // After a lone "--" the parser takes the rest as positional arguments, so nothing there is
        // an option.
        if (argument == QLatin1String("--"))
            break;
        // Skips plain words, and options that carry their value after an equals sign.
        if (!argument.startsWith('-') || argument.contains('='))
            continue;
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        // Looks for options that want a value; a switch may well be followed by another option.
        // For "--data-dir --trace" the name is "data-dir", its row has the value name DIR, and the
        // next argument starts with two dashes, so the line is refused. A single dash is let
        // through: "--run-for -5" reaches parse(), whose message about negative times says more.
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const OptionText& known) {
            return known.valueName && known.names.contains(name);
        });
        // Switches end up here.
        if (option == std::end(kOptions))
            continue;
        // The parser itself refuses a value option written last.
        if (i + 1 < arguments.size() && arguments[i + 1].startsWith(QLatin1String("--")))
            return "Missing value after '" + argument.toStdString() + "': it wants " + option->valueName +
                   ", not the option " + arguments[i + 1].toStdString() + ". See vexa-shell --help.";
    }
    return std::nullopt;
}

} // namespace

// Gives the same folder for the same path on each run, which is how a game finds its saves again.
// gameDir should be absolute, with links resolved and no trailing slash, as parse() passes it; an
// empty one means the built-in demo. Changing how the name or the hash is made would send existing
// games to new, empty folders.
QString ShellCommandLine::defaultDataFolder(const QString& appDataFolder, const QString& gameDir)
{
    const QString games = QDir(appDataFolder).filePath(QStringLiteral("games"));
    if (gameDir.isEmpty())
        return QDir(games).filePath(QStringLiteral("demo"));
    // The last part of the path, there so that a person can recognise the folder. It is empty for
    // the root folder "/", which then gets "game" as its name.
    const QString name = QFileInfo(gameDir).fileName();
    // The hash covers the whole path, so /a/puzzle and /b/puzzle share the name "puzzle" but get
    // different folders. Eight hex digits are the first 32 bits of the digest.
    const QByteArray hash = QCryptographicHash::hash(gameDir.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    return QDir(games).filePath((name.isEmpty() ? QStringLiteral("game") : name) + '-' + QString::fromLatin1(hash));
}

// Needs the app data folder only to show the reader where data goes on this machine; it creates
// nothing.
std::string ShellCommandLine::help(const QString& appDataFolder)
{
    const QString text = "Usage: vexa-shell [options] [GAME_FOLDER]\n"
                         "Runs an HTML5 game in the Vexa Shell: installs the game's page files while the\n"
                         "loading screen counts, opens the page in a web view and serves it.\n\n"
                         "Options\n" +
                         optionHelp() + '\n' + QString::fromUtf8(kSections).arg(appDataFolder);
    return text.toStdString();
}

// Checks run from the general to the particular: the parser's own errors, help and version,
// forgotten values, the game and its manifest, then one option after another. Relative paths count
// from the working folder. A returned result with neither a refusal nor a help or version request
// has passed every check here.
ShellCommandLine ShellCommandLine::parse(const QStringList& arguments, const QString& appDataFolder)
{
    QCommandLineParser parser;
    // A value name is what makes the parser expect a value. The description is left empty because
    // optionHelp() writes the help, not the parser.
    for (const OptionText& option : kOptions)
        parser.addOption(option.valueName ? QCommandLineOption(option.names, {}, option.valueName)
                                          : QCommandLineOption(option.names));
    // Gives an empty string for an option not given, and the last value for one given twice. An
    // empty result therefore does not tell the two apart from an empty value, which is why isSet()
    // is asked first below.
    auto value = [&parser](const char* name) { return parser.value(QString::fromLatin1(name)); };
    auto isSet = [&parser](const char* name) { return parser.isSet(QString::fromLatin1(name)); };

    // parse() reports an error back, where QCommandLineParser's process() would print it and end
    // the program.
    if (!parser.parse(arguments))
        return refuse(parser.errorText().toStdString() + " See vexa-shell --help.");
    ShellCommandLine result;
    // Comes before the checks of values, so "--help" is answered even beside a bad device or a
    // missing game folder. An unknown option is still refused first.
    if (isSet("help")) {
        result.action = Action::ShowHelp;
        return result;
    }
    if (isSet("version")) {
        result.action = Action::ShowVersion;
        return result;
    }
    ShellOptions& options = result.options;
    // Must follow the parser's run, which accepts such a line: in "--data-dir --help" it takes
    // "--help" as the folder, so help does not count as set above and the line is refused here.
    if (auto why = missingValue(arguments))
        return refuse(std::move(*why));

    const QStringList bare = parser.positionalArguments();
    // Asks for the whole list of values, since value() would silently drop all but the last
    // --game.
    const QStringList games = parser.values(QStringLiteral("game"));
    if (games.size() > 1)
        return refuse("two games given (--game " + games.front().toStdString() + " and --game " +
                      games.back().toStdString() + "): give one folder. See vexa-shell --help.");
    // Refuses two bare folders, or a bare one beside --game. The message names the first and the
    // last: for "a b c" it names a and c.
    if (bare.size() > 1 || (bare.size() == 1 && isSet("game")))
        return refuse("two games given (" + (isSet("game") ? "--game " + value("game") : bare[0]).toStdString() +
                      " and " + bare.back().toStdString() + "): give one folder. See vexa-shell --help.");
    // With no folder given gameDir is left alone; when empty it stands for the demo, both for the
    // data folder and for --watch below.
    if (isSet("game") || !bare.isEmpty()) {
        const QString given = bare.isEmpty() ? value("game") : bare[0];
        // An empty value would name the working folder, and install all of it.
        if (given.isEmpty())
            return refuse("--game needs a folder, e.g. --game path/to/game");
        // Resolves a relative folder against the working folder, so the messages can show the
        // absolute path.
        const QFileInfo game(given);
        if (!game.isDir())
            return refuse("the game folder " + game.absoluteFilePath().toStdString() +
                          (game.exists() ? " is a file, not a folder" : " is missing"));
        // The canonical path resolves links and "..", so one game reached by two paths gets one
        // data folder from defaultDataFolder().
        options.platform.gameDir = game.canonicalFilePath().toStdString();
        const QString manifest = QDir(game.canonicalFilePath()).filePath(QString::fromLatin1(GameManifest::kFileName));
        // A manifest is optional, but one that exists must be readable and valid: it is not
        // skipped in favour of the defaults.
        if (QFileInfo::exists(manifest)) {
            QFile file(manifest);
            if (!file.open(QIODevice::ReadOnly))
                return refuse(manifest.toStdString() + ": cannot be read: " + file.errorString().toStdString());
            Result<GameConfig> read = GameManifest::read(file.readAll().toStdString());
            if (!read) {
                // One line per problem, each naming the file.
                std::string lines;
                // The error text holds one problem per line. Two problems give two lines, each
                // starting with the manifest's path, joined by a newline with none at the end.
                for (const QString& problem : QString::fromStdString(read.error()).split('\n'))
                    lines += (lines.empty() ? "" : "\n") + manifest.toStdString() + ": " + problem.toStdString();
                return refuse(lines);
            }
            // Replaces the whole game configuration. An option that changes a part of it (ads,
            // bridge, isolation) has to be applied after this line, or the manifest would undo it.
            options.platform.game = std::move(*read);
        }
    }

    // An empty name is refused, not taken as a wish for the default folder.
    if (isSet("data-dir") && value("data-dir").isEmpty())
        return refuse("--data-dir needs a folder");
    // Relies on gameDir being set above, as the default folder is derived from it. A folder given
    // by hand is passed on as typed; whether it exists is not looked at here.
    options.platform.dataDir =
        (isSet("data-dir") ? value("data-dir")
                           : defaultDataFolder(appDataFolder, QString::fromStdString(options.platform.gameDir)))
            .toStdString();

    // "desktop" is tested before the size is parsed, as it is not a WxH@DPI value. Width, height
    // and DPI then stay as they were.
    if (isSet("device") && value("device") == QLatin1String("desktop")) {
        options.platform.desktopScreen = true;
    } else if (isSet("device")) {
        // Starts from the configured screen's DPI and is copied into the options only once
        // parseDevice() accepts the value. Width and height are passed directly; after a failure
        // they are dropped together with the result.
        float dpi = options.platform.game.screen().dpi;
        if (!parseDevice(value("device").toStdString(), options.platform.width, options.platform.height, dpi))
            return refuse("--device wants WIDTHxHEIGHT@DPI, e.g. 1080x1920@420, " + screenSizeLimits() +
                          ", DPI from " + std::to_string(static_cast<int>(kMinDpi)) + " to " +
                          std::to_string(static_cast<int>(kMaxDpi)));
        options.platform.dpi = dpi;
    }

    if (isSet("run-for")) {
        bool ok = false;
        const double seconds = value("run-for").toDouble(&ok);
        if (!ok || !std::isfinite(seconds))
            return refuse("--run-for wants a number of seconds, e.g. --run-for 8 (got \"" +
                          value("run-for").toStdString() + "\")");
        if (seconds < 0)
            return refuse("--run-for: the time must not be negative (got " + value("run-for").toStdString() + ")");
        // The timer counts milliseconds in an int.
        if (seconds > INT_MAX / 1000)
            return refuse("--run-for: at most " + std::to_string(INT_MAX / 1000) + " seconds");
        options.runForSeconds = seconds;
    }

    // The script is read and parsed before the shell starts, so a mistake on its last line is
    // reported at once and not in the middle of a run.
    if (isSet("script")) {
        QFile file(value("script"));
        if (!file.open(QIODevice::ReadOnly))
            return refuse("--script: cannot read " + file.fileName().toStdString() + ": " +
                          file.errorString().toStdString());
        ScriptParse script = parseScript(file.readAll().toStdString());
        if (!script.error.empty())
            return refuse("--script " + file.fileName().toStdString() + ": " + script.error);
        options.script = std::move(script.events);
    }

    // Checked at the start, although the picture is taken at the end: a long run should not finish
    // only to find that its file cannot be written.
    if (isSet("screenshot")) {
        options.screenshotFile = value("screenshot");
        if (options.screenshotFile.isEmpty())
            return refuse("--screenshot needs a file name");
        if (const QString why = unwritableReason(options.screenshotFile); !why.isEmpty())
            return refuse("--screenshot: cannot write " + QFileInfo(options.screenshotFile).absoluteFilePath().toStdString() +
                          ": " + why.toStdString());
    }

    if (isSet("gpu")) {
        const auto gpu = webEngineGpuNamed(value("gpu").toStdString());
        if (!gpu)
            return refuse("--gpu wants auto, off or force");
        // Without the option the value in options stays at its default.
        options.gpu = *gpu;
    }
    // Overrides the manifest's network for this run; without the option the manifest's choice
    // stands.
    if (isSet("ads")) {
        if (value("ads") == QLatin1String("none"))
            options.platform.game.ads.network = AdsNetworkKind::None;
        else if (value("ads") == QLatin1String("test"))
            options.platform.game.ads.network = AdsNetworkKind::Test;
        else
            return refuse("--ads wants none or test (got \"" + value("ads").toStdString() + "\")");
    }
    // A reference into the configuration the manifest may have filled, so an option overwrites its
    // one field and the others keep their values. The fields are checked even when the network is
    // none.
    SimulatedAdsConfig& ads = options.platform.game.ads.test;
    if (isSet("ads-fill")) {
        bool ok = false;
        ads.fillRate = value("ads-fill").toDouble(&ok);
        // Written as a negated "inside the range" so that NaN is refused: both comparisons are
        // false for it, and the negation makes that a refusal. Testing for below 0 or above 1
        // would let it through.
        if (!ok || !(ads.fillRate >= 0 && ads.fillRate <= 1))
            return refuse("--ads-fill wants a rate from 0 to 1, e.g. --ads-fill 0.5 (got \"" +
                          value("ads-fill").toStdString() + "\")");
    }
    // Milliseconds, counted by Qt's timers in an int.
    const std::pair<const char*, int*> millisecondOptions[] = {{"ads-latency-ms", &ads.latencyMs},
                                                                {"ads-auto-close-ms", &ads.autoCloseMs}};
    // Both options follow one rule: a whole number from 0 up that fits an int. "1.5" and
    // "3000000000" fail in toInt(), "-1" fails the sign test.
    for (const auto& [name, into] : millisecondOptions) {
        if (!isSet(name))
            continue;
        bool ok = false;
        *into = value(name).toInt(&ok);
        if (!ok || *into < 0)
            return refuse(std::string("--") + name + " wants milliseconds, 0 or more (got \"" +
                          value(name).toStdString() + "\")");
    }
    if (isSet("ads-seed")) {
        bool ok = false;
        // toUInt() refuses a minus sign, a fraction and anything above 32 bits, so no range test
        // is needed.
        ads.seed = value("ads-seed").toUInt(&ok);
        if (!ok)
            return refuse("--ads-seed wants a whole number from 0 to 4294967295 (got \"" +
                          value("ads-seed").toStdString() + "\")");
    }
    if (isSet("devtools-port")) {
        bool ok = false;
        options.devToolsPort = value("devtools-port").toInt(&ok);
        // Port 0 is refused because a devToolsPort of 0 means "no port given" in the line that
        // sets devTools.
        if (!ok || options.devToolsPort < 1 || options.devToolsPort > 65535)
            return refuse("--devtools-port wants a port from 1 to 65535 (got \"" + value("devtools-port").toStdString() +
                          "\")");
    }
    // A port implies the tools: "--devtools-port 9222" turns them on without --devtools.
    options.devTools = isSet("devtools") || options.devToolsPort != 0;
    options.watch = isSet("watch");
    // Can be tested only now that the game folder is settled, whether it came from --game or as a
    // bare argument.
    if (options.watch && options.platform.gameDir.empty())
        return refuse("--watch needs a game folder (--game DIR): the demo built in has none to watch");
    options.platform.watchGameFolder = options.watch;
    // Reloading comes with either option, DevTools only with its own: --watch alone gives devTools
    // false and reload true.
    options.platform.developerKeys = {.devTools = options.devTools, .reload = options.devTools || options.watch};
    // Assigned on each run, unlike the ads fields above: without the switch the reward is granted.
    ads.grantReward = !isSet("ads-no-reward");
    // This switch can only turn the bridge off, and the next one can only turn isolation on.
    // Leaving them out keeps what the configuration says.
    if (isSet("no-bridge"))
        options.platform.game.bridge = false;
    if (isSet("cross-origin-isolated"))
        options.platform.game.crossOriginIsolated = true;
    // As a manifest's name: a window without a title is nobody's to find in a task bar.
    if (isSet("window-title") && value("window-title").trimmed().isEmpty())
        return refuse("--window-title needs a name, e.g. --window-title \"My Game\"");
    // Read after the manifest, so that its name becomes the title when none is given. A title
    // given by hand keeps its surrounding spaces; trimming serves only the test for an empty one.
    options.windowTitle = isSet("window-title") ? value("window-title") : QString::fromStdString(options.platform.game.name);
    options.trace = isSet("trace");
    options.verbose = isSet("verbose");
    options.perfOverlay = isSet("perf-overlay");
    // The action is still the one the object was constructed with, as help, version and refusals
    // have returned earlier.
    return result;
}

} // namespace vexa
