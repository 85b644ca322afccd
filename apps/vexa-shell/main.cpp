// vexa-shell: the shell on the Qt desktop backend. It installs the game's page files
// while the loading screen counts, opens the page in a Qt WebEngine view and serves it.
// With no display it runs offscreen. Every log line goes to standard output, written by a
// thread of its own so that a reader that falls behind never stops the shell.
#include "LogLineWriter.h"
#include "QtFrameLoop.h"
#include "QtLog.h"
#include "QtPlatform.h"
#include "QtWindow.h"
#include "ScriptEvents.h"
#include "ScriptRunner.h"
#include "ShellFiles.h"
#include "WebEngineEnvironment.h"
#include "shell/ShellApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop like a closed window, so the engine, the web
// view and the preferences store shut down in order; quit runs on the main thread.
void quitOnSignals(QObject* context, std::function<void()> quit)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [quit = std::move(quit)] {
        char byte;
        [[maybe_unused]] ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Exit statuses besides 0 (a normal quit) and 2 (a bad command line).
constexpr int kExitInstallFailed = 3;
constexpr int kExitAlreadyRunning = 4;

int usageError(const QString& message)
{
    std::fprintf(stderr, "vexa-shell: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vexa"));
    QApplication::setApplicationName(QStringLiteral("vexa-shell"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs an HTML5 game in the Vexa Shell."));
    parser.addHelpOption();
    const QCommandLineOption gameOption("game", "The game's page files (default: the embedded demo game).", "DIR");
    const QCommandLineOption dataOption("data-dir", "Installed files and the preferences database.", "DIR");
    const QCommandLineOption deviceOption("device", "The screen the shell sees: pixels and DPI, e.g. 1080x1920@420.",
                                          "WxH@DPI");
    const QCommandLineOption runForOption("run-for", "Quit after that many seconds.", "SECONDS");
    const QCommandLineOption scriptOption("script", "Timed native events (tap, back, focus, resize, screenshot).",
                                          "FILE");
    const QCommandLineOption screenshotOption("screenshot", "A PNG of the window at exit.", "FILE");
    const QCommandLineOption titleOption("window-title", "The window's title (default: Vexa Shell).", "NAME");
    const QCommandLineOption traceOption("trace", "Also print every evaluated statement and every margin and "
                                                  "visibility change of the web view, on lines starting \"TRACE \".");
    const QCommandLineOption gpuOption("gpu", "How pages are drawn (default auto): auto (the GPU where Chromium "
                                              "trusts the driver), off (software), force (also a blocklisted driver). "
                                              "WebGL needs the GPU and so a display: offscreen, pages are always "
                                              "drawn in software.",
                                       "auto|off|force", "auto");
    parser.addOptions({gameOption, dataOption, deviceOption, runForOption, scriptOption, screenshotOption, titleOption,
                       traceOption, gpuOption});
    parser.process(app);

    // Read when the first web engine object is made, which is in the platform below.
    const auto gpu = vexa::webEngineGpuNamed(parser.value(gpuOption).toStdString());
    if (!gpu)
        return usageError("--gpu wants auto, off or force");
    if (!vexa::prepareWebEngineEnvironment(*gpu) && *gpu == vexa::WebEngineGpu::Force)
        vexa::qtLogLine("WEBVIEW GPU NOT USED: offscreen there is no display to draw with; pages are drawn in "
                        "software, without WebGL");

    const QString executableDir = QCoreApplication::applicationDirPath();
    const std::optional<vexa::ShellFiles> shellFiles = vexa::ShellFiles::find(executableDir);
    if (!shellFiles) {
        std::fprintf(stderr, "vexa-shell: no assets folder: neither %s exists\n",
                     qPrintable(vexa::ShellFiles::placesLookedAt(executableDir)));
        return 1;
    }

    vexa::QtPlatformOptions options;
    options.bundledHomePage = shellFiles->homePage.toStdString();
    if (parser.isSet(deviceOption)) {
        float dpi = 420;
        if (!vexa::parseDevice(parser.value(deviceOption).toStdString(), options.width, options.height, dpi))
            return usageError("--device wants WIDTHxHEIGHT@DPI, e.g. 1080x1920@420");
        options.dpi = dpi;
    }
    if (parser.isSet(gameOption)) {
        const QString game = QDir(parser.value(gameOption)).absolutePath();
        if (!QDir(game).exists())
            return usageError("--game: no folder " + game);
        options.gameDir = game.toStdString();
    }
    if (parser.isSet(dataOption))
        options.dataDir = parser.value(dataOption).toStdString();
    std::optional<double> runFor;
    if (parser.isSet(runForOption)) {
        bool ok = false;
        runFor = parser.value(runForOption).toDouble(&ok);
        if (!ok || *runFor < 0)
            return usageError("--run-for wants a number of seconds");
    }
    std::vector<vexa::ScriptEvent> events;
    if (parser.isSet(scriptOption)) {
        QFile file(parser.value(scriptOption));
        if (!file.open(QIODevice::ReadOnly))
            return usageError("--script: cannot read " + file.fileName());
        vexa::ScriptParse parsed = vexa::parseScript(file.readAll().toStdString());
        if (!parsed.error.empty())
            return usageError("--script " + file.fileName() + ": " + QString::fromStdString(parsed.error));
        events = std::move(parsed.events);
    }
    const QString screenshotFile = parser.value(screenshotOption);
    vexa::QtTrace::setEnabled(parser.isSet(traceOption));

    vexa::LogLineWriter out(STDOUT_FILENO);
    vexa::setQtLogFallback([&out](std::string_view text) { out.line(text); });

    // The shell, its engine and its web view log as they go down: the writer outlives them.
    int status = 0;
    {
        vexa::QtPlatform platform(options);
        if (parser.isSet(titleOption))
            platform.window().setWindowTitle(parser.value(titleOption));
        vexa::ShellApp shell(platform, shellFiles->assetsDir.toStdString(),
                             [&out](std::string_view text) { out.line(text); });
        platform.attach(shell.engine());
        vexa::QtFrameLoop loop(shell.engine());
        loop.start();

        auto saveScreenshot = [&platform](const QString& file) {
            const bool saved = platform.window().screenshot().save(file, "PNG");
            vexa::qtLogLine((saved ? "SCREENSHOT " : "SCREENSHOT FAILED ") + file.toStdString());
            return saved;
        };
        bool screenshotTaken = false;
        auto quitNow = [&] {
            // The picture is taken while the page is still on screen.
            if (!screenshotFile.isEmpty() && !screenshotTaken) {
                screenshotTaken = true;
                saveScreenshot(screenshotFile);
            }
            QCoreApplication::quit();
        };

        quitOnSignals(&app, quitNow);

        // The loading screen says why the game cannot start. Offscreen nobody reads it: quit at
        // once (after the frame that drew it), the exit status telling why. In a window the
        // player reads it and closes the window.
        const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
        auto quitAfterFailure = [&] {
            if (offscreen)
                QTimer::singleShot(0, &app, quitNow);
        };
        platform.onLaunchFailed = [&](vexa::LaunchFailure) { quitAfterFailure(); };
        if (platform.launchFailure())
            quitAfterFailure();

        vexa::ScriptRunner script(platform, shell.engine(), std::move(events));
        script.screenshot = [&](const std::string& file) { return saveScreenshot(QString::fromStdString(file)); };
        script.quit = quitNow;
        script.start();
        if (runFor)
            QTimer::singleShot(static_cast<int>(*runFor * 1000), &app, quitNow);

        status = app.exec();
        if (!screenshotFile.isEmpty() && !screenshotTaken)
            saveScreenshot(screenshotFile);
        loop.stop();
        if (const auto failure = platform.launchFailure())
            status = *failure == vexa::LaunchFailure::AlreadyRunning ? kExitAlreadyRunning : kExitInstallFailed;
    }
    vexa::setQtLogFallback({});
    if (!out.finish())
        std::fprintf(stderr, "vexa-shell: %zu bytes of log lines not written: standard output was not read\n",
                     out.unwrittenBytes());
    return status;
}
