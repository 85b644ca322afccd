#pragma once
// A cell of a grid with its row, column and total weights, offered to game code
// beside the grid solver.

namespace vexa {

struct onesList {
    onesList(int row, int col, int weightRow, int weightCol, int weightTotal)
        : row(row), col(col), weightRow(weightRow), weightCol(weightCol), weightTotal(weightTotal) {}
    int row;
    int col;
    int weightRow;
    int weightCol;
    int weightTotal;
};

} // namespace vexa
