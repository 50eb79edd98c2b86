#pragma once
// A regular hexagon of hexagons as an area: the built-in demonstration puzzle of the command
// line and the benchmarks' target. Not a menu command.

#include "pattern/flaeche.h"

namespace korvallo {

// The hexagon with `side` hexagons on each edge (3 side (side - 1) + 1 places), filled in
// reading order: lattice row by lattice row, left to right. InputError for a side below 1
// or one that does not fit the area's grid.
Tflaeche hexagonArea(int side);

} // namespace korvallo
