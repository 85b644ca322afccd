// The view the platform starts early: its empty page never reaches the callbacks, whether
// it has finished before the shell's first load or is cut short by it.
#include "QtInput.h"
#include "QtRenderer.h"
#include "QtScreen.h"
#include "QtWebView.h"
#include "QtWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vexa {
namespace {

constexpr int kWaitMs = 30000;

bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kWaitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(QtWebViewWarmUp, ItsPageIsNeverReportedAndTheShellsPageIs)
{
    // As the engine writes it back: no characters it would escape.
    const std::string page = "data:text/html,%3Cscript%3EvexaShell.postMessage('hello')%3C/script%3E";
    for (const bool warmUpFinishesFirst : {true, false}) {
        QtScreen screen(360, 640, 160);
        QtRenderer renderer;
        QtInput input;
        QtWindow window(screen, renderer, input, false);
        QtWebView view(window, screen);
        bool warmUpDone = false;
        QObject::connect(view.view()->page(), &QWebEnginePage::loadFinished, [&] { warmUpDone = true; });
        view.warmUp();

        std::vector<std::string> events;
        WebViewCallbacks callbacks;
        callbacks.onStarted = [&](const std::string& url) { events.push_back("started " + url); };
        callbacks.onLoaded = [&](const std::string& url) { events.push_back("loaded " + url); };
        callbacks.onError = [&](const std::string& error) { events.push_back("error " + error); };
        callbacks.onHttpError = [&](int status, const std::string& url) {
            events.push_back("http " + std::to_string(status) + " " + url);
        };
        callbacks.onMessage = [&](const std::string& text, const std::string&) { events.push_back("message " + text); };
        view.init(std::move(callbacks), true, "", true);
        if (warmUpFinishesFirst) {
            ASSERT_TRUE(waitUntil([&] { return warmUpDone; })) << "the warm-up page never finished";
            EXPECT_EQ(view.view()->page()->url(), QUrl(QString::fromLatin1(QtWebView::kWarmUpUrl)));
            EXPECT_TRUE(events.empty()) << events.front();
        }

        view.loadUrl(page);
        auto seen = [&](const std::string& event) { return std::count(events.begin(), events.end(), event); };
        ASSERT_TRUE(waitUntil([&] { return seen("loaded " + page) > 0 && seen("message hello") > 0; }))
            << "warm-up finished first: " << warmUpFinishesFirst << "; events: " << ::testing::PrintToString(events);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        // Exactly the shell's load, once each way; nothing of the warm-up.
        std::vector<std::string> sorted = events;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"loaded " + page, "message hello", "started " + page}))
            << "warm-up finished first: " << warmUpFinishesFirst;
    }
}

} // namespace
} // namespace vexa
