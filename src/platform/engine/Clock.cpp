#include "Clock.h"

namespace vexa {

void Clock::advance(float unscaledSeconds)
{
    m_unscaledDelta = unscaledSeconds < 0 ? 0 : unscaledSeconds;
    m_unscaledTime += m_unscaledDelta;
    m_time += deltaTime();
    ++m_frameCount;
}

void Clock::pass(double unscaledSeconds)
{
    if (!(unscaledSeconds > 0))
        return;
    m_unscaledTime += unscaledSeconds;
    m_time += unscaledSeconds * m_timeScale;
}

double Clock::unscaledSecondsUntil(double scaledTime) const
{
    if (scaledTime <= m_time)
        return 0;
    return m_timeScale > 0 ? (scaledTime - m_time) / m_timeScale : kNever;
}

} // namespace vexa
