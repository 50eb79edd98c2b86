#pragma once
// One packing: up to 2000 placed pieces whose cells are absolute lattice positions in the
// area's frame. Slot 1 holds the piece placed last. Slots behind `count` keep stale
// contents (and their colour index) and are never read.

#include "base/bytestream.h"
#include "pieces/stein.h"

namespace korvallo {

struct PieceSet;

struct TSolution {
    std::int32_t capacity = storeSlots;
    std::int32_t count = 0;
    std::int32_t xRange = 0;
    CheckedArray<TStein, 1, storeSlots> slots{"solution slots"};

    // Copies count and, for slots 1..count, number, count and all 16 cells; nothing else.
    void copy(const TSolution& source);
    // xRange := max(largest x over the cells in use, 0) * halfWidth.
    void calcxrange(int halfWidth);

    // The solution file layout: the 4 attribute bytes, count, then one piece record per slot.
    void saveto(ByteWriter& out, const TSetAttributes& attributes) const;
    // Both readers take the whole input into temporaries and check it before they touch the
    // solution or the attributes: a short or damaged input, a negative piece count, a record
    // of more than 16 cells or more pieces than the 2000 slots hold fails with an error naming
    // the source, and leaves both exactly as they were. On success the slots in use take the
    // records' count, number, parity and cells (their colour index stays), the attributes
    // take the input's 4 bytes, and xRange is recomputed.
    void loadfrom(ByteReader& in, TSetAttributes& attributes, int halfWidth);
    // Keeps the slots in use and appends the input's pieces behind them, every appended cell
    // moved by (dx, dy).
    void appendfrom(ByteReader& in, TSetAttributes& attributes, int dx, int dy, int halfWidth);

    // Counts this packing into the frequencies of the set's pieces: +1 for the piece at the
    // position named by each slot's number. A number outside the set fails with RangeError
    // before any frequency changes.
    void addfreq(PieceSet& set) const;
    // The sum of the frequencies of the pieces the slots name (RangeError as for addfreq),
    // held to the int32 range.
    std::int32_t freqsum(const PieceSet& set) const;
};

} // namespace korvallo
