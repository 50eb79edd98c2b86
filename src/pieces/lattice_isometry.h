#pragma once
// The twelve isometries of the hexagon lattice about the origin (0, 0), as the turning and
// mirroring of pieces and the symmetry analysis of puzzles both use them.
//
// Index g = 0..11, every one about the lattice origin (0, 0):
// - g = 0..5 turn by 60·g degrees counter-clockwise as seen on the screen, the way `drehe`
//   turns: direction k becomes direction k + g, triangle k becomes triangle k + g (mod 6).
// - g = 6 + j mirrors in the axis through the origin at 30·j degrees counter-clockwise from
//   east: direction (and triangle) k becomes j − k (mod 6). "mirror 0" is the top–bottom
//   mirror of orthogonal magnetized sets (y → −y), "mirror 90" the left–right mirror of the
//   other sets (x → −x). Mirror j is mirror 0 followed by turn j.
// Every symmetry of the hexagon lattice is one of these followed by a lattice translation
// (dx, dy) with dx + dy even. Translations that keep only the triangles (by a hexagon's
// corner) are left out on purpose: they move a hexagon's centre onto a corner, so no cell of
// a piece, whole or half, would land on one cell again.

#include "base/errors.h"
#include "pieces/stein.h"

#include <string>
#include <vector>

namespace korvallo {

constexpr int isometryCount = 12;

bool isTurn(int g);              // g = 0..5
std::string isometryName(int g); // "identity", "turn 60" .. "turn 300", "mirror 0" .. "mirror 150"
int composeIsometries(int a, int b); // a after b
int inverseIsometry(int g);
std::vector<TCell> applyIsometry(int g, const std::vector<TCell>& cells);

// A cell list normalised by translation: cells sorted by row, column, mask, and moved so that
// the first lies at (0, 0). Two cell lists are lattice translates of each other exactly when
// their normalised shapes are equal.
using Shape = std::vector<TCell>;
Shape normalisedShape(std::vector<TCell> cells);

// A lattice position turned by 60 degrees counter-clockwise about the origin. Exact on the
// lattice, where x + y is even; for odd input the division truncates like the rest of the
// system's integer arithmetic.
constexpr void turnPosition(long long& x, long long& y) {
    const long long nx = (x + 3 * y) / 2, ny = (y - x) / 2;
    x = nx;
    y = ny;
}

// The symmetry analysis applies these to every cell of every packing it compares, so they
// are inline.

// RangeError unless g = 0..11.
inline void checkIsometry(int g) {
    if (g < 0 || g >= isometryCount) throw RangeError("isometries", g, 0, isometryCount - 1);
}

// Bits 0..5 permuted; higher bits kept as they are.
inline int isometryMask(int g, int mask) {
    checkIsometry(g);
    int out = mask & ~fullHex;
    for (int k = 0; k < 6; ++k) {
        if ((mask >> k & 1) == 0) continue;
        const int to = g < 6 ? (k + g) % 6 : ((g - 6 - k) % 6 + 6) % 6;
        out |= 1 << to;
    }
    return out;
}

// The position about (0, 0), and the mask.
inline TCell applyIsometry(int g, const TCell& cell) {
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

} // namespace korvallo
