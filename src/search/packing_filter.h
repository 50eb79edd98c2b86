#pragma once
// What a run that lists every packing asks before it lists one: whether to, and for how many
// raw packings the listed one stands. The search hands over the packing as its pieces in the
// area's cells and knows nothing of why one is kept; the distinct mode (enumerate/distinct.h)
// answers from the puzzle's symmetries.

#include "pieces/stein.h"

#include <cstdint>
#include <vector>

namespace korvallo {

// One placed piece of a packing.
struct PlacedPiece {
    int position = 0;         // set position
    std::vector<TCell> cells; // lattice cells in the area's frame
};

// What the filter says of a packing.
struct PackingVerdict {
    std::int64_t weight = 0; // 0: not listed; otherwise the raw packings it stands for
    int symmetries = 1;      // the puzzle's symmetries that map the packing onto itself
};

// Called from every worker thread, so it keeps no state.
class PackingFilter {
  public:
    virtual ~PackingFilter() = default;
    virtual PackingVerdict judge(const std::vector<PlacedPiece>& packing) const = 0;
};

} // namespace korvallo
