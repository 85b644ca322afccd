#pragma once
// The engine's frame loop on the Qt main thread, so every engine callback runs on the
// thread that delivers Qt's events. After each frame it asks the engine when the next one
// is due (Engine::nextFrameDue) and sleeps until then, never less than one interval of
// the engine's target frame rate: a tween runs at that rate, a still page costs nothing.
// What changes the shell from outside a frame must wake it: wake() for input, the screen,
// page messages and other callbacks (a frame at the usual pace), frameSoon() for a load
// the engine waits for (a frame at once).
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace vexa {

class Engine;

class QtFrameLoop final : public QObject {
    Q_OBJECT
public:
    // Longest frame the engine is told about: after a stall (a debugger, a slow
    // load) tweens move on by this much rather than jump. The clock still keeps time.
    static constexpr double kMaxFrameSeconds = 1.0 / 3.0;

    explicit QtFrameLoop(Engine& engine);
    ~QtFrameLoop() override;
    void start();
    void stop();
    // The next frame at the next turn of the event loop (never inside the caller's); the
    // one after it is planned from then.
    void frameSoon();
    // Something the next frame must see happened: a frame one interval after the last
    // one (at once if that has passed), unless one is planned sooner. Safe from any thread.
    void wake();
    // Whether a frame is planned: false while the loop sleeps until woken.
    bool framePlanned() const { return m_timer.isActive(); }

private:
    void tick();
    // Arms the timer for the frame due next, measured from the last frame's start.
    void plan();
    void armAt(qint64 nanoseconds);
    qint64 intervalNanoseconds() const;

    Engine& m_engine;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_running = false;
    bool m_ticking = false;
    bool m_soonAfterFrame = false; // frameSoon() came during a frame
    qint64 m_lastNanoseconds = 0;
    // When the timer fires, from the loop's start; how long after the last frame the loop
    // chose to wait (an interval at the usual pace, more while sleeping, -1 until woken).
    qint64 m_armedAt = 0;
    qint64 m_plannedWait = 0;
};

} // namespace vexa
