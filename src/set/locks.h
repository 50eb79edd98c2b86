#pragma once
// The Lock menu and the lock toggle by click. Lock flags belong to positions 1..2000, not to
// pieces; a locked piece stays in the set but takes no part in a search.

#include "set/pieceset.h"

#include <vector>

namespace korvallo {

// Lock "Unlock All": clears lock flags and click marks at all 2000 positions.
void unlockAll(PieceSet& set);

// Lock "Invert Locking": inverts the lock flags of positions 1..piececount and clears the
// click marks at all 2000 positions.
void invertLocking(PieceSet& set);

// Lock "Lock Used Pieces": `numbers` are the set positions of the placed pieces of the
// current packing. A number outside 1..2000 fails with RangeError and locks nothing.
void lockUsedPieces(PieceSet& set, const std::vector<int>& numbers);

// Lock "Lock Symmetric Pieces": locks every piece that is its own mirror image under the
// attributes' mirror and turning rules.
void lockSymmetricPieces(PieceSet& set, const TSetAttributes& attributes);

// A click on position p with "Lock Unlock by Click" checked: inverts its lock flag and marks
// the lock as set by a click. RangeError outside 1..2000.
void toggleLock(PieceSet& set, int p);

} // namespace korvallo
