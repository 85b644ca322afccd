#pragma once
// Frame clock. The caller of Engine::tick injects the frame time; the time
// scale is applied here and nowhere else.
#include <cstdint>
#include <limits>

namespace vexa {

class Clock {
public:
    void advance(float unscaledSeconds);
    // Time that passed with no frame (the loop slept, nothing being due): both clocks move
    // on, and the next frame's delta does not hold it, so what starts between two frames
    // does not leap by the whole sleep at its first one.
    void pass(double unscaledSeconds);

    // Unscaled seconds until the scaled clock reads scaledTime: 0 when it has; none (infinity)
    // while time stands still.
    double unscaledSecondsUntil(double scaledTime) const;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    float deltaTime() const { return m_unscaledDelta * m_timeScale; }
    float unscaledDeltaTime() const { return m_unscaledDelta; }
    double time() const { return m_time; }                 // scaled, since start
    double unscaledTime() const { return m_unscaledTime; } // since start
    std::uint64_t frameCount() const { return m_frameCount; }

    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }

    int targetFrameRate() const { return m_targetFrameRate; }
    void setTargetFrameRate(int fps) { m_targetFrameRate = fps; }

private:
    float m_unscaledDelta = 0;
    float m_timeScale = 1;
    double m_time = 0;
    double m_unscaledTime = 0;
    std::uint64_t m_frameCount = 0;
    int m_targetFrameRate = 60;
};

} // namespace vexa
