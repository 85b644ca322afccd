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

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>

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
    // Called once, when the last event has run and holds nothing any more.
    std::function<void()> finished;

    // Every line the shell writes, log and console, for wait-log; from any thread. The
    // script's own lines ("SCRIPT ...") are not looked at.
    void logged(std::string_view line);
    // An expect, an eval or a wait-log failed.
    bool failed() const { return m_failed; }

private:
    void scheduleNext();
    void run(const ScriptEvent& event);
    // At a point in screen pixels, origin top left; released runs once the release is sent.
    // false (and a log line) when there is no window to tap.
    bool tap(QPointF topLeftPixels, std::function<void()> released = {});
    // The name of what would take a tap at the point in place of the game: an ad, a native
    // panel, and when pageCovers the page (over a node beneath it); empty when nothing does.
    std::string coverAt(QPointF topLeftPixels, bool pageCovers) const;
    // Holds until the named node can be pressed and stands still, taps it, and holds until
    // the release has reached the engine; gives up after a while, saying why.
    void press(const std::string& node);
    // Holds the events after this one until done() holds; their times count from then.
    void holdUntil(std::function<bool()> done);
    // A tap at a point of the page's viewport, in CSS pixels.
    void tapCss(int x, int y);
    // A tap for the game (the page or the shell's nodes) at the point, unless something over
    // the window would take it: then only a line, what followed by " FAILED: covered by ...".
    void tapGame(QPointF topLeftPixels, const std::string& what);
    // Runs an eval's or an expect's JavaScript in the page and holds until its value is known.
    void evaluate(const ScriptEvent& event);
    // Holds until a line matching the event's pattern has been logged, or its time is up.
    void waitLog(const ScriptEvent& event);
    void fail(const std::string& line);

    QtPlatform& m_platform;
    Engine& m_engine;
    std::vector<ScriptEvent> m_events;
    std::size_t m_next = 0;
    QElapsedTimer m_clock;
    qint64 m_base = 0; // milliseconds of m_clock the events' times count from
    std::function<bool()> m_holding;
    QTimer m_timer;
    bool m_failed = false;
    int m_evaluations = 0; // the number of the last eval or expect, for its promise's outcome
    bool m_finished = false;
    // The lines logged since the last wait-log's line (the latest kKeptLines of them), kept
    // only when the script waits for any.
    bool m_keepsLines = false;
    std::mutex m_linesLock;
    std::deque<std::string> m_lines;
};

} // namespace vexa
