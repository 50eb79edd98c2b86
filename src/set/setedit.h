#pragma once
// Single-piece edits of the set: append, copy, remove. Each keeps the invariant that the
// piece at position i is store[firstslot + i - 1] with `number` i, and moves the orientation
// tables with their pieces. A position outside the set, or a set that would need more than
// 2000 slots, fails with RangeError before anything changes.

#include "set/pieceset.h"

#include <memory>

namespace korvallo {

// Appends a copy of `piece` (corner position and measures by maxrand). The flags at the new
// position are left as they are, so a piece appended to a position that was locked starts
// locked. The orientation tables are not rebuilt.
void addpiece(PieceSet& set, const TStein& piece);

// Pieces popup "Add Another Copy": inserts a copy of the piece at position p in front of it,
// with its own copy of the orientation table. Every lock flag and click mark is cleared.
void addcopy(PieceSet& set, int p);

// Pieces popup "Remove Piece": removes position p; the flags of the later positions move
// down with their pieces, and those of the former last position keep their values.
void removepiece(PieceSet& set, int p);

// Pieces "Pattern to Set": `piece` is the pattern turned into a piece (none when the pattern
// has more than 16 cells). It becomes set.patternpiece; if there is one, it is appended and
// the tables of the whole set are rebuilt.
void patternToSet(PieceSet& set, const TSetAttributes& attributes, std::unique_ptr<TStein> piece);

// Pieces "Remove Locked Pieces".
void removeLockedPieces(PieceSet& set);

} // namespace korvallo
