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

#include "pieces/stein.h"

#include <string>
#include <vector>

namespace korvallo {

constexpr int isometryCount = 12;

void checkIsometry(int g);       // RangeError unless g = 0..11
bool isTurn(int g);              // g = 0..5
std::string isometryName(int g); // "identity", "turn 60" .. "turn 300", "mirror 0" .. "mirror 150"
int composeIsometries(int a, int b); // a after b
int inverseIsometry(int g);
int isometryMask(int g, int mask);             // bits 0..5 permuted; higher bits kept as they are
TCell applyIsometry(int g, const TCell& cell); // position about (0, 0), and mask
std::vector<TCell> applyIsometry(int g, const std::vector<TCell>& cells);

// A lattice position turned by 60 degrees counter-clockwise about the origin. Exact on the
// lattice, where x + y is even; for odd input the division truncates like the rest of the
// system's integer arithmetic.
constexpr void turnPosition(long long& x, long long& y) {
    const long long nx = (x + 3 * y) / 2, ny = (y - x) / 2;
    x = nx;
    y = ny;
}

} // namespace korvallo
