/*
 * Resolves set positions to store slots, totals the unlocked pieces, and deep-copies a set so it
 * can be used apart from the original.
 */
#include "set/pieceset.h"

namespace korvallo {

TStein& PieceSet::piece(int position) {
    if (position < 1 || position > piececount)
        throw RangeError("set positions", position, 1, piececount);
    // Example: with firstslot 101, position 5 reads slot 105.
    auto& slot = store[firstslot + position - 1];
    if (!slot)
        throw RangeError("piece store (empty slot)", firstslot + position - 1, 1, storeSlots);
    return *slot;
}

const TStein& PieceSet::piece(int position) const {
    // Reuses the checked non-const lookup; the reference is returned as const again.
    return const_cast<PieceSet*>(this)->piece(position);
}

} // namespace korvallo

namespace korvallo {

void PieceSet::freetotals() {
    // Starts from a fresh FreeTotals, so with no free piece minarea stays 100 and maxarea stays 0.
    FreeTotals t;
    t.meanarea = totals.meanarea;
    for (int i = 1; i <= piececount; ++i) {
        if (locked[i] != 0) continue;
        const TStein& p = piece(i);
        ++t.freecount;
        t.freearea += p.triangles;
        t.edgingsum += p.edging;
        t.frequencysum += p.frequency;
        if (p.triangles > t.maxarea) t.maxarea = p.triangles;
        if (p.triangles < t.minarea) t.minarea = p.triangles;
    }
    // Integer division: a freearea of 25 over 4 free pieces gives a meanarea of 6.
    if (t.freecount >= 1) t.meanarea = t.freearea / t.freecount;
    totals = t;
}

PieceSet cloneSet(const PieceSet& set) {
    PieceSet copy;
    // Every slot is copied, not just firstslot..lastslot, so pieces and tables outside the set's
    // range are kept too.
    for (int i = 1; i <= storeSlots; ++i) {
        if (set.store[i]) copy.store[i] = std::make_unique<TStein>(*set.store[i]);
        if (set.tables[i]) copy.tables[i] = std::make_unique<Tsteinlagen>(*set.tables[i]);
    }
    copy.firstslot = set.firstslot;
    copy.lastslot = set.lastslot;
    copy.piececount = set.piececount;
    copy.locked = set.locked;
    copy.clicklocked = set.clicklocked;
    if (set.patternpiece) copy.patternpiece = std::make_unique<TStein>(*set.patternpiece);
    copy.totals = set.totals;
    copy.tablecount = set.tablecount;
    return copy;
}

} // namespace korvallo
