#pragma once
// The engine's frame loop on the Qt main thread: a precise timer at the engine's
// target frame rate ticks the engine with the time measured since the last tick,
// so every engine callback runs on the thread that delivers Qt's events. What the
// engine waits for (a load) may ask for the next frame at once: frameSoon().
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace vexa {

class Engine;

class QtFrameLoop final : public QObject {
    Q_OBJECT
public:
    // Longest frame the engine is told about: after a stall (a debugger, a slow
    // load) tweens and timers move on by this much rather than jump.
    static constexpr double kMaxFrameSeconds = 1.0 / 3.0;

    explicit QtFrameLoop(Engine& engine);
    void start();
    void stop();
    // The next frame at the next turn of the event loop (never inside the caller's), not at
    // the next tick; the tick after it comes a whole interval later.
    void frameSoon();

private:
    void tick();
    void applyFrameRate();

    Engine& m_engine;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNanoseconds = 0;
    int m_frameRate = 0;
    bool m_frameSoon = false;
};

} // namespace vexa
