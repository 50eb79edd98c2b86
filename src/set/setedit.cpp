/*
 * Edits the set one position at a time while keeping store slots, piece numbers and orientation
 * tables aligned. All checks run before the first change, and removeLockedPieces is built on
 * removepiece.
 */
#include "set/setedit.h"

namespace korvallo {

namespace {

void checkPosition(const PieceSet& set, int p) {
    if (p < 1 || p > set.piececount) throw RangeError("set positions", p, 1, set.piececount);
}

void checkRoomForOneMore(const PieceSet& set) {
    if (set.lastslot + 1 > storeSlots)
        throw RangeError("piece store", set.lastslot + 1, 1, storeSlots);
}

} // namespace

void addpiece(PieceSet& set, const TStein& piece) {
    checkRoomForOneMore(set);
    auto added = std::make_unique<TStein>();
    added->copy(piece);
    added->maxrand(); // may fail on an oversized piece; nothing has changed yet
    added->triangles = added->area();
    ++set.lastslot;
    ++set.piececount;
    // Numbers count from firstslot: with firstslot 101 and lastslot 150, the piece goes to slot
    // 151 as number 51.
    added->number = set.lastslot - set.firstslot + 1;
    set.store[set.lastslot] = std::move(added);
}

void addcopy(PieceSet& set, int p) {
    checkPosition(set, p);
    checkRoomForOneMore(set);
    // Moves from the last position down to p, so no slot is overwritten before its piece has
    // moved.
    for (int i = set.piececount; i >= p; --i) {
        auto& from = set.store[set.firstslot + i - 1];
        from->number = i + 1;
        set.store[set.firstslot + i] = std::move(from);
        set.tables[i + 1] = std::move(set.tables[i]);
    }
    ++set.lastslot;
    ++set.piececount;
    // Tables cover positions 1..tablecount, so the count grows only when p lies inside that range.
    if (set.tablecount >= p) ++set.tablecount;

    // A new piece: the copy's frequency and colour start at 0.
    auto copy = std::make_unique<TStein>();
    copy->copy(set.piece(p + 1));
    copy->number = p;
    set.store[set.firstslot + p - 1] = std::move(copy);
    if (const auto& table = set.tables[p + 1]) {
        set.tables[p] = std::make_unique<Tsteinlagen>();
        set.tables[p]->copy(*table);
    }
    set.locked.fill(0);
    set.clicklocked.fill(0);
}

void removepiece(PieceSet& set, int p) {
    checkPosition(set, p);
    set.store[set.firstslot + p - 1].reset();
    set.tables[p].reset();
    if (set.tablecount >= p) --set.tablecount;
    --set.piececount;
    --set.lastslot;
    // piececount is already reduced, so the loop moves each later position i + 1 into i, with its
    // flags.
    for (int i = p; i <= set.piececount; ++i) {
        set.locked[i] = set.locked[i + 1];
        set.clicklocked[i] = set.clicklocked[i + 1];
        auto& from = set.store[set.firstslot + i];
        from->number = i;
        set.store[set.firstslot + i - 1] = std::move(from);
        set.tables[i] = std::move(set.tables[i + 1]);
    }
}

void patternToSet(PieceSet& set, const TSetAttributes& attributes, std::unique_ptr<TStein> piece) {
    set.patternpiece = std::move(piece);
    if (!set.patternpiece) return;
    addpiece(set, *set.patternpiece);
    buildtables(set, attributes);
}

void removeLockedPieces(PieceSet& set) {
    int i = 1;
    // Example: with positions 2 and 3 of 4 locked, i stays at 2 through two removals. The former
    // position 4 lands at 2 unlocked, and i rises to 3, past piececount 2.
    while (i <= set.piececount) {
        if (set.locked[i] != 0)
            removepiece(set, i); // the next piece moves into position i
        else
            ++i;
    }
}

} // namespace korvallo
