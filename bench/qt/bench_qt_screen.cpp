// The Qt screen's orientation request as a page's "game_init" makes it: the device
// screen, the window fitted to it and a web view inside, offscreen. Asking again for
// the orientation the screen is in must cost next to nothing; a request that turns
// the screen is measured beside it, for what a turn costs the window and the page.
#include "QtInput.h"
#include "QtRenderer.h"
#include "QtScreen.h"
#include "QtWindow.h"
#include "WebEngineEnvironment.h"

#include <QApplication>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vexa;

// One window for the whole run, wired as the platform wires it.
struct ScreenAndWindow {
    QtScreen screen{1080, 1920, 420};
    QtRenderer renderer;
    QtInput input;
    std::unique_ptr<QtWindow> window;
    QWebEngineView* view = nullptr;

    ScreenAndWindow()
    {
        window = std::make_unique<QtWindow>(screen, renderer, input, false);
        view = new QWebEngineView(window.get());
        window->setWebView(view);
        window->setWebViewShown(true);
        screen.onChanged = [this] { window->fitToScreen(); };
        window->show();
        view->setHtml(QStringLiteral("<html><body>page</body></html>"));
        QApplication::processEvents();
    }
};

ScreenAndWindow& shared()
{
    static ScreenAndWindow instance;
    return instance;
}

// Each request is followed by the events it posted, as the frame loop would run them.
void BM_RequestTheOrientationTheScreenIsIn(benchmark::State& state)
{
    ScreenAndWindow& s = shared();
    s.screen.requestOrientation(ScreenOrientation::LandscapeLeft);
    QApplication::processEvents();
    for (auto _ : state) {
        s.screen.requestOrientation(ScreenOrientation::LandscapeLeft);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RequestTheOrientationTheScreenIsIn);

void BM_RequestAutoRotation(benchmark::State& state)
{
    ScreenAndWindow& s = shared();
    for (auto _ : state) {
        s.screen.requestOrientation(ScreenOrientation::AutoRotation);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RequestAutoRotation);

void BM_RequestThatTurnsTheScreen(benchmark::State& state)
{
    ScreenAndWindow& s = shared();
    bool portrait = s.screen.height() >= s.screen.width();
    for (auto _ : state) {
        portrait = !portrait;
        s.screen.requestOrientation(portrait ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RequestThatTurnsTheScreen);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareWebEngineEnvironment(WebEngineGpu::Off);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
