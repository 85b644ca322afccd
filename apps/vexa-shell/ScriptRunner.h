#pragma once
// Plays a --script file's events against the running shell at their times, through
// the same paths real input takes: Qt mouse and key events on the window (or on the
// web view when it covers the point), the application's focus, the device screen.
#include "ScriptEvents.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace vexa {

class QtPlatform;

class ScriptRunner final : public QObject {
    Q_OBJECT
public:
    ScriptRunner(QtPlatform& platform, std::vector<ScriptEvent> events);
    void start();

    // Writes the window's picture; false (and a log line) when it cannot.
    std::function<bool(const std::string& file)> screenshot;
    std::function<void()> quit;

private:
    void scheduleNext();
    void run(const ScriptEvent& event);
    void tap(int x, int y);

    QtPlatform& m_platform;
    std::vector<ScriptEvent> m_events;
    std::size_t m_next = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

} // namespace vexa
