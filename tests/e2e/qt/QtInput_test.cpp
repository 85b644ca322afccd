// Qt events on the window become the engine's input frame: pointer positions in screen
// pixels with the origin at the bottom left, the back key from anywhere in the window,
// focus changes.
#include "QtInput.h"
#include "QtRenderer.h"
#include "QtScreen.h"
#include "QtWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace vexa {
namespace {

class QtInputTest : public testing::Test {
protected:
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(type, at, m_window.mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(&m_window, &event);
    }
    void key(QObject* target, int code, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(target, &event);
    }

    QtScreen m_screen{200, 400, 160};
    QtRenderer m_renderer;
    QtInput m_input;
    QtWindow m_window{m_screen, m_renderer, m_input, false};
};

TEST_F(QtInputTest, PointerIsInScreenPixelsFromTheBottomLeft)
{
    // Offscreen the window shows the screen at one window pixel per screen pixel.
    ASSERT_DOUBLE_EQ(m_window.scale(), 1.0);
    mouse(QEvent::MouseButtonPress, {10, 30});
    InputFrame frame = m_input.sample();
    EXPECT_TRUE(frame.pointerDown);
    EXPECT_FALSE(frame.pointerUp);
    EXPECT_TRUE(frame.pointerPresent);
    EXPECT_EQ(frame.pointerPosition, (Vec2{10, 370}));

    mouse(QEvent::MouseMove, {50, 390});
    frame = m_input.sample();
    EXPECT_FALSE(frame.pointerDown) << "a press is reported once";
    EXPECT_EQ(frame.pointerPosition, (Vec2{50, 10}));

    mouse(QEvent::MouseButtonRelease, {60, 100});
    frame = m_input.sample();
    EXPECT_TRUE(frame.pointerUp);
    EXPECT_EQ(frame.pointerPosition, (Vec2{60, 300}));

    mouse(QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
    EXPECT_FALSE(m_input.sample().pointerDown) << "only the primary button is the finger";
}

TEST_F(QtInputTest, BackKeyIsTakenFromAnyWidgetOfTheWindowAndRepeatsAreOnePress)
{
    // Stands for the page's view, which takes the keys typed into it; the window deletes it.
    struct KeyTakingView : QWidget {
        using QWidget::QWidget;
        void keyPressEvent(QKeyEvent* event) override { event->accept(); }
    };
    QWidget* other = new KeyTakingView(&m_window);
    QWidget dialog; // a window of its own, as a page's alert() or the DevTools
    // A key reaches the window system's window first, which hands it to its widget.
    m_window.winId();
    dialog.winId();
    const struct {
        QObject* target;
        int code;
        bool autoRepeat;
        std::vector<Key> expected;
    } cases[] = {
        {&m_window, Qt::Key_Escape, false, {Key::Escape}},
        {other, Qt::Key_Escape, false, {Key::Escape}},
        {other, Qt::Key_Back, false, {Key::Escape}},
        {other, Qt::Key_Escape, true, {}},
        {&m_window, Qt::Key_Return, false, {Key::Enter}},
        {&m_window, Qt::Key_Space, false, {Key::Space}},
        {&m_window, Qt::Key_A, false, {Key::Other}},
        // Other keys typed into another widget (the page) are not the shell's.
        {other, Qt::Key_Space, false, {}},
        // A window of its own keeps its keys, the back key too.
        {&dialog, Qt::Key_Escape, false, {}},
        {&dialog, Qt::Key_Back, false, {}},
        {dialog.windowHandle(), Qt::Key_Escape, false, {}},
        {m_window.windowHandle(), Qt::Key_Escape, false, {Key::Escape}},
    };
    for (const auto& c : cases) {
        key(c.target, c.code, c.autoRepeat);
        EXPECT_EQ(m_input.sample().keysDown, c.expected)
            << c.code << (c.target == other ? " in the page" : c.target == &m_window ? "" : " in a window of its own");
    }
}

TEST_F(QtInputTest, FocusChangesArriveInOrderWithoutRepeats)
{
    m_input.focusChanged(false);
    m_input.focusChanged(false);
    m_input.focusChanged(true);
    m_input.focusChanged(false);
    EXPECT_EQ(m_input.sample().focusChanges, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(m_input.sample().focusChanges.empty());
}

} // namespace
} // namespace vexa
