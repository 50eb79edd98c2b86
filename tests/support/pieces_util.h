#pragma once
// Building pieces from cell lists in tests.

#include "pieces/stein.h"

#include <string>
#include <vector>

namespace korvallo::testing {

// Cells (x, y, mask) in the given order; mask defaults to 63 when given as (x, y) pairs.
TStein pieceOf(const std::vector<TCell>& cells);
TStein hexes(const std::vector<std::pair<int, int>>& positions);
std::vector<TCell> cellsOf(const TStein& p);
std::string describe(const TStein& p); // "(0, 0, 63), (2, 0, 63)"

} // namespace korvallo::testing
