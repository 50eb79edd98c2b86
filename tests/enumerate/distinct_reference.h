#pragma once
// A count of distinct packings that shares no code with the symmetry analysis, for small
// puzzles only: every packing by brute force, every symmetry applied to it, the distinct
// results counted.
//
// It works on triangles, not on cells: triangle k of cell (x, y) is the point three times its
// centroid, 3·(x, y) + (neighbourDx[k], neighbourDy[k]), written in the integer basis of the
// east and north-east neighbour vectors. Turns and mirrors of the plane are then 2 x 2
// integer matrices (the twelve are generated from the 60 degree turn and the left–right
// mirror, not listed), and a lattice translation is a vector with both coordinates divisible
// by three. A piece's allowed orientations come from its own turns and flips under the set
// attributes, not from the orientation tables. A packing covers every triangle of the area
// with free pieces, each used at most once, as the search's packings do; pieces left over
// are allowed.

#include "pieces/stein.h"
#include "support/search_util.h"

#include <string>
#include <vector>

namespace korvallo::testing {

struct SymmetryPuzzle {
    std::string name;
    std::vector<TStein> pieces; // in corner position, all free
    TSetAttributes attributes;
    std::vector<Place> places; // the area, in fill order
};

// The fixtures: whole hexagons and half hexagons in pieces and areas, a one-sided set closed
// under mirroring and one that is not, magnetized, polarized and orthogonal magnetized
// pieces, copies (also more than the area needs, so that some stay unused), areas with all
// twelve symmetries, a single mirror and none.
std::vector<SymmetryPuzzle> symmetryPuzzles();
const SymmetryPuzzle& symmetryPuzzle(const std::string& name);

struct RawPiece {
    int position = 0; // 1-based, the order of `pieces`
    std::vector<TCell> cells;
};
using RawPacking = std::vector<RawPiece>;

// Every packing, each once, pieces told apart by their position.
std::vector<RawPacking> rawPackingsByBruteForce(const SymmetryPuzzle& puzzle);

struct BruteForceCount {
    long long raw = 0;      // packings with pieces told apart
    long long distinct = 0; // classes under the allowed symmetries and interchanges
    int symmetries = 0;     // size of the allowed group
};
BruteForceCount distinctCountByBruteForce(const SymmetryPuzzle& puzzle);

} // namespace korvallo::testing
