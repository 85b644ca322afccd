// The layer over the page: it paints the overlay part of the draw list above the web
// view, and of the mouse and touch input that Qt's platform delivers to the window it
// takes what lands on an overlay node (for the shell) and lets the rest through to the
// page.
#include "BoxCollider2D.h"
#include "Camera.h"
#include "HeadlessHarness.h"
#include "QtInput.h"
#include "QtOverlayLayer.h"
#include "QtRenderer.h"
#include "QtScreen.h"
#include "QtWindow.h"
#include "SpriteRenderer.h"

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace vexa {
namespace {

// Stands in for the web view: a widget that counts the presses that reach it.
class PageStandIn : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A 320 x 480 screen, 100 pixels a game unit; a 50-pixel square in the overlay layer
// centred at (160, 140) from the top left, over a page that covers the whole window.
class QtOverlayLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_assets.isValid());
        QDir(m_assets.path()).mkpath("sprites");
        QImage white(50, 50, QImage::Format_ARGB32);
        white.fill(Qt::white);
        ASSERT_TRUE(white.save(m_assets.filePath("sprites/white.png")));

        HeadlessOptions screen;
        screen.width = 320;
        screen.height = 480;
        HarnessOptions options;
        options.assetsRoot = m_assets.path().toStdString();
        m_harness = std::make_unique<HeadlessHarness>(screen, options);
        Engine& engine = m_harness->engine();
        Node* camera = engine.createNode("Camera");
        camera->setLocalPosition({0, 0, -10});
        camera->addComponent<Camera>()->setOrthographicSize(2.4f);
        m_button = engine.createNode("Button");
        m_button->setOverlay(true);
        m_button->setLocalPosition({0, 1, 0});
        auto* sprite = m_button->addComponent<SpriteRenderer>();
        sprite->setSprite(engine.resources().sprite("sprites/white"));
        sprite->setColor(Color{1, 0, 0, 1});
        m_button->addComponent<BoxCollider2D>()->setSize({0.5f, 0.5f});

        m_window = std::make_unique<QtWindow>(m_screen, m_renderer, m_input, false);
        m_renderer.onChanged = [this] { m_window->drawingChanged(); };
        engine.setRenderer(&m_renderer);
        m_page = new PageStandIn;
        m_window->setWebView(m_page);
        m_window->setWebViewShown(true);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_harness->frame();
    }
    void TearDown() override
    {
        m_renderer.onChanged = {};
        m_window->setWebView(nullptr);
        delete m_page;
    }

    // Where the input went: to the page, to the shell (the engine's input), or neither.
    struct Reached {
        bool page, shell;
    };
    Reached afterMouseClick(QPoint at)
    {
        const int before = m_page->presses;
        m_input.sample();
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        return {m_page->presses > before, m_input.sample().pointerDown};
    }
    Reached afterTouch(QPoint at)
    {
        static QPointingDevice* finger = QTest::createTouchDevice();
        const int before = m_page->presses;
        m_input.sample();
        QTest::touchEvent(m_window->windowHandle(), finger).press(0, at);
        QTest::touchEvent(m_window->windowHandle(), finger).release(0, at);
        return {m_page->presses > before, m_input.sample().pointerDown};
    }

    QTemporaryDir m_assets;
    std::unique_ptr<HeadlessHarness> m_harness;
    Node* m_button = nullptr;
    QtScreen m_screen{320, 480, 160};
    QtRenderer m_renderer;
    QtInput m_input;
    std::unique_ptr<QtWindow> m_window;
    PageStandIn* m_page = nullptr;
};

TEST_F(QtOverlayLayerTest, PaintsOverThePage)
{
    m_page->setAutoFillBackground(true);
    m_page->setPalette(QPalette(Qt::blue));
    const QImage shot = m_window->screenshot().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(160, 140) & 0xffffff, 0xff0000u) << "the overlay node over the page";
    EXPECT_EQ(shot.pixel(160, 300) & 0xffffff, 0x0000ffu) << "the page beside it";
}

TEST_F(QtOverlayLayerTest, MouseAndTouchOnAnOverlayNodeReachTheShellAndBesideItThePage)
{
    const struct {
        const char* name;
        QPoint at;
        bool page, shell;
    } cases[] = {
        {"on the node", {160, 140}, false, true},
        {"at its corner", {137, 117}, false, true},
        {"just beside it", {190, 140}, true, false},
        {"far from it", {160, 400}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reached mouse = afterMouseClick(c.at);
        EXPECT_EQ(mouse.page, c.page) << "mouse";
        EXPECT_EQ(mouse.shell, c.shell) << "mouse";
        const Reached touch = afterTouch(c.at);
        EXPECT_EQ(touch.page, c.page) << "touch";
        EXPECT_EQ(touch.shell, c.shell) << "touch";
    }
    // The node goes: everything is the page's again.
    m_button->setActive(false);
    m_harness->frame();
    EXPECT_FALSE(m_window->overlay().isVisible());
    const Reached mouse = afterMouseClick({160, 140});
    EXPECT_TRUE(mouse.page);
    EXPECT_FALSE(mouse.shell);
}

} // namespace
} // namespace vexa
