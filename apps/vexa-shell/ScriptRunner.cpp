#include "ScriptRunner.h"

#include "QtLog.h"
#include "QtPlatform.h"
#include "QtWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>

namespace vexa {

namespace {

// How long a scripted finger stays down: long enough for a press and a release to
// fall in different frames, as a real tap does.
constexpr int kTapMilliseconds = 60;

void sendMouse(QWidget* target, QEvent::Type type, const QPointF& local)
{
    const QPointF global = target->mapToGlobal(local);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

ScriptRunner::ScriptRunner(QtPlatform& platform, std::vector<ScriptEvent> events)
    : m_platform(platform), m_events(std::move(events))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Everything that is due runs now, in file order.
        while (m_next < m_events.size() &&
               m_events[m_next].seconds * 1000 <= static_cast<double>(m_clock.elapsed()))
            guarded("SCRIPT line " + std::to_string(m_events[m_next].line), [&] { run(m_events[m_next++]); });
        scheduleNext();
    });
}

void ScriptRunner::start()
{
    m_clock.start();
    scheduleNext();
}

void ScriptRunner::scheduleNext()
{
    if (m_next >= m_events.size())
        return;
    const double due = m_events[m_next].seconds * 1000 - static_cast<double>(m_clock.elapsed());
    m_timer.start(std::max(0, static_cast<int>(std::ceil(due))));
}

void ScriptRunner::run(const ScriptEvent& event)
{
    switch (event.kind) {
    case ScriptEvent::Kind::Tap:
        qtLogLine("SCRIPT tap " + std::to_string(event.x) + " " + std::to_string(event.y));
        tap(event.x, event.y);
        break;
    case ScriptEvent::Kind::Back: {
        qtLogLine("SCRIPT back");
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &m_platform.window();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Back, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        break;
    }
    case ScriptEvent::Kind::FocusLost:
        qtLogLine("SCRIPT focus-lost");
        // The offscreen platform has no window manager to take focus away: the
        // application's state change is what the input layer would have seen.
        m_platform.qtInput().focusChanged(false);
        break;
    case ScriptEvent::Kind::FocusGained:
        qtLogLine("SCRIPT focus-gained");
        m_platform.qtInput().focusChanged(true);
        break;
    case ScriptEvent::Kind::Resize:
        qtLogLine("SCRIPT resize " + std::to_string(event.x) + "x" + std::to_string(event.y));
        m_platform.qtScreen().setSize(event.x, event.y);
        break;
    case ScriptEvent::Kind::Screenshot:
        qtLogLine("SCRIPT screenshot " + event.file);
        if (screenshot)
            screenshot(event.file);
        break;
    case ScriptEvent::Kind::Quit:
        qtLogLine("SCRIPT quit");
        if (quit)
            quit();
        break;
    }
}

void ScriptRunner::tap(int x, int y)
{
    QtWindow& window = m_platform.window();
    const QPointF inWindow = window.toWindow(QPointF(x + 0.5, y + 0.5));
    // The web view, where shown, is above the scene and takes the tap, as a finger's would be.
    QWidget* target = &window;
    QPointF local = inWindow;
    QWidget* view = window.webView();
    if (view && window.webViewShown() && view->geometry().contains(inWindow.toPoint())) {
        target = view->focusProxy() ? view->focusProxy() : view;
        local = target->mapFrom(&window, inWindow);
    }
    sendMouse(target, QEvent::MouseButtonPress, local);
    QPointer<QWidget> guard(target);
    QTimer::singleShot(kTapMilliseconds, this, [guard, local] {
        if (guard)
            sendMouse(guard, QEvent::MouseButtonRelease, local);
    });
}

} // namespace vexa
