// vexa-shell: the shell on the Qt desktop backend. It installs the game's page files
// while the loading screen counts, opens the page in a Qt WebEngine view and serves it.
// With no display it runs offscreen. Every log line goes to standard output, written by a
// thread of its own so that a reader that falls behind never stops the shell.
#include "LogLineWriter.h"
#include "OrderlyQuit.h"
#include "QtFrameLoop.h"
#include "QtLog.h"
#include "QtPlatform.h"
#include "QtWindow.h"
#include "QuietWebEngine.h"
#include "RemoteDebugging.h"
#include "ScriptRunner.h"
#include "ShellCommandLine.h"
#include "ShellFiles.h"
#include "SingleInstance.h"
#include "WebEngineEnvironment.h"
#include "app/CPerformanceMeter.h"
#include "shell/ShellApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
// Shown every line written, log and console alike, while a script runs (its wait-log).
std::function<void(std::string_view)> g_lineWatcher;

void watchLine(std::string_view text)
{
    if (g_lineWatcher)
        g_lineWatcher(text);
}

void onSignal(int number)
{
    const char byte = static_cast<char>(number);
    [[maybe_unused]] ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// Written straight to standard output from the handler (a write is all a handler may do):
// the shell's last line when a fatal signal ends it.
void writeSignalLine(const char* text)
{
    std::size_t length = 0;
    while (text[length])
        ++length;
    [[maybe_unused]] ssize_t written = ::write(STDOUT_FILENO, text, length);
}

struct FatalSignal {
    int number;
    const char* line;
};

// Every fatal signal a process may catch. The handler logs it, then the signal takes its
// default course (a core, or the end), so the exit status still says what happened.
constexpr FatalSignal kFatalSignals[] = {
    {SIGQUIT, "FATAL SIGNAL SIGQUIT\n"}, {SIGILL, "FATAL SIGNAL SIGILL\n"},   {SIGTRAP, "FATAL SIGNAL SIGTRAP\n"},
    {SIGABRT, "FATAL SIGNAL SIGABRT\n"}, {SIGBUS, "FATAL SIGNAL SIGBUS\n"},   {SIGFPE, "FATAL SIGNAL SIGFPE\n"},
    {SIGSEGV, "FATAL SIGNAL SIGSEGV\n"}, {SIGSYS, "FATAL SIGNAL SIGSYS\n"},   {SIGXCPU, "FATAL SIGNAL SIGXCPU\n"},
};

void onFatalSignal(int number)
{
    for (const FatalSignal& fatal : kFatalSignals)
        if (fatal.number == number)
            writeSignalLine(fatal.line);
    // SA_RESETHAND put the default action back: raised again, it ends the process.
    ::raise(number);
}

// A file over the size limit (ulimit -f): the write that crossed it fails with EFBIG and
// is reported by whoever made it (a save, the log); the shell goes on.
void onFileSizeLimit(int)
{
    writeSignalLine("SIGNAL SIGXFSZ: a file reached the size limit for files (ulimit -f); its write failed\n");
}

void logFatalSignals()
{
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const FatalSignal& fatal : kFatalSignals)
        sigaction(fatal.number, &action, nullptr);
    action.sa_handler = onFileSizeLimit;
    action.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &action, nullptr);
}

// SIGINT, SIGTERM and SIGHUP (the terminal went) quit as a closed window does, so the
// page's last messages are handled and the engine, the web view and the preferences
// store shut down in order; quit runs on the main thread and is told which signal came.
void quitOnSignals(QObject* context, std::function<void(const char* name)> quit)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [quit = std::move(quit)] {
        char byte = 0;
        [[maybe_unused]] ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        quit(byte == SIGINT ? "SIGINT" : byte == SIGHUP ? "SIGHUP" : "SIGTERM");
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// Exit statuses besides 0, a normal quit.
constexpr int kExitScreenshotFailed = 1;
constexpr int kExitShellFilesMissing = 1;
constexpr int kExitBadCommandLine = 2;
constexpr int kExitInstallFailed = 3;
constexpr int kExitAlreadyRunning = 4;
constexpr int kExitScriptFailed = 5;

// In its turn among the page's console lines, which own standard error while the shell
// runs; straight to it before and after.
void printError(const std::string& message)
{
    vexa::qtConsoleLine("vexa-shell: " + message);
}

// The window's picture as a PNG. What stops it (the system's reason) is logged and shown
// on standard error.
bool writeScreenshot(vexa::QtPlatform& platform, const QString& fileName)
{
    QFile file(fileName);
    QString why;
    if (!file.open(QIODevice::WriteOnly)) {
        why = file.errorString();
    } else if (!platform.window().screenshot().save(&file, "PNG")) {
        why = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("the PNG could not be made");
        file.remove();
    }
    if (why.isEmpty()) {
        vexa::qtLogLine("SCREENSHOT " + fileName.toStdString());
        return true;
    }
    vexa::qtLogLine("SCREENSHOT FAILED " + fileName.toStdString() + ": " + why.toStdString());
    printError("screenshot " + fileName.toStdString() + " not written: " + why.toStdString());
    return false;
}

// The shell from its platform's start to the end of its event loop; the exit status.
int runShell(QApplication& app, vexa::ShellOptions options, const vexa::ShellFiles& files, vexa::LogLineWriter& out)
{
    options.platform.bundledHomePage = files.homePage.toStdString();
    options.platform.audioModule = files.audioModule.toStdString();
    vexa::QtPlatform platform(options.platform);
    // A game with an id is one window: later launches bring this one forward (main).
    vexa::SingleInstance single;
    if (!options.platform.game.id.empty() && platform.ownsDataFolder())
        single.listen(vexa::SingleInstance::socketName(QString::fromStdString(options.platform.dataDir)), [&platform] {
            QWidget& window = platform.window();
            if (window.isMinimized())
                window.showNormal();
            window.raise();
            window.activateWindow();
        });
    if (!options.windowTitle.isEmpty())
        platform.window().setWindowTitle(options.windowTitle);
    vexa::ShellApp shell(platform, files.assetsDir.toStdString(), [&out](std::string_view text) {
        out.line(text);
        watchLine(text);
    });
    platform.attach(shell.engine());
    if (options.perfOverlay)
        vexa::CPerformanceMeter::attach(shell.engine());
    vexa::QtFrameLoop loop(shell.engine());
    // The routine awaiting a load goes on in the frame right after it, not a tick later.
    platform.qtUrlLoader().onLoadDone = [&loop] { loop.frameSoon(); };
    // The loop sleeps while nothing is due: input, the screen and every callback into the
    // shell (page messages, ad answers, the script) wake it.
    platform.onFrameWanted = [&loop] { loop.wake(); };
    vexa::setShellCallListener([&loop] { loop.wake(); });
    loop.start();

    bool screenshotFailed = false;
    auto screenshot = [&](const QString& file) {
        const bool written = writeScreenshot(platform, file);
        screenshotFailed = screenshotFailed || !written;
        return written;
    };
    vexa::OrderlyQuit quit(platform);
    // The picture is taken while the page is still on screen.
    if (!options.screenshotFile.isEmpty())
        quit.onBegin = [&] { screenshot(options.screenshotFile); };
    quitOnSignals(&app, [&quit](const char* name) { quit.request(name); });
    platform.onQuit = [&quit] { quit.request("the shell quits"); };
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &quit, [&quit] { quit.request("window closed"); });

    // The loading screen says why the game cannot start. Offscreen nobody reads it: quit at
    // once (after the frame that drew it), the exit status telling why. In a window the
    // player reads it and closes the window.
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    auto quitAfterFailure = [&] {
        if (offscreen)
            QTimer::singleShot(0, &quit, [&quit] { quit.request("the game cannot start"); });
    };
    platform.onLaunchFailed = [&](vexa::LaunchFailure) { quitAfterFailure(); };
    if (platform.launchFailure())
        quitAfterFailure();

    vexa::ScriptRunner script(platform, shell.engine(), std::move(options.script));
    script.screenshot = [&](const std::string& file) { return screenshot(QString::fromStdString(file)); };
    script.quit = [&quit] { quit.request("script"); };
    // Offscreen nobody closes the window: a script without --run-for (or --watch, which runs
    // until stopped) ends the run with its last event.
    if (offscreen && !options.runForSeconds && !options.watch)
        script.finished = [&quit] { quit.request("the script ended"); };
    g_lineWatcher = [&script](std::string_view text) { script.logged(text); };
    script.start();
    if (options.runForSeconds)
        QTimer::singleShot(static_cast<int>(*options.runForSeconds * 1000), &quit,
                           [&quit] { quit.request("--run-for"); });

    int status = app.exec();
    g_lineWatcher = {};
    loop.stop();
    vexa::setShellCallListener({});
    platform.onFrameWanted = {};
    platform.qtUrlLoader().onLoadDone = {};
    if (const auto failure = platform.launchFailure())
        status = *failure == vexa::LaunchFailure::AlreadyRunning ? kExitAlreadyRunning : kExitInstallFailed;
    else if (status == 0 && screenshotFailed)
        status = kExitScreenshotFailed;
    else if (status == 0 && script.failed())
        status = kExitScriptFailed;
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    logFatalSignals();
    // A page's saves are texts of up to 16 MiB, copied a few times on their way. glibc
    // raises its mmap threshold to the largest block freed, so after the first big save
    // the next ones came from the heap and stayed resident once freed (60 saves of 16 MiB
    // left the shell at 1.47 GB, idle). Fixed, every big block goes back when freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName(QStringLiteral("Vexa"));
    QApplication::setApplicationName(QStringLiteral("vexa-shell"));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    vexa::ShellCommandLine commandLine = vexa::ShellCommandLine::parse(arguments, appData);
    switch (commandLine.action) {
    case vexa::ShellCommandLine::Action::ShowHelp:
        std::fputs(vexa::ShellCommandLine::help(appData).c_str(), stdout);
        return 0;
    case vexa::ShellCommandLine::Action::ShowVersion:
        std::puts("vexa-shell " VEXA_VERSION);
        return 0;
    case vexa::ShellCommandLine::Action::Refuse: {
        std::string_view lines = commandLine.refusal;
        for (std::size_t end; (end = lines.find('\n')) != std::string_view::npos; lines.remove_prefix(end + 1))
            printError(std::string(lines.substr(0, end)));
        printError(std::string(lines));
        return kExitBadCommandLine;
    }
    case vexa::ShellCommandLine::Action::Run:
        break;
    }
    if (!commandLine.options.verbose)
        vexa::keepWebEngineQuiet();
    // A game with an id names its window after it (both the instance and the class of the
    // window's class, which Qt takes from the application's name), as its package's desktop
    // entry says in StartupWMClass, and tells the desktop its entry. The default data folder
    // was taken from the shell's own name above, so it stays where it was.
    if (const std::string& id = commandLine.options.platform.game.id; !id.empty()) {
        qputenv("RESOURCE_NAME", QByteArray::fromStdString(id));
        QApplication::setApplicationName(QString::fromStdString(id));
        QGuiApplication::setDesktopFileName(QString::fromStdString(id));
    }
    // Offscreen there is no F12 to press: --devtools opens the remote port there.
    int devToolsPort = commandLine.options.devToolsPort;
    if (commandLine.options.devTools && devToolsPort == 0 && qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        devToolsPort = vexa::RemoteDebugging::freeLocalPort();
    const vexa::RemoteDebugging remoteDebugging = vexa::RemoteDebugging::prepare(devToolsPort);

    QApplication app(argc, argv);
    if (!commandLine.options.platform.game.id.empty() &&
        vexa::SingleInstance::handOver(
            vexa::SingleInstance::socketName(QString::fromStdString(commandLine.options.platform.dataDir)))) {
        std::puts("vexa-shell: the game is already running: its window came forward");
        return 0;
    }
    vexa::LogLineWriter out(STDOUT_FILENO);
    vexa::setQtLogFallback([&out](std::string_view text) {
        out.line(text);
        watchLine(text);
    });
    // A page may print without end: its console must not stall the shell when nobody reads it.
    vexa::LogLineWriter console(STDERR_FILENO, vexa::LogLineWriter::kDefaultCapacityBytes, "standard error");
    vexa::setQtConsoleSink([&console](std::string_view text) {
        console.line(text);
        watchLine(text);
    });
    // The lines of one pass of the event loop leave together, as it goes to wait; the
    // connection goes before the writers do.
    QObject lineRelease;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &lineRelease,
                     [&out, &console] {
                         out.release();
                         console.release();
                     });
    vexa::QtTrace::setEnabled(commandLine.options.trace);
    if (!remoteDebugging.address.empty())
        vexa::qtLogLine("DEVTOOLS " + remoteDebugging.address +
                        " (remote debugging, this machine only; /json lists the page)");
    else if (remoteDebugging.inheritedRemoved)
        vexa::qtLogLine("DEVTOOLS OFF: the remote debugging asked for by the environment is ignored; "
                        "--devtools-port PORT opens it");
    else if (commandLine.options.devTools && qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        vexa::qtLogLine("DEVTOOLS OFF: no free port on 127.0.0.1 for remote debugging");
    // Read when the first web engine object is made, which is in the platform.
    const vexa::WebEngineGpu gpu = commandLine.options.gpu;
    QByteArray softwareRenderer;
    if (!vexa::prepareWebEngineEnvironment(gpu, &softwareRenderer) && gpu == vexa::WebEngineGpu::Force)
        vexa::qtLogLine("WEBVIEW GPU NOT USED: offscreen there is no display to draw with; pages are drawn in "
                        "software, without WebGL");
    else if (!softwareRenderer.isEmpty())
        vexa::qtLogLine("WEBVIEW GPU NOT USED: the display's GL renderer (" + softwareRenderer.toStdString() +
                        ") draws on the CPU; pages are drawn in software, without WebGL (--gpu force uses it)");

    const QString executableDir = QCoreApplication::applicationDirPath();
    const std::optional<vexa::ShellFiles> shellFiles = vexa::ShellFiles::find(executableDir);
    if (!shellFiles) {
        printError("no assets folder: neither " + vexa::ShellFiles::placesLookedAt(executableDir).toStdString() +
                   " exists");
        return kExitShellFilesMissing;
    }

    // The shell, its engine and its web view log as they go down: the writer outlives them.
    const int status = runShell(app, std::move(commandLine.options), *shellFiles, out);
    vexa::setQtLogFallback({});
    vexa::setQtConsoleSink({});
    // Said on standard error, unless that is as unread as the console lines left in it.
    const bool consoleWritten = console.finish();
    if (!out.finish() && consoleWritten)
        printError(std::to_string(out.unwrittenBytes()) +
                   " bytes of log lines not written: standard output was not read");
    return status;
}
