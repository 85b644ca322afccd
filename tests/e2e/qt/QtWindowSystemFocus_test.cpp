// The window system's focus reaches the engine's input as a script's focus events do:
// another client taking the keyboard focus from the shell's window is focus lost, giving
// it back is focus gained. Needs an X server (tests/e2e/on_xvfb.py); the offscreen
// platform has no other client to lose the focus to.
#include "QtInput.h"
#include "QtRenderer.h"
#include "QtScreen.h"
#include "QtWindow.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros (None, Bool) would replace.
#include <X11/Xlib.h>

namespace vexa {
namespace {

// Another X client with a window of its own, moving the keyboard focus as a window
// manager does when the user picks another window.
class OtherClient {
public:
    OtherClient() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 50, 50, 0, 0, 0);
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
    }
    ~OtherClient()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool connected() const { return m_display != nullptr; }
    void takeFocus() { focus(m_window); }
    void giveFocusTo(WId window) { focus(static_cast<Window>(window)); }

private:
    void focus(Window window)
    {
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    Display* m_display;
    Window m_window = 0;
};

TEST(QtWindowSystemFocus, AnotherWindowTakingTheFocusIsFocusLostAndGivingItBackIsFocusGained)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server: run it through tests/e2e/on_xvfb.py";
    QtScreen screen(320, 480, 160);
    QtRenderer renderer;
    QtInput input;
    QtWindow window(screen, renderer, input, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    OtherClient other;
    ASSERT_TRUE(other.connected());

    // Without a window manager nothing activates a new window: the focus is handed to it.
    other.giveFocusTo(window.winId());
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    // The input starts focused, so the first activation is no change.
    std::vector<bool> changes = input.sample().focusChanges;
    EXPECT_TRUE(changes.empty());
    auto waitForChanges = [&](std::size_t count) {
        return QTest::qWaitFor([&] {
            for (bool change : input.sample().focusChanges)
                changes.push_back(change);
            return changes.size() >= count;
        });
    };
    for (int round = 1; round <= 3; ++round) {
        other.takeFocus();
        EXPECT_TRUE(waitForChanges(2 * round - 1)) << "round " << round;
        other.giveFocusTo(window.winId());
        EXPECT_TRUE(waitForChanges(2 * round)) << "round " << round;
    }
    EXPECT_EQ(changes, (std::vector<bool>{false, true, false, true, false, true}));
}

} // namespace
} // namespace vexa
