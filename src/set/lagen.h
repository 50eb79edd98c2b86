#pragma once
// Orientation tables: per set position, the piece's distinct allowed orientations as board
// offsets, so the search places a piece by adding offsets to an anchor position.

#include "base/checked_array.h"

#include <cstdint>

namespace korvallo {

// Positions per pair of lattice rows on the board; the orientation tables' offsets and the
// board's layout share it.
constexpr int boardStride = 151;

// Board offset of a cell (x, y) of an orientation in corner position: (151*y + x) div 2.
struct TLageCell {
    std::int32_t offset = 0;
    std::int32_t mask = 0;
    friend bool operator==(const TLageCell&, const TLageCell&) = default;
};

struct Tsteinlagen {
    std::int32_t lagecount = 0;
    CheckedArray<CheckedArray<TLageCell, 1, maxCells>, 1, maxOrientations> lage{"orientations"};
    CheckedArray<std::uint8_t, 1, maxOrientations> lageparity{"orientation parities"};

    void copy(const Tsteinlagen& source) { *this = source; }
};

} // namespace korvallo
