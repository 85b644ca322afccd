#include "SimulatedAds.h"

namespace vexa {

bool SimulatedAdFill::nextLoadFills()
{
    // Drawn even at the rates 0 and 1, so a seed gives the same sequence whatever the rate.
    const double draw = std::uniform_real_distribution<double>(0, 1)(m_random);
    return draw < m_fillRate;
}

bool RewardCountdown::tick()
{
    if (m_left == 0)
        return false;
    return --m_left == 0;
}

} // namespace vexa
