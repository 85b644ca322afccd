// The grid solver of zen_utils. Each call works on its own copy of the grid, as
// the search needs, but the copy also carries the digits of every row, column and
// box as bit sets, so a cell's candidate list is three ORs instead of a scan of
// 27 cells, and the empty cells are a bit set walked in row-major order.
#include "utils/zen_utils.h"

#include "Engine.h"
#include "Random.h"

#include <bit>

namespace vexa {

namespace {

constexpr std::uint16_t kAllDigits = 0x3FE;

// The digit a cell counts as in the rule: its absolute value, when that is 1 to 9.
std::uint16_t digitBit(int value)
{
    return value >= -9 && value <= 9 && value != 0 ? std::uint16_t(1u << (value < 0 ? -value : value)) : 0;
}

int box(int row, int col)
{
    return row / 3 * 3 + col / 3;
}

} // namespace

struct zen_utils::SolverGrid {
    std::array<int, 81> cells{};
    std::array<DigitSet, 9> rows{};
    std::array<DigitSet, 9> cols{};
    std::array<DigitSet, 9> boxes{};
    // Bit i of word i / 64: cell i, row-major, holds 0.
    std::array<std::uint64_t, 2> empty{};

    explicit SolverGrid(const Grid& g)
    {
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 9; ++col) {
                const int value = g[row][col];
                const int i = row * 9 + col;
                cells[i] = value;
                if (value == 0)
                    empty[i / 64] |= std::uint64_t{1} << (i % 64);
                const DigitSet bit = digitBit(value);
                rows[row] |= bit;
                cols[col] |= bit;
                boxes[box(row, col)] |= bit;
            }
    }

    // Calls visit(row, col) for every cell empty when the walk reaches it, in
    // row-major order; a cell visit fills is skipped, a later one is still seen.
    template <class Visit>
    bool forEachEmpty(Visit&& visit) const
    {
        for (int word = 0; word < 2; ++word)
            for (std::uint64_t left = empty[word]; left != 0; left &= left - 1) {
                const int i = word * 64 + std::countr_zero(left);
                if (!visit(i / 9, i % 9))
                    return false;
            }
        return true;
    }
};

void zen_utils::resetSolverVariable()
{
    recursions = 0;
    numSolns = 0;
}

bool zen_utils::SolveGrid(const Grid& g, bool checkUnique)
{
    Random* generator = sharedRandom();
    if (generator == nullptr)
        return false;
    return SolveGrid(SolverGrid(g), checkUnique, *generator);
}

// grid is this call's own copy.
bool zen_utils::SolveGrid(SolverGrid grid, bool checkUnique, Random& generator)
{
    ++recursions;
    FillSingleChoices(grid);
    if (IsSolved(grid)) {
        if (numSolns < 1) {
            ++numSolns;
            return true;
        }
        return false;
    }
    int r = 0;
    int c = 0;
    int n = 0;
    if (!FindFewestChoices(grid, r, c, n))
        return false;
    // Deeper calls rewrite list; this level keeps its own untried digits.
    DigitSet untried = list;
    bool result = false;
    for (int trial = 0; trial < n; ++trial) {
        const int v = PickOneTrue(untried, generator);
        untried &= DigitSet(~(1u << v));
        UserSetCell(grid, r, c, v);
        const bool sub = recursions < MaxDepth && SolveGrid(grid, checkUnique, generator);
        result = result || sub;
        if (result && !checkUnique)
            return true;
    }
    return result;
}

int zen_utils::UserSetCell(SolverGrid& grid, int rowA, int columnB, int value)
{
    const int i = rowA * 9 + columnB;
    const int old = grid.cells[i];
    if (value < 0 || value > 9 || old < 0)
        return 0;
    // Only an empty cell or a trial's cell is ever set, and a trial's digit was a
    // candidate, so it is the only one of its kind in its row, column and box:
    // taking its bit away is exact.
    const auto keep = DigitSet(~digitBit(old));
    const DigitSet bit = digitBit(value);
    const int b = box(rowA, columnB);
    grid.rows[rowA] = DigitSet((grid.rows[rowA] & keep) | bit);
    grid.cols[columnB] = DigitSet((grid.cols[columnB] & keep) | bit);
    grid.boxes[b] = DigitSet((grid.boxes[b] & keep) | bit);
    grid.cells[i] = value;
    const std::uint64_t cellBit = std::uint64_t{1} << (i % 64);
    if (value == 0)
        grid.empty[i / 64] |= cellBit;
    else
        grid.empty[i / 64] &= ~cellBit;
    return 1;
}

int zen_utils::ListPossible(int row, int col, const SolverGrid& g)
{
    const int b = GroupNum(row) * 3 + GroupNum(col);
    list = DigitSet(kAllDigits & ~(g.rows[row] | g.cols[col] | g.boxes[b]));
    return std::popcount(list);
}

int zen_utils::FirstTrue()
{
    return list == 0 ? 0 : std::countr_zero(list);
}

bool zen_utils::IsSolved(const SolverGrid& grid)
{
    return grid.empty[0] == 0 && grid.empty[1] == 0;
}

void zen_utils::FillSingleChoices(SolverGrid& grid)
{
    bool filled = true;
    while (filled && !IsSolved(grid)) {
        filled = false;
        grid.forEachEmpty([&](int row, int col) {
            if (ListPossible(row, col, grid) == 1) {
                UserSetCell(grid, row, col, FirstTrue());
                filled = true;
            }
            return true;
        });
    }
}

bool zen_utils::FindFewestChoices(const SolverGrid& grid, int& r, int& c, int& numChoices)
{
    int best = 10;
    int bestRow = 0;
    int bestCol = 0;
    DigitSet bestList = 0;
    const bool alive = grid.forEachEmpty([&](int row, int col) {
        const int n = ListPossible(row, col, grid);
        if (n == 0)
            return false;
        if (n < best) {
            best = n;
            bestRow = row;
            bestCol = col;
            bestList = list;
        }
        return true;
    });
    if (!alive || best == 10) {
        r = c = numChoices = 0;
        return false;
    }
    r = bestRow;
    c = bestCol;
    numChoices = best;
    list = bestList;
    return true;
}

int zen_utils::PickOneTrue(DigitSet candidates, Random& generator)
{
    if (candidates == 0)
        return 0;
    // 9 is never a start: it is reached only by the scan.
    const int start = generator.range(1, 9);
    const auto fromStart = DigitSet(candidates & ~((1u << start) - 1));
    return std::countr_zero(fromStart != 0 ? fromStart : candidates);
}

} // namespace vexa
