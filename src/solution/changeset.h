#pragma once
// "Convert Solution to New Set": relabels the placed pieces with the numbers of equal pieces
// of the current set.

#include "set/pieceset.h"
#include "solution/solution.h"

namespace korvallo {

// Greedy matching in slot order: each placed piece, brought to the corner and to its
// canonical form under `attributes`, takes the first set piece (in store order) that no
// earlier slot took and that equals it cell for cell. Set pieces are compared as stored.
// When every slot finds a match, the slots' numbers become those pieces' numbers and the
// result is true; otherwise nothing changes and the result is false. Cells never change.
bool changeSet(TSolution& solution, const PieceSet& set, const TSetAttributes& attributes);

} // namespace korvallo
