#pragma once
// The decisions of the simulated ad network, free of any backend: whether a load fills
// (a seeded generator, so a run can be repeated), how long it takes, and a rewarded
// screen's countdown to its reward. No real ad SDK exists on the desktop; the backend's
// test network draws test creatives and times these decisions.
#include <cstdint>
#include <random>

namespace vexa {

struct SimulatedAdsConfig {
    double fillRate = 1;  // 0..1: the share of loads that fill
    int latencyMs = 300;  // a load's answer comes this late
    std::uint32_t seed = 1;
    int autoCloseMs = -1; // >= 0: every shown ad closes by itself that long after showing
    bool grantReward = true;
    int rewardCountdownSeconds = 5; // a rewarded screen grants its reward when it reaches 0
};

class SimulatedAdFill {
public:
    explicit SimulatedAdFill(const SimulatedAdsConfig& config) : m_fillRate(config.fillRate), m_random(config.seed) {}
    // The next load's answer: true fills.
    bool nextLoadFills();

private:
    double m_fillRate;
    std::mt19937 m_random;
};

// A rewarded screen's countdown, ticked once a second while it shows.
class RewardCountdown {
public:
    explicit RewardCountdown(int seconds) : m_left(seconds > 0 ? seconds : 0) {}
    int secondsLeft() const { return m_left; }
    bool done() const { return m_left == 0; }
    // One second passed; true the one time the countdown reaches 0.
    bool tick();

private:
    int m_left;
};

} // namespace vexa
