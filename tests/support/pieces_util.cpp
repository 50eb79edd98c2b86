/*
 * Small helpers that build a `TStein` from cell lists or positions, read its 1-based cells back
 * out, and print them as "(x, y, mask)" triples.
 */
#include "support/pieces_util.h"

namespace korvallo::testing {

TStein pieceOf(const std::vector<TCell>& cells) {
    TStein p;
    for (const TCell& c : cells)
        p.append(c);
    // `triangles` is set once all the cells have been appended, so it counts every cell.
    p.triangles = p.area();
    return p;
}

TStein hexes(const std::vector<std::pair<int, int>>& positions) {
    std::vector<TCell> cells;
    // Mask 63 sets all six triangles, the same mask `areaOf` counts as six triangles.
    for (auto [x, y] : positions)
        cells.push_back({x, y, 63});
    return pieceOf(cells);
}

std::vector<TCell> cellsOf(const TStein& p) {
    std::vector<TCell> cells;
    for (int c = 1; c <= p.count; ++c)
        cells.push_back(p.cells[c]);
    return cells;
}

std::string describe(const TStein& p) {
    std::string s;
    for (int c = 1; c <= p.count; ++c) {
        if (c > 1) s += ", ";
        s += "(" + std::to_string(p.cells[c].x) + ", " + std::to_string(p.cells[c].y) + ", " +
             std::to_string(p.cells[c].mask) + ")";
    }
    return s;
}

} // namespace korvallo::testing
