#pragma once
// The shared random generator; seedable for tests.
#include <cstdint>
#include <random>

namespace vexa {

class Random {
public:
    explicit Random(std::uint64_t seed = std::random_device{}()) : m_generator(seed) {}
    void seed(std::uint64_t seed) { m_generator.seed(seed); }
    // Uniform in [0, 1).
    float value();
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);

private:
    std::mt19937_64 m_generator;
};

} // namespace vexa
