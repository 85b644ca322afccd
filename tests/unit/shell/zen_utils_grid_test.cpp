#include "HeadlessHarness.h"
#include "LiteralGridSolver.h"
#include "Random.h"
#include "utils/logicPosition.h"
#include "utils/onesList.h"
#include "utils/zen_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <random>
#include <string>
#include <vector>

namespace vexa {
namespace {

using Grid = zen_utils::Grid;

// 81 cells row by row, '.' or '0' empty.
Grid gridOf(const std::string& cells)
{
    Grid grid{};
    for (int i = 0; i < 81; ++i)
        grid[i / 9][i % 9] = cells.at(i) == '.' ? 0 : cells.at(i) - '0';
    return grid;
}

// A completed grid that follows the rule.
const std::string kSolution = "642735981793168425851294367178349256529816734364527198215673849436981572987452613";

class GridSolver : public ::testing::Test {
protected:
    HeadlessHarness harness;

    bool solveFresh(const Grid& grid, bool checkUnique = false, std::uint64_t seed = 1)
    {
        harness.engine().random().seed(seed);
        zen_utils::resetSolverVariable();
        return zen_utils::SolveGrid(grid, checkUnique);
    }
};

TEST_F(GridSolver, ResetLeavesNoCallsCounted)
{
    solveFresh(Grid{});
    ASSERT_GT(zen_utils::getRecursion(), 1);
    zen_utils::resetSolverVariable();
    EXPECT_EQ(zen_utils::getRecursion(), 0);
}

TEST_F(GridSolver, FullGridIsSolvedAtOnceWhateverItsDigits)
{
    Grid ones;
    for (auto& row : ones)
        row.fill(1);
    for (const Grid& full : {gridOf(kSolution), ones}) {
        EXPECT_TRUE(solveFresh(full));
        EXPECT_EQ(zen_utils::getRecursion(), 1);
        // The one solution is counted: without a reset the same grid now answers false.
        EXPECT_FALSE(zen_utils::SolveGrid(full, false));
    }
}

TEST_F(GridSolver, DeadCellAnswersFalseWithoutATrial)
{
    // (0,8) sees 1 to 8 in its row and 9 in its column; the rest is empty.
    Grid grid = gridOf("12345678." + std::string(9 * 8, '.'));
    grid[5][8] = 9;
    EXPECT_FALSE(solveFresh(grid));
    EXPECT_EQ(zen_utils::getRecursion(), 1);
}

TEST_F(GridSolver, ForcedSinglesCompleteTheGridInOneCall)
{
    // One cell taken out of every row and one whole box: single choices fill it all.
    std::string cells = kSolution;
    for (int row = 0; row < 9; ++row)
        cells[row * 9 + (row * 4) % 9] = '.';
    for (int i : {60, 61, 62, 69, 70, 71, 78, 79, 80})
        cells[i] = '.';
    EXPECT_TRUE(solveFresh(gridOf(cells)));
    EXPECT_EQ(zen_utils::getRecursion(), 1);
}

TEST_F(GridSolver, FixedDigitsCountByTheirAbsoluteValue)
{
    // Row 0 holds 1 to 8, the 5 fixed; column 8 holds a fixed 9 below. Read by
    // value -5 would leave 5 as a candidate and the search would try it.
    Grid grid = gridOf("1234.678." + std::string(72, '.'));
    grid[0][4] = -5;
    grid[4][8] = -9;
    EXPECT_FALSE(solveFresh(grid));
    EXPECT_EQ(zen_utils::getRecursion(), 1) << "dead cell found before any trial";

    // A fixed digit is never overwritten: the same row, solvable, keeps its -5 and
    // the search still completes the grid.
    Grid solvable = gridOf(kSolution);
    for (int col = 0; col < 9; ++col)
        solvable[0][col] = -solvable[0][col];
    solvable[8] = {};
    EXPECT_TRUE(solveFresh(solvable));
    EXPECT_EQ(zen_utils::getRecursion(), 1);
}

// The first fewest-candidate cell in row-major order takes the trial. In both
// grids that cell X has candidates {8, 9}, 8 completes the grid by single
// choices and 9 leaves a dead cell; a later cell Y has two candidates too, and
// tried first its wrong one leaves a dead cell. So exactly two calls, for every
// seed, show that X was tried and that 8 came first: the random start runs from
// 1 to 8, never 9, so a scan from any start reaches 8 before 9.
constexpr const char* GridSolverTieCells =
    "6..17..43...2531....7.465.2......75.5..79.2.1....1.4..4.29.73..789431.2516.58..7.";

struct TieCase {
    const char* name;
    const char* cells;
};

void PrintTo(const TieCase& c, std::ostream* os)
{
    *os << c.name;
}

class GridSolverTie : public GridSolver, public ::testing::WithParamInterface<TieCase> {};

TEST_P(GridSolverTie, FirstCellInRowMajorOrderAndNeverNineFirst)
{
    const Grid grid = gridOf(GetParam().cells);
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        ASSERT_TRUE(solveFresh(grid, false, seed)) << "seed " << seed;
        ASSERT_EQ(zen_utils::getRecursion(), 2) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ties, GridSolverTie,
    ::testing::Values(
        // X (1,0) {8,9}, Y (1,1) {4,9}: same row, further left wins.
        TieCase{"SameRow", GridSolverTieCells},
        // X (0,4) {8,9}, Y (1,1) {2,8}: the earlier row wins.
        TieCase{"EarlierRow", ".6.7..3.55.4..1.76.3.2.684....642.3.........8..6.19.5274..68...69217..8...3...7.."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridSolver, StateCarriesOverBetweenSolves)
{
    const Grid empty{};
    ASSERT_TRUE(solveFresh(empty));
    // numSolns is kept: a solvable grid now answers false.
    EXPECT_FALSE(zen_utils::SolveGrid(gridOf(kSolution), false));

    // Looking on past the first solution spends the whole budget on an empty grid.
    EXPECT_TRUE(solveFresh(empty, true));
    EXPECT_EQ(zen_utils::getRecursion(), zen_utils::MaxDepth);
    // The budget is kept too: a grid that needs a trial gets only its own call.
    zen_utils::SolveGrid(gridOf(GridSolverTieCells), false);
    EXPECT_EQ(zen_utils::getRecursion(), zen_utils::MaxDepth + 1);
}

// The grid set of tests/data with known answers, on several seeds. A solvable
// grid is answered true within the budget, a hard one true or false after the
// whole budget; an unsolvable one false whatever the seed, and a false answer
// under the budget means the search was exhausted.
TEST_F(GridSolver, KnownAnswers)
{
    std::ifstream file(VEXA_TEST_DATA_DIR "/grids/known_answers.txt");
    ASSERT_TRUE(file) << "grid set missing";
    int solvable = 0;
    int unsolvable = 0;
    int budgetSpent = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line.starts_with("#"))
            continue;
        std::istringstream words(line);
        std::string cells;
        std::string completion;
        std::string mark;
        ASSERT_TRUE(words >> cells >> completion) << line;
        words >> mark;
        const bool expected = completion != "none";
        (expected ? solvable : unsolvable) += 1;
        if (expected) {
            // The set itself: the completion keeps the givens and follows the rule.
            const Grid done = gridOf(completion);
            for (int i = 0; i < 81; ++i)
                ASSERT_TRUE(cells[i] == '.' || cells[i] == completion[i]) << cells;
            for (int a = 0; a < 81; ++a)
                for (int b = a + 1; b < 81; ++b) {
                    const bool peers = a / 9 == b / 9 || a % 9 == b % 9 ||
                                       (a / 27 == b / 27 && a % 9 / 3 == b % 9 / 3);
                    ASSERT_FALSE(peers && done[a / 9][a % 9] == done[b / 9][b % 9]) << completion;
                }
        }
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            const bool answer = solveFresh(gridOf(cells), false, seed);
            const int calls = zen_utils::getRecursion();
            if (mark == "hard" && !answer) {
                EXPECT_EQ(calls, zen_utils::MaxDepth) << cells << " seed " << seed;
                ++budgetSpent;
                continue;
            }
            EXPECT_EQ(answer, expected) << cells << " seed " << seed;
            if (!expected) {
                EXPECT_LT(calls, zen_utils::MaxDepth) << cells << " seed " << seed;
            }
        }
    }
    EXPECT_GE(solvable, 10);
    EXPECT_GE(unsolvable, 5);
    EXPECT_GT(budgetSpent, 0) << "the hard grid should outlast the budget on some seed";
}

// Random grids from a seeded generator, solved by the fast solver and by the
// algorithm written step by step: the same answer, the same number of calls
// and the same random draws (the generators end in the same state).
TEST_F(GridSolver, SameAnswersCallsAndDrawsAsTheAlgorithmAsWritten)
{
    std::mt19937 maker(20261224);
    Random literalGenerator;
    test::LiteralGridSolver<Random> literal(literalGenerator);
    int solvedCount = 0;
    for (int round = 0; round < 80; ++round) {
        // Digits dropped where the rule lets them, some fixed; a few rounds also
        // drop digits blindly, which makes dead ends and contradictions.
        Grid grid{};
        const int placements = static_cast<int>(maker() % 45);
        const bool blind = round % 4 == 3;
        for (int k = 0; k < placements; ++k) {
            const int row = static_cast<int>(maker() % 9);
            const int col = static_cast<int>(maker() % 9);
            const int digit = static_cast<int>(maker() % 9) + 1;
            bool allowed = grid[row][col] == 0;
            for (int i = 0; i < 9 && allowed && !blind; ++i) {
                const int br = row / 3 * 3 + i / 3;
                const int bc = col / 3 * 3 + i % 3;
                allowed = std::abs(grid[row][i]) != digit && std::abs(grid[i][col]) != digit &&
                          std::abs(grid[br][bc]) != digit;
            }
            if (allowed)
                grid[row][col] = maker() % 3 == 0 ? -digit : digit;
        }
        // Looking on past the first solution mostly spends the whole budget, which
        // the step-by-step algorithm takes long over: one round in five.
        std::vector<bool> modes{false};
        if (round % 5 == 0)
            modes.push_back(true);
        for (const bool checkUnique : modes) {
            const std::uint64_t seed = maker();
            const bool answer = solveFresh(grid, checkUnique, seed);
            literalGenerator.seed(seed);
            literal.resetSolverVariable();
            const bool expected = literal.SolveGrid(grid, checkUnique);
            ASSERT_EQ(answer, expected) << "round " << round << " checkUnique " << checkUnique;
            ASSERT_EQ(zen_utils::getRecursion(), literal.getRecursion()) << "round " << round;
            ASSERT_EQ(harness.engine().random().range(0, 1 << 30), literalGenerator.range(0, 1 << 30))
                << "round " << round;
            solvedCount += answer ? 1 : 0;
        }
    }
    // Both kinds of answer were met.
    EXPECT_GT(solvedCount, 15);
    EXPECT_LT(solvedCount, 96);
}

TEST(GridRecords, ConstructorsTakeTheFieldsInOrder)
{
    const logicPosition position(3, 7);
    EXPECT_EQ(position.row, 3);
    EXPECT_EQ(position.col, 7);
    const onesList ones(1, 2, 3, 4, 5);
    EXPECT_EQ(ones.row, 1);
    EXPECT_EQ(ones.col, 2);
    EXPECT_EQ(ones.weightRow, 3);
    EXPECT_EQ(ones.weightCol, 4);
    EXPECT_EQ(ones.weightTotal, 5);
}

} // namespace
} // namespace vexa
