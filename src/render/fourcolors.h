#pragma once
// Four-colouring of a packing: every placed piece gets a colour index 1..4 (`color`) so that
// pieces sharing an edge differ.

#include "solution/solution.h"

namespace korvallo {

// Limits of the colouring's tables: cells with x in 0..100 and y in 0..50, at most 250
// placed pieces, at most 10 distinct neighbours per piece. Beyond them it fails with
// RangeError and no colour index changes: the colours are computed aside and written into
// the slots only at the end.
constexpr int fourColorsMaxX = 100;
constexpr int fourColorsMaxY = 50;
constexpr int fourColorsMaxPieces = 250;
constexpr int fourColorsMaxNeighbours = 10;

void fourColors(TSolution& solution);

} // namespace korvallo
