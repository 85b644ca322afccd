#include "Random.h"

namespace vexa {

float Random::value()
{
    // 24 random bits give every float in [0, 1) on a uniform grid, never 1.
    return static_cast<float>(m_generator() >> 40) * (1.0f / 16777216.0f);
}

int Random::range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
        return minInclusive;
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(m_generator);
}

} // namespace vexa
