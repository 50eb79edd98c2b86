#pragma once
// Family enumeration: builds or rebuilds the piece set in generations.
//
// Each generation step takes every piece of the set, applies one growth operator at every
// cell, place and orientation in a fixed loop order and appends each new shape behind the
// set, unless an equal shape is already in the new generation. The order in which shapes
// first appear is the order of the set the user sees, so the loop orders are part of the
// contract.
//
// A command is all or nothing: a step that needs store slot 2001, or a grown piece that
// would need a 17th cell, throws RangeError and leaves the store, firstslot, lastslot, the
// set, its flags and its tables exactly as they were.

#include "set/pieceset.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace korvallo {

// Generation kinds, the tags of the Pieces menu items.
enum GenerationKind : int {
    kindFamily = 1,      // reset to the hexagon, then count - 1 growth steps
    kindHalfhex = 4,     // count half-hexagon steps
    kindHexagon = 7,     // count hexagon steps
    kindDohex = 11,      // count dohex steps
    kindPattern = 12,    // one step with set.patternpiece as the addition
    kindRenormalise = 13 // one step that re-derives the set under new attributes
};

// How far a generation has got: the fraction of its source pieces grown so far, rising from
// 0 to 1 over all its steps. Called after every source piece, so keep it cheap.
using GenerationProgress = std::function<void(double fraction)>;

// Rebuilds the set in set.store and refreshes numbers, measures, lock flags and free totals.
// Does not build the orientation tables. Kind 12 needs set.patternpiece (InputError if none);
// it is turned and reflected in place by the step, as the addition of every piece.
void generateSet(PieceSet& set, int count, int kind, const TSetAttributes& attributes,
                 const GenerationProgress& progress = {});

// Pieces "Hexagon" (1) .. "Pentahexes" (5): the family of `count` hexagons, with tables.
void generateFamily(PieceSet& set, const TSetAttributes& attributes, int count,
                    const GenerationProgress& progress = {});

// Replaces the set by the families of the given sizes one after the other (e.g. {3, 4}: the
// trihexes, then the tetrahexes), numbered from 1, unlocked, with tables and totals. Puzzles
// made of several families (the demonstration, the benchmarks) start from it.
void useFamilies(PieceSet& set, const TSetAttributes& attributes, std::initializer_list<int> sizes);

// Pieces "Add Halfhex" (4), "Add Hexagon" (7), "Add Dohex" (11): one step, with tables.
void addToSet(PieceSet& set, const TSetAttributes& attributes, int kind,
              const GenerationProgress& progress = {});

// Pieces "Add Pattern": `piece` is the area turned into a piece (none when the area has more
// than 16 cells). It becomes set.patternpiece; without a piece nothing else happens.
void addPatternToSet(PieceSet& set, const TSetAttributes& attributes, std::unique_ptr<TStein> piece,
                     const GenerationProgress& progress = {});

} // namespace korvallo
