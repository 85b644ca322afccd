#pragma once
// The grid search written step by step as the algorithm reads, on plain arrays
// and a 10-entry truth list: the oracle the fast solver of zen_utils is checked
// and measured against. Same state kept between solves, same random draws.
#include "utils/zen_utils.h"

namespace vexa::test {

template <class Generator>
class LiteralGridSolver {
public:
    using Grid = zen_utils::Grid;

    explicit LiteralGridSolver(Generator& generator) : m_generator(generator) {}

    void resetSolverVariable()
    {
        recursions = 0;
        numSolns = 0;
    }
    int getRecursion() const { return recursions; }

    bool SolveGrid(const Grid& g, bool checkUnique)
    {
        Grid grid = g;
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
        bool untried[10];
        for (int d = 0; d < 10; ++d)
            untried[d] = list[d];
        bool result = false;
        for (int trial = 0; trial < n; ++trial) {
            const int v = PickOneTrue(untried);
            untried[v] = false;
            UserSetCell(grid, r, c, v);
            bool sub = false;
            if (recursions < zen_utils::MaxDepth)
                sub = SolveGrid(grid, checkUnique);
            result = result || sub;
            if (result && !checkUnique)
                return true;
        }
        return result;
    }

private:
    static int abs(int v) { return v < 0 ? -v : v; }
    static int UserSetCell(Grid& grid, int rowA, int columnB, int value)
    {
        if (value >= 0 && value <= 9 && grid[rowA][columnB] >= 0) {
            grid[rowA][columnB] = value;
            return 1;
        }
        return 0;
    }
    static bool IsInRow(const Grid& grid, int row, int value)
    {
        for (int col = 0; col < 9; ++col)
            if (abs(grid[row][col]) == value)
                return true;
        return false;
    }
    static bool IsInCol(const Grid& grid, int col, int value)
    {
        for (int row = 0; row < 9; ++row)
            if (abs(grid[row][col]) == value)
                return true;
        return false;
    }
    static int GroupNum(int rc) { return rc / 3; }
    static bool IsIn3X3(const Grid& g, int row, int col, int value)
    {
        for (int r = GroupNum(row) * 3; r <= GroupNum(row) * 3 + 2; ++r)
            for (int c = GroupNum(col) * 3; c <= GroupNum(col) * 3 + 2; ++c)
                if (abs(g[r][c]) == value)
                    return true;
        return false;
    }
    static bool IsPossible(const Grid& g, int row, int col, int value)
    {
        return !IsInRow(g, row, value) && !IsInCol(g, col, value) && !IsIn3X3(g, row, col, value);
    }
    void ClearList()
    {
        for (bool& entry : list)
            entry = false;
    }
    int ListPossible(int row, int col, const Grid& g)
    {
        ClearList();
        int count = 0;
        for (int d = 1; d <= 9; ++d) {
            list[d] = IsPossible(g, row, col, d);
            count += list[d] ? 1 : 0;
        }
        return count;
    }
    int FirstTrue() const
    {
        for (int d = 1; d <= 9; ++d)
            if (list[d])
                return d;
        return 0;
    }
    static bool IsSolved(const Grid& grid)
    {
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 9; ++col)
                if (grid[row][col] == 0)
                    return false;
        return true;
    }
    void FillSingleChoices(Grid& grid)
    {
        bool filled = false;
        do {
            filled = false;
            for (int row = 0; row < 9; ++row)
                for (int col = 0; col < 9; ++col)
                    if (grid[row][col] == 0 && ListPossible(row, col, grid) == 1) {
                        UserSetCell(grid, row, col, FirstTrue());
                        filled = true;
                    }
        } while (filled && !IsSolved(grid));
    }
    bool FindFewestChoices(const Grid& grid, int& r, int& c, int& numChoices)
    {
        int best = 10;
        bool bestList[10] = {};
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 9; ++col) {
                if (grid[row][col] != 0)
                    continue;
                const int n = ListPossible(row, col, grid);
                if (n == 0) {
                    r = c = numChoices = 0;
                    return false;
                }
                if (n < best) {
                    best = n;
                    r = row;
                    c = col;
                    for (int d = 0; d < 10; ++d)
                        bestList[d] = list[d];
                }
            }
        if (best == 10) {
            r = c = numChoices = 0;
            return false;
        }
        numChoices = best;
        for (int d = 0; d < 10; ++d)
            list[d] = bestList[d];
        return true;
    }
    int PickOneTrue(const bool (&candidates)[10])
    {
        bool any = false;
        for (int d = 1; d <= 9; ++d)
            any = any || candidates[d];
        if (!any)
            return 0;
        const int start = m_generator.range(1, 9);
        for (int step = 0; step < 9; ++step) {
            const int d = (start - 1 + step) % 9 + 1;
            if (candidates[d])
                return d;
        }
        return 0;
    }

    Generator& m_generator;
    bool list[10] = {};
    int recursions = 0;
    int numSolns = 0;
};

} // namespace vexa::test
