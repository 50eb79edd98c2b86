#include "pieces/lattice_isometry.h"

#include "base/errors.h"

#include <algorithm>

namespace korvallo {

bool isTurn(int g) {
    checkIsometry(g);
    return g < 6;
}

std::string isometryName(int g) {
    checkIsometry(g);
    if (g == 0) return "identity";
    if (g < 6) return "turn " + std::to_string(60 * g);
    return "mirror " + std::to_string(30 * (g - 6));
}

int composeIsometries(int a, int b) {
    checkIsometry(a);
    checkIsometry(b);
    // Turn i is r^i, mirror j is r^j m with m the mirror 0; m r m = r^-1.
    const bool ta = a < 6, tb = b < 6;
    const int i = ta ? a : a - 6, j = tb ? b : b - 6;
    if (ta && tb) return (i + j) % 6;
    if (ta) return 6 + (i + j) % 6;
    if (tb) return 6 + (i - j + 6) % 6;
    return (i - j + 6) % 6;
}

int inverseIsometry(int g) {
    checkIsometry(g);
    return g < 6 ? (6 - g) % 6 : g;
}

std::vector<TCell> applyIsometry(int g, const std::vector<TCell>& cells) {
    std::vector<TCell> out;
    out.reserve(cells.size());
    for (const TCell& c : cells)
        out.push_back(applyIsometry(g, c));
    return out;
}

Shape normalisedShape(std::vector<TCell> cells) {
    std::sort(cells.begin(), cells.end(), cellLess);
    if (cells.empty()) return cells;
    // The first cell is a lattice point, so moving it to (0, 0) is a lattice translation.
    const std::int32_t dx = cells.front().x, dy = cells.front().y;
    for (TCell& c : cells) {
        c.x -= dx;
        c.y -= dy;
    }
    return cells;
}

} // namespace korvallo
