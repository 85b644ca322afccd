#pragma once
// A cell of a grid, offered to game code beside the grid solver.

namespace vexa {

struct logicPosition {
    logicPosition(int row, int col) : row(row), col(col) {}
    int row;
    int col;
};

} // namespace vexa
