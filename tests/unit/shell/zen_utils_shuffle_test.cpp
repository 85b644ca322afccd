#include "HeadlessHarness.h"
#include "Random.h"
#include "utils/zen_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace vexa {
namespace {

// Hands out the draws a case scripts and records what was asked.
struct ScriptedGenerator {
    explicit ScriptedGenerator(std::vector<float> f, std::vector<int> i = {})
        : fractions(std::move(f)), integers(std::move(i)) {}
    std::vector<float> fractions;
    std::vector<int> integers;
    std::size_t fractionDraws = 0;
    std::vector<int> upperBounds; // maxExclusive of every integer draw

    float value() { return fractions.at(fractionDraws++); }
    int range(int minInclusive, int maxExclusive)
    {
        EXPECT_EQ(minInclusive, 0);
        upperBounds.push_back(maxExclusive);
        return integers.at(upperBounds.size() - 1);
    }
};

struct ShuffleCase {
    std::string before;
    std::vector<float> draws;
    std::string after;
};

void PrintTo(const ShuffleCase& c, std::ostream* os)
{
    *os << c.before;
}

class ArrayShuffle : public ::testing::TestWithParam<ShuffleCase> {};

TEST_P(ArrayShuffle, ForwardPassWithFractionsScaledToTheLengthLeft)
{
    const ShuffleCase& c = GetParam();
    std::vector<char> items(c.before.begin(), c.before.end());
    ScriptedGenerator generator(c.draws);
    zen_utils::shuffle(items, generator);
    EXPECT_EQ(std::string(items.begin(), items.end()), c.after);
    EXPECT_EQ(generator.fractionDraws, c.before.size()) << "one draw per element";
}

INSTANTIATE_TEST_SUITE_P(
    Scripted, ArrayShuffle,
    ::testing::Values(ShuffleCase{"", {}, ""}, ShuffleCase{"x", {0.7f}, "x"},
                      ShuffleCase{"abc", {0.99f, 0.0f, 0.5f}, "cba"},
                      ShuffleCase{"abcd", {0.5f, 0.5f, 0.5f, 0.5f}, "cadb"},
                      ShuffleCase{"abc", {0.99999994f, 0.99999994f, 0.99999994f}, "cab"},
                      // A fraction that rounded up to 1 must not reach past the end.
                      ShuffleCase{"ab", {1.0f, 1.0f}, "ba"}));

struct ListShuffleCase {
    std::string before;
    std::vector<int> draws;
    std::string after;
    std::vector<int> upperBounds;
};

void PrintTo(const ListShuffleCase& c, std::ostream* os)
{
    *os << c.before;
}

class ListShuffle : public ::testing::TestWithParam<ListShuffleCase> {};

TEST_P(ListShuffle, BackwardPassWithIntegersBelowTheCount)
{
    const ListShuffleCase& c = GetParam();
    std::vector<std::string> list;
    for (char ch : c.before)
        list.emplace_back(1, ch);
    ScriptedGenerator generator({}, c.draws);
    zen_utils::shuffleList(list, generator);
    std::string after;
    for (const auto& item : list)
        after += item;
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(generator.upperBounds, c.upperBounds);
}

INSTANTIATE_TEST_SUITE_P(Scripted, ListShuffle,
                         ::testing::Values(ListShuffleCase{"", {}, "", {}}, ListShuffleCase{"a", {}, "a", {}},
                                           ListShuffleCase{"ab", {0}, "ba", {2}},
                                           ListShuffleCase{"ab", {1}, "ab", {2}},
                                           ListShuffleCase{"abc", {0, 0}, "bca", {3, 2}},
                                           ListShuffleCase{"abcd", {3, 2, 1}, "abcd", {4, 3, 2}},
                                           ListShuffleCase{"abcd", {1, 0, 0}, "dcab", {4, 3, 2}}));

// The generator after the run matches a twin advanced by exactly `draws` draws.
template <class Draw>
void expectAdvancedBy(Random& used, std::uint64_t seed, std::size_t draws, Draw draw)
{
    Random twin(seed);
    for (std::size_t i = 0; i < draws; ++i)
        draw(twin, i);
    EXPECT_EQ(used.value(), twin.value());
}

TEST(ShufflesOnASeededGenerator, ArrayShuffleIsAReproduciblePermutationWithOneDrawPerElement)
{
    constexpr std::uint64_t kSeed = 20240611;
    std::vector<int> first(20), second(20);
    std::iota(first.begin(), first.end(), 0);
    second = first;
    Random a(kSeed), b(kSeed);
    zen_utils::shuffle(first, a);
    zen_utils::shuffle(second, b);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), second.begin()));
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(20);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity);
    EXPECT_NE(first, identity) << "twenty elements left in order by chance: pick another seed";
    expectAdvancedBy(a, kSeed, 20, [](Random& r, std::size_t) { r.value(); });
}

TEST(ShufflesOnASeededGenerator, ListShuffleDrawsCountMinusOneIntegers)
{
    constexpr std::uint64_t kSeed = 77;
    std::vector<int> list(12);
    std::iota(list.begin(), list.end(), 0);
    Random used(kSeed);
    zen_utils::shuffleList(list, used);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(12);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity);
    expectAdvancedBy(used, kSeed, 11, [](Random& r, std::size_t i) { r.range(0, 12 - static_cast<int>(i)); });
}

TEST(ShufflesOnASeededGenerator, TwoElementListSwapsExactlyWhenZeroIsDrawn)
{
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        Random twin(seed);
        const bool swaps = twin.range(0, 2) == 0;
        std::vector<std::string> list{"first", "second"};
        Random used(seed);
        zen_utils::shuffleList(list, used);
        const std::vector<std::string> expected =
            swaps ? std::vector<std::string>{"second", "first"} : std::vector<std::string>{"first", "second"};
        EXPECT_EQ(list, expected) << "seed " << seed;
    }
}

TEST(ShufflesOnASeededGenerator, OneElementArrayDrawsOnceAndStaysAsItIs)
{
    std::array<int, 1> single{42};
    Random used(5);
    zen_utils::shuffle(single, used);
    EXPECT_EQ(single[0], 42);
    expectAdvancedBy(used, 5, 1, [](Random& r, std::size_t) { r.value(); });
}

TEST(ShufflesOnASeededGenerator, WithoutAGeneratorTheEnginesSharedOneIsUsed)
{
    HeadlessHarness harness;
    harness.engine().random().seed(99);
    std::vector<int> shared(10), own(10);
    std::iota(shared.begin(), shared.end(), 0);
    own = shared;
    zen_utils::shuffle(shared);
    Random twin(99);
    zen_utils::shuffle(own, twin);
    EXPECT_EQ(shared, own);
}

} // namespace
} // namespace vexa
