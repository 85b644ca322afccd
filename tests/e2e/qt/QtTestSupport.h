#pragma once
// Shared by the Qt tests of what the shell draws and takes in its window: a harness on a
// screen of their size, a sprite they can place, and the window over a stand-in page.
#include "Engine.h"
#include "HeadlessHarness.h"
#include "QtInput.h"
#include "QtRenderer.h"
#include "QtScreen.h"
#include "QtWindow.h"

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>

namespace vexa::test {

inline std::unique_ptr<HeadlessHarness> harnessOnScreen(int width, int height,
                                                        std::string assetsRoot = HarnessOptions{}.assetsRoot)
{
    HeadlessOptions screen;
    screen.width = width;
    screen.height = height;
    HarnessOptions options;
    options.assetsRoot = std::move(assetsRoot);
    return std::make_unique<HeadlessHarness>(screen, options);
}

// sprites/white.png in the assets folder: 50 x 50 white pixels, a 50-pixel square at
// 100 pixels a unit.
inline bool saveWhiteSprite(const QDir& assets)
{
    QImage white(50, 50, QImage::Format_ARGB32);
    white.fill(Qt::white);
    return assets.mkpath("sprites") && white.save(assets.filePath("sprites/white.png"));
}

// Stands in for the web view: a widget that counts the presses that reach it.
class PageStandIn : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The shell's window on a 320 x 480 screen, drawing the engine over a stand-in page.
class WindowOverPage {
public:
    ~WindowOverPage()
    {
        // The renderer outlives the window it would tell of changes.
        renderer.onChanged = {};
        if (window)
            window->setWebView(nullptr);
        delete page;
    }

    // False when the window did not show.
    bool show(Engine& engine)
    {
        window = std::make_unique<QtWindow>(screen, renderer, input, false);
        renderer.onChanged = [this] { window->drawingChanged(); };
        engine.setRenderer(&renderer);
        page = new PageStandIn;
        window->setWebView(page);
        window->setWebViewShown(true);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    QtScreen screen{320, 480, 160};
    QtRenderer renderer;
    QtInput input;
    std::unique_ptr<QtWindow> window;
    PageStandIn* page = nullptr;
};

} // namespace vexa::test
