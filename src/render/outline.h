#pragma once
// The boundary of a piece as closed loops of hexagon corners, so that a drawing can give a
// piece one path even when it has holes or parts that do not touch. The SVG export and the
// packing pictures format the same loops in their own units.

#include "pieces/stein.h"

#include <cstdint>
#include <vector>

namespace korvallo {

// Corner `corner` (0..5, the corners P0..P5 of the hexagon drawing) of the lattice cell (x, y).
struct OutlineCorner {
    std::int64_t x = 0;
    std::int64_t y = 0;
    int corner = 0;
    friend bool operator==(const OutlineCorner&, const OutlineCorner&) = default;
};
using OutlineLoop = std::vector<OutlineCorner>;

// The loops walk with the piece's inside on the left as seen on the screen (y down): outer
// boundaries counter-clockwise, holes clockwise. A loop starts with its first corner and ends
// back on it. The first loop is the outer boundary of the leftmost cell of the top row; the
// others follow in the order their first unwritten boundary side or half-hexagon cut is met,
// scanning columns left to right and, within a column, rows top to bottom. A walk that does
// not come back to its start (only masks other than whole and half hexagons can make one)
// stops after 101 steps; one that closes always closes sooner, since it has at most six
// states per cell.
std::vector<OutlineLoop> outlineLoops(const TStein& piece);

} // namespace korvallo
