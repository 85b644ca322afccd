#include "Clock.h"

namespace vexa {

void Clock::advance(float unscaledSeconds)
{
    m_unscaledDelta = unscaledSeconds < 0 ? 0 : unscaledSeconds;
    m_unscaledTime += m_unscaledDelta;
    m_time += deltaTime();
    ++m_frameCount;
}

} // namespace vexa
