#include "SimulatedAds.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexa {
namespace {

std::vector<bool> fills(double rate, std::uint32_t seed, int loads)
{
    SimulatedAdsConfig config;
    config.fillRate = rate;
    config.seed = seed;
    SimulatedAdFill fill(config);
    std::vector<bool> answers;
    for (int i = 0; i < loads; ++i)
        answers.push_back(fill.nextLoadFills());
    return answers;
}

int filled(const std::vector<bool>& answers)
{
    int count = 0;
    for (bool answer : answers)
        count += answer ? 1 : 0;
    return count;
}

TEST(SimulatedAdFill, RatesZeroAndOneAreAbsoluteAndOthersNearTheirShare)
{
    EXPECT_EQ(filled(fills(0, 7, 500)), 0);
    EXPECT_EQ(filled(fills(1, 7, 500)), 500);
    const int half = filled(fills(0.5, 7, 2000));
    EXPECT_GT(half, 850);
    EXPECT_LT(half, 1150);
}

TEST(SimulatedAdFill, TheSeedRepeatsARunAndAnotherSeedChangesIt)
{
    EXPECT_EQ(fills(0.5, 42, 64), fills(0.5, 42, 64));
    EXPECT_NE(fills(0.5, 42, 64), fills(0.5, 43, 64));
}

TEST(RewardCountdown, ReachesZeroOnceAfterItsSeconds)
{
    RewardCountdown countdown(3);
    EXPECT_FALSE(countdown.tick());
    EXPECT_FALSE(countdown.tick());
    EXPECT_EQ(countdown.secondsLeft(), 1);
    EXPECT_TRUE(countdown.tick());
    EXPECT_TRUE(countdown.done());
    EXPECT_FALSE(countdown.tick());
    EXPECT_TRUE(RewardCountdown(0).done());
    EXPECT_TRUE(RewardCountdown(-2).done());
}

} // namespace
} // namespace vexa
