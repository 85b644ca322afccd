// The layer over the page: it paints the overlay part of the draw list above the web
// view, and of the mouse and touch input that Qt's platform delivers to the window it
// takes what lands on an overlay node (for the shell) and lets the rest through to the
// page.
#include "BoxCollider2D.h"
#include "Camera.h"
#include "QtOverlayLayer.h"
#include "QtTestSupport.h"
#include "SpriteRenderer.h"

#include <QDir>
#include <QImage>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace vexa {
namespace {

// A 320 x 480 screen, 100 pixels a game unit; a 50-pixel square in the overlay layer
// centred at (160, 140) from the top left, over a page that covers the whole window.
class QtOverlayLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_assets.isValid());
        ASSERT_TRUE(test::saveWhiteSprite(QDir(m_assets.path())));
        m_harness = test::harnessOnScreen(320, 480, m_assets.path().toStdString());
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

        ASSERT_TRUE(m_view.show(engine));
        m_harness->frame();
    }

    // Where the input went: to the page, to the shell (the engine's input), or neither.
    struct Reached {
        bool page, shell;
    };
    Reached afterMouseClick(QPoint at)
    {
        const int before = m_view.page->presses;
        m_view.input.sample();
        QTest::mouseClick(m_view.window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        return {m_view.page->presses > before, m_view.input.sample().pointerDown};
    }
    Reached afterTouch(QPoint at)
    {
        static QPointingDevice* finger = QTest::createTouchDevice();
        const int before = m_view.page->presses;
        m_view.input.sample();
        QTest::touchEvent(m_view.window->windowHandle(), finger).press(0, at);
        QTest::touchEvent(m_view.window->windowHandle(), finger).release(0, at);
        return {m_view.page->presses > before, m_view.input.sample().pointerDown};
    }

    QTemporaryDir m_assets;
    std::unique_ptr<HeadlessHarness> m_harness;
    Node* m_button = nullptr;
    test::WindowOverPage m_view;
};

TEST_F(QtOverlayLayerTest, PaintsOverThePage)
{
    m_view.page->setAutoFillBackground(true);
    m_view.page->setPalette(QPalette(Qt::blue));
    const QImage shot = m_view.window->screenshot().convertToFormat(QImage::Format_RGB32);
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
    EXPECT_FALSE(m_view.window->overlay().isVisible());
    const Reached mouse = afterMouseClick({160, 140});
    EXPECT_TRUE(mouse.page);
    EXPECT_FALSE(mouse.shell);
}

TEST_F(QtOverlayLayerTest, WhatShowsOverTheAppStaysOverTheOverlayWhateverChangesAfter)
{
    // As an ad's full-window screen or a native panel: a widget over the whole window.
    auto* above = new QWidget(m_view.window.get());
    above->setAutoFillBackground(true);
    above->setPalette(QPalette(Qt::green));
    above->setGeometry(m_view.window->rect());
    above->show();
    above->raise();
    const auto shownAt = [&](QPoint at) {
        return m_view.window->screenshot().convertToFormat(QImage::Format_RGB32).pixel(at) & 0xffffff;
    };
    EXPECT_EQ(shownAt({160, 140}), 0x00ff00u);

    // The overlay's drawing changes, the page hides and shows again: neither comes over the widget.
    m_button->setLocalPosition({0, -1, 0});
    m_harness->frame();
    ASSERT_TRUE(m_view.window->overlay().isVisible());
    EXPECT_EQ(shownAt({160, 340}), 0x00ff00u) << "the overlay came over the widget";
    m_view.window->setWebViewShown(false);
    m_view.window->setWebViewShown(true);
    EXPECT_EQ(shownAt({160, 340}), 0x00ff00u) << "the page or the overlay came over the widget";

    // Gone, the overlay is over the page again.
    delete above;
    EXPECT_EQ(shownAt({160, 340}), 0xff0000u);
}

} // namespace
} // namespace vexa
