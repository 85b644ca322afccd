#include "utils/zen_utils.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace vexa {
namespace {

struct TimeCase {
    float milliseconds;
    std::optional<std::string> expected; // nullopt: an error
};

void PrintTo(const TimeCase& c, std::ostream* os)
{
    *os << c.milliseconds;
}

class FormatTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FormatTime, MinutesAndSecondsOfTheRoundedDuration)
{
    const TimeCase& c = GetParam();
    auto text = zen_utils::formatTime(c.milliseconds);
    if (!c.expected) {
        EXPECT_FALSE(text.ok()) << c.milliseconds;
        return;
    }
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(*text, *c.expected) << c.milliseconds;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FormatTime,
    ::testing::Values(TimeCase{0, "00:00"}, TimeCase{61500, "01:01"},
                      TimeCase{59999.5f, "01:00"}, // halves away from zero
                      TimeCase{59999.4f, "00:59"}, TimeCase{999.5f, "00:01"},
                      TimeCase{3599999, "59:59"}, TimeCase{3661000, "01:01"}, // the hour is dropped
                      TimeCase{-61000, "-01:-01"}, TimeCase{-1500, "00:-01"},
                      TimeCase{-0.5f, "00:00"},
                      // Beyond every integer type: the remainders are still exact.
                      TimeCase{1e30f, "27:35"}, TimeCase{-3e12f, "-20:-53"},
                      TimeCase{kNaN, std::nullopt}, TimeCase{kInfinity, std::nullopt},
                      TimeCase{-kInfinity, std::nullopt}));

} // namespace
} // namespace vexa
