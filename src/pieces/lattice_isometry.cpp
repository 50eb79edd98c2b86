#include "pieces/lattice_isometry.h"

#include "base/errors.h"

namespace korvallo {

void checkIsometry(int g) {
    if (g < 0 || g >= isometryCount) throw RangeError("isometries", g, 0, isometryCount - 1);
}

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

int isometryMask(int g, int mask) {
    checkIsometry(g);
    int out = mask & ~fullHex;
    for (int k = 0; k < 6; ++k) {
        if ((mask >> k & 1) == 0) continue;
        const int to = g < 6 ? (k + g) % 6 : ((g - 6 - k) % 6 + 6) % 6;
        out |= 1 << to;
    }
    return out;
}

TCell applyIsometry(int g, const TCell& cell) {
    checkIsometry(g);
    long long x = cell.x, y = cell.y;
    int turns = g;
    if (g >= 6) {
        y = -y;
        turns = g - 6;
    }
    for (int t = 0; t < turns; ++t)
        turnPosition(x, y);
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), isometryMask(g, cell.mask)};
}

std::vector<TCell> applyIsometry(int g, const std::vector<TCell>& cells) {
    std::vector<TCell> out;
    out.reserve(cells.size());
    for (const TCell& c : cells)
        out.push_back(applyIsometry(g, c));
    return out;
}

} // namespace korvallo
