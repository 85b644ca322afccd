#include "QtFrameLoop.h"

#include "Engine.h"
#include "QtLog.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vexa {

namespace {

constexpr qint64 kNanosecondsPerMillisecond = 1000 * 1000;
constexpr double kNanosecondsPerSecond = 1e9;
// The longest sleep planned at once: the loop then asks the engine again.
constexpr qint64 kLongestWait = 3600 * 1000 * kNanosecondsPerMillisecond;

} // namespace

QtFrameLoop::QtFrameLoop(Engine& engine) : m_engine(engine)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QtFrameLoop::tick);
    m_engine.setTimeSinceFrame([this] {
        return m_running ? static_cast<double>(m_clock.nsecsElapsed() - m_lastNanoseconds) / kNanosecondsPerSecond
                         : 0.0;
    });
}

QtFrameLoop::~QtFrameLoop() { m_engine.setTimeSinceFrame({}); }

void QtFrameLoop::start()
{
    m_clock.start();
    m_lastNanoseconds = 0;
    m_running = true;
    m_plannedWait = intervalNanoseconds();
    // The first frame at once: it creates the web view and starts the install, and nothing
    // is gained by waiting a frame's time for it.
    armAt(0);
}

void QtFrameLoop::stop()
{
    m_running = false;
    m_timer.stop();
}

void QtFrameLoop::frameSoon()
{
    if (!m_running)
        return;
    if (m_ticking)
        m_soonAfterFrame = true;
    else
        armAt(m_clock.nsecsElapsed());
}

void QtFrameLoop::wake()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &QtFrameLoop::wake, Qt::QueuedConnection);
        return;
    }
    // A frame running now plans the next one from what it leaves.
    if (!m_running || m_ticking)
        return;
    const qint64 at = m_lastNanoseconds + intervalNanoseconds();
    if (m_timer.isActive() && m_armedAt <= at)
        return;
    armAt(at);
}

void QtFrameLoop::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 elapsed = now - m_lastNanoseconds;
    const qint64 interval = intervalNanoseconds();
    // What the loop chose to sleep beyond one interval passed with no frame: something
    // started between two frames (by a page message, say) does not leap by all of it.
    qint64 slept = 0;
    if (m_plannedWait < 0 || m_plannedWait > interval)
        slept = std::max<qint64>(0, (m_plannedWait < 0 ? elapsed : std::min(elapsed, m_plannedWait)) - interval);
    const double rest = static_cast<double>(elapsed - slept) / kNanosecondsPerSecond;
    const double frame = std::min(kMaxFrameSeconds, rest);
    m_lastNanoseconds = now;
    m_engine.clock().pass(static_cast<double>(slept) / kNanosecondsPerSecond + (rest - frame));
    m_ticking = true;
    guarded("QtFrameLoop: frame", [&] { m_engine.tick(static_cast<float>(frame)); });
    m_ticking = false;
    if (m_running)
        plan();
}

void QtFrameLoop::plan()
{
    const qint64 interval = intervalNanoseconds();
    if (std::exchange(m_soonAfterFrame, false)) {
        m_plannedWait = interval;
        armAt(m_clock.nsecsElapsed());
        return;
    }
    double due = 0;
    guarded("QtFrameLoop: next frame due", [&] { due = m_engine.nextFrameDue(); });
    if (due == Clock::kNever) {
        m_plannedWait = -1;
        m_timer.stop();
        return;
    }
    const double dueNanoseconds = std::ceil(due * kNanosecondsPerSecond);
    m_plannedWait = std::max(interval, static_cast<qint64>(std::min(dueNanoseconds, static_cast<double>(kLongestWait))));
    armAt(m_lastNanoseconds + m_plannedWait);
}

void QtFrameLoop::armAt(qint64 nanoseconds)
{
    m_armedAt = nanoseconds;
    const qint64 left = std::max<qint64>(0, nanoseconds - m_clock.nsecsElapsed());
    m_timer.start(static_cast<int>((left + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond));
}

qint64 QtFrameLoop::intervalNanoseconds() const
{
    // Zero or less asks for the platform's default, as it does on a phone.
    const int asked = m_engine.clock().targetFrameRate();
    const int rate = asked <= 0 ? 60 : std::min(asked, 240);
    return std::max(1, 1000 / rate) * kNanosecondsPerMillisecond;
}

} // namespace vexa
