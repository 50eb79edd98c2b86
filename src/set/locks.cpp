/*
 * Sets and clears the per-position lock flags and click marks of a PieceSet; invertLocking and
 * toggleLock map any nonzero flag to 0 and zero to 1.
 */
#include "set/locks.h"

namespace korvallo {

void unlockAll(PieceSet& set) {
    set.locked.fill(0);
    set.clicklocked.fill(0);
}

void invertLocking(PieceSet& set) {
    for (int i = 1; i <= set.piececount; ++i)
        set.locked[i] = set.locked[i] != 0 ? 0 : 1;
    set.clicklocked.fill(0);
}

void lockUsedPieces(PieceSet& set, const std::vector<int>& numbers) {
    // Checked first, so that a bad number locks nothing.
    for (int n : numbers)
        if (n < 1 || n > storeSlots)
            throw RangeError("lock flags (placed piece number)", n, 1, storeSlots);
    for (int n : numbers)
        set.locked[n] = 1;
}

void lockSymmetricPieces(PieceSet& set, const TSetAttributes& attributes) {
    for (int i = 1; i <= set.piececount; ++i)
        if (set.piece(i).symmetric(attributes)) set.locked[i] = 1;
}

void toggleLock(PieceSet& set, int p) {
    set.locked[p] = set.locked[p] != 0 ? 0 : 1;
    // The click mark follows the new flag, so unlocking by click also clears the mark.
    set.clicklocked[p] = set.locked[p];
}

} // namespace korvallo
