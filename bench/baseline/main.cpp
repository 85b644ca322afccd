// The bare baseline of the round-trip measurement: one QWebEngineView with the same page
// channel as the shell (same scripts, same worlds) and nothing else. It answers each
// "get_save_data" with a fixed save-data call carrying the message's callback and the first
// "game_init" with the preloader's start (so that a game's page gets to its "game_ready"),
// prints every other message and the moment the first one arrived; no engine, no bridge, no
// store.
#include "PageChannelScripts.h"
#include "WebEngineEnvironment.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCommandLineParser>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <QElapsedTimer>

#include <cstdio>

namespace {

// Lines leave in one write when the event loop is about to wait, as vexa-shell writes its
// log, so that neither program prints inside the round trip it measures.
QByteArray g_pending;

void flushLines()
{
    if (g_pending.isEmpty())
        return;
    std::fwrite(g_pending.constData(), 1, static_cast<std::size_t>(g_pending.size()), stdout);
    std::fflush(stdout);
    g_pending.clear();
}

void printLine(const QString& text)
{
    g_pending += text.toUtf8();
    g_pending += '\n';
}

class BaselineNative : public QObject {
    Q_OBJECT
public:
    BaselineNative(QWebEnginePage* page, bool trace) : m_page(page), m_trace(trace) { m_clock.start(); }

    // The shell's channel offers it; the round trip never posts a text that long.
    Q_INVOKABLE void refuseMessage(double, const QString&) {}

    Q_INVOKABLE void postMessage(const QString& text, const QString& href)
    {
        if (!m_seenFirst) {
            m_seenFirst = true;
            printLine(QStringLiteral("BASELINE first message"));
        }
        if (text.startsWith(QLatin1String("{\"action\":\"get_save_data\""))) {
            const QString reply = QStringLiteral("vexaToGameReceiveSaveData({\"lvl\":3},%1)").arg(callbackOf(text));
            if (m_trace)
                printLine(QStringLiteral("TRACE %1 evaluateJs %2")
                              .arg(static_cast<double>(m_clock.nsecsElapsed()) / 1e9, 0, 'f', 6)
                              .arg(reply));
            m_page->runJavaScript(reply);
            return;
        }
        printLine(QStringLiteral("BASELINE message ") + text);
        // Only the handshake's: a flood of them is measured against the shell unanswered.
        if (!m_preloaderStarted && text.startsWith(QLatin1String("{\"action\":\"game_init\""))) {
            m_preloaderStarted = true;
            m_page->runJavaScript(QStringLiteral("vexaToGameStartPreloader()"));
            return;
        }
        if (text.contains(QLatin1String("ROUNDTRIP")))
            QCoreApplication::quit();
    }

private:
    // The page's callback text back, as the shell gives it: the last "callback" member's
    // string, read without a JSON parse (the pages here write it last, unescaped).
    static QStringView callbackOf(const QString& text)
    {
        static const QLatin1String kMember("\"callback\":\"");
        const qsizetype begin = text.lastIndexOf(kMember);
        if (begin < 0)
            return {};
        const qsizetype from = begin + kMember.size();
        const qsizetype end = text.indexOf(QLatin1Char('"'), from);
        return end < 0 ? QStringView() : QStringView(text).mid(from, end - from);
    }

    QWebEnginePage* m_page;
    bool m_trace;
    bool m_seenFirst = false;
    bool m_preloaderStarted = false;
    QElapsedTimer m_clock;
};

// For comparison only: the plain way, QWebChannel in the page's own world. Any page in
// the view could then call the native object itself and claim any address, which is why
// the shell relays through an isolated world; this shows what that relay costs.
const char* const kMainWorldBootstrap = R"(
(function () {
    var pending = [], native = null;
    window.vexaShell = { postMessage: function (text) {
        text = String(text);
        if (native) native.postMessage(text, location.href); else pending.push(text);
    } };
    new QWebChannel(qt.webChannelTransport, function (channel) {
        native = channel.objects.vexaNative;
        pending.forEach(function (text) { native.postMessage(text, location.href); });
        pending = [];
    });
})();
)";

} // namespace

int main(int argc, char** argv)
{
    vexa::prepareWebEngineEnvironment(vexa::WebEngineGpu::Off);
    QApplication app(argc, argv);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &app,
                     flushLines);

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption pageOption("page", "The page to open.", "FILE");
    QCommandLineOption sizeOption("size", "Window size in pixels.", "WxH", "1080x1920");
    QCommandLineOption zoomOption("zoom", "Zoom factor of the page.", "Z", "2.625");
    QCommandLineOption traceOption("trace", "Print a timed line for every answer, as vexa-shell --trace does.");
    QCommandLineOption tripsOption("trips", "Measured round trips the page makes.", "N", "10000");
    QCommandLineOption mainWorldOption("main-world", "The channel in the page's own world instead of the "
                                                     "shell's isolated relay.");
    parser.addOptions({pageOption, sizeOption, zoomOption, traceOption, tripsOption, mainWorldOption});
    parser.process(app);

    QWebEngineView view;
    QWebEnginePage* page = view.page();
    QWebChannel channel;
    BaselineNative native(page, parser.isSet(traceOption));
    channel.registerObject(QStringLiteral("vexaNative"), &native);
    if (parser.isSet(mainWorldOption)) {
        page->setWebChannel(&channel, QWebEngineScript::MainWorld);
        page->scripts().insert(vexa::documentScript(QStringLiteral("vexa-main-world"),
                                                    vexa::readScriptResource(":/qtwebchannel/qwebchannel.js") +
                                                        QString::fromUtf8(kMainWorldBootstrap),
                                                    QWebEngineScript::MainWorld));
    } else {
        vexa::installPageChannel(page, &channel);
    }

    const QStringList size = parser.value(sizeOption).split('x');
    view.resize(size.value(0).toInt(), size.value(1).toInt());
    view.setZoomFactor(parser.value(zoomOption).toDouble());
    QUrl url = QUrl::fromLocalFile(parser.value(pageOption));
    url.setQuery(QStringLiteral("baseline&trips=") + QString::number(parser.value(tripsOption).toInt()));
    view.load(url);
    view.show();
    const int status = app.exec();
    flushLines();
    return status;
}

#include "main.moc"
