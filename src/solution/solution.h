#pragma once
// One packing: up to 2000 placed pieces whose cells are absolute lattice positions in the
// area's frame. Slot 1 holds the piece placed last. Slots behind `count` keep stale
// contents (and their colour index) and are never read.

#include "pieces/stein.h"

namespace korvallo {

struct TSolution {
    std::int32_t capacity = storeSlots;
    std::int32_t count = 0;
    std::int32_t xRange = 0;
    CheckedArray<TStein, 1, storeSlots> slots{"solution slots"};

    // Copies count and, for slots 1..count, number, count and all 16 cells; nothing else.
    void copy(const TSolution& source);
    // xRange := max(largest x over the cells in use, 0) * halfWidth.
    void calcxrange(int halfWidth);
};

} // namespace korvallo
