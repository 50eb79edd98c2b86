#pragma once
// Every placement of the free pieces that fits the board as belegemitfolge left it. Two
// things count with them: the most-constrained-first search (constrained_pack.h), which
// keeps for every place the placements still possible, and the fill order "From the
// Tightest Place" (pattern/fill_order.h), which starts where the fewest fit.
//
// They live here, beside the board, because whether a placement fits is the search's own
// rule on board bytes and board positions: an empty hexagon takes a cell of any mask, a
// partly covered one only the mask that completes it, and in parity mode the orientation's
// parity and the board position of its origin decide. Counting on the area's places alone
// would need a second copy of that rule.

#include "pieces/attributes.h"
#include "search/baustelle.h"
#include "set/pieceset.h"

#include <cstdint>
#include <vector>

namespace korvallo {

// One cell of a placement: the place it covers, as a fill index (1..fillCount), and its
// triangle mask.
struct FittingCell {
    std::int32_t place = 0;
    std::int32_t mask = 0;
};

struct FittingPlacement {
    std::int32_t position = 0;    // the piece's set position
    std::int32_t orientation = 0; // in the piece's orientation table as it stands
    std::int32_t base = 0;        // board position of the orientation's origin
    std::int32_t firstCell = 0;   // its cells in FittingPlacements::cells, in table order
    std::int32_t cellCount = 0;
};

struct FittingPlacements {
    std::vector<FittingPlacement> placements;
    std::vector<FittingCell> cells;
};

// The placements of every unlocked piece, each once, piece by piece in set order,
// orientation by orientation in table order, then by the place of the first cell in fill
// order. A placement fits when every cell lies on a place of the area, counted on the
// lattice so that nothing wraps into another row, the cell fits the place's byte, and in
// parity mode (attributes.paritymode != 0) the orientation's parity plus the board position
// of its origin is even. The board must hold what belegemitfolge wrote. InputError for a
// piece without an orientation table or with two cells on one position, as the search
// refuses them.
FittingPlacements fittingPlacements(const Tbaustelle& board, const PieceSet& set,
                                    const TSetAttributes& attributes);

} // namespace korvallo
