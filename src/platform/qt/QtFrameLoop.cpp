#include "QtFrameLoop.h"

#include "Engine.h"
#include "QtLog.h"

#include <algorithm>

namespace vexa {

QtFrameLoop::QtFrameLoop(Engine& engine) : m_engine(engine)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &QtFrameLoop::tick);
}

void QtFrameLoop::start()
{
    m_clock.start();
    m_lastNanoseconds = 0;
    applyFrameRate();
    m_timer.start();
    // The first frame at once: it creates the web view and starts the install, and nothing
    // is gained by waiting a frame's time for it.
    QTimer::singleShot(0, this, &QtFrameLoop::tick);
}

void QtFrameLoop::stop() { m_timer.stop(); }

void QtFrameLoop::frameSoon()
{
    if (m_frameSoon || !m_timer.isActive())
        return;
    m_frameSoon = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_frameSoon || !m_timer.isActive())
            return;
        tick();
        m_timer.start();
    });
}

void QtFrameLoop::tick()
{
    m_frameSoon = false;
    const qint64 now = m_clock.nsecsElapsed();
    const double seconds = std::min(kMaxFrameSeconds, static_cast<double>(now - m_lastNanoseconds) / 1e9);
    m_lastNanoseconds = now;
    guarded("QtFrameLoop: frame", [&] { m_engine.tick(static_cast<float>(seconds)); });
    applyFrameRate();
}

void QtFrameLoop::applyFrameRate()
{
    // Zero or less asks for the platform's default, as it does on a phone.
    const int asked = m_engine.clock().targetFrameRate();
    const int rate = asked <= 0 ? 60 : std::min(asked, 240);
    if (rate == m_frameRate)
        return;
    m_frameRate = rate;
    m_timer.setInterval(std::max(1, 1000 / rate));
}

} // namespace vexa
