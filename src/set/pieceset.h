#pragma once
// The piece set: the 2000-slot store, the set's slot range, per-position lock flags and
// click marks, orientation tables and the totals over the unlocked pieces.
//
// Position i (1-based) is store[firstslot + i - 1] and its `number` is i. Lock flags and
// click marks belong to positions, not pieces: loading a set keeps them.

#include "pieces/stein.h"
#include "set/lagen.h"

#include <memory>

namespace korvallo {

struct FreeTotals {
    std::int32_t freecount = 0;
    std::int32_t freearea = 0;
    std::int32_t minarea = 100;
    std::int32_t maxarea = 0;
    std::int32_t meanarea = 0;
    std::int32_t edgingsum = 0;
    std::int32_t frequencysum = 0;
};

struct PieceSet {
    CheckedArray<std::unique_ptr<TStein>, 1, storeSlots> store{"piece store"};
    std::int32_t firstslot = 1;
    std::int32_t lastslot = 0;
    std::int32_t piececount = 0;
    CheckedArray<std::uint8_t, 1, storeSlots> locked{"lock flags"};
    CheckedArray<std::uint8_t, 1, storeSlots> clicklocked{"click marks"};
    std::unique_ptr<TStein> patternpiece;
    FreeTotals totals;
    CheckedArray<std::unique_ptr<Tsteinlagen>, 1, storeSlots> tables{"orientation tables"};
    std::int32_t tablecount = 0;

    // The piece at set position i (1..piececount); RangeError outside.
    TStein& piece(int position);
    const TStein& piece(int position) const;

    // Recomputes the totals over the unlocked positions 1..piececount. meanarea keeps its
    // previous value when no piece is free.
    void freetotals();
};

// A deep copy with pieces and tables of its own, for a search that runs on another thread
// while this set stays as it is.
PieceSet cloneSet(const PieceSet& set);

// Discards every orientation table and builds tables[1..piececount] for the set under the
// given attributes; tablecount := piececount.
void buildtables(PieceSet& set, const TSetAttributes& attributes);

} // namespace korvallo
