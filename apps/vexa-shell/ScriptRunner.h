#pragma once
// Plays a --script file's events against the running shell at their times, through
// the same paths real input takes: Qt mouse events given to the window as the platform
// gives them (Qt picks the widget under the point), key events, the application's
// focus, the device screen.
#include "Node.h"
#include "ScriptEvents.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QTimer>

#include <functional>

namespace vexa {

class Engine;
class QtPlatform;

class ScriptRunner final : public QObject {
    Q_OBJECT
public:
    ScriptRunner(QtPlatform& platform, Engine& engine, std::vector<ScriptEvent> events);
    void start();

    // Writes the window's picture; false (and a log line) when it cannot.
    std::function<bool(const std::string& file)> screenshot;
    std::function<void()> quit;

private:
    void scheduleNext();
    void run(const ScriptEvent& event);
    // At a point in screen pixels, origin top left; released runs once the release is sent.
    // false (and a log line) when there is no window to tap.
    bool tap(QPointF topLeftPixels, std::function<void()> released = {});
    // Holds until the named node can be pressed and stands still, taps it, and holds until
    // the release has reached the engine; gives up after a while, saying why.
    void press(const std::string& node);
    // Holds the events after this one until done() holds; their times count from then.
    void holdUntil(std::function<bool()> done);

    QtPlatform& m_platform;
    Engine& m_engine;
    std::vector<ScriptEvent> m_events;
    std::size_t m_next = 0;
    QElapsedTimer m_clock;
    qint64 m_base = 0; // milliseconds of m_clock the events' times count from
    std::function<bool()> m_holding;
    QTimer m_timer;
};

} // namespace vexa
