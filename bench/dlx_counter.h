#pragma once
// A yardstick for the search: Knuth's Algorithm X on dancing links, counting the exact covers
// of the placements the search would try on the same puzzle. The benchmarks time it beside
// All Solutions in the same process, so that every run shows how the search compares with a
// plain exact-cover counter on the machine of the day; a test holds the two counts equal.

#include "pieces/attributes.h"
#include "search/baustelle.h"
#include "set/pieceset.h"

#include <cstdint>
#include <vector>

namespace korvallo::bench {

// Items 0..primary-1 are covered exactly once, items primary..items-1 at most once; each
// option lists the items it covers.
struct ExactCover {
    int items = 0;
    int primary = 0;
    std::vector<std::vector<int>> options;
};

// The packings of the whole area on `board` (as belegemitfolge left it) by the set's free
// pieces, as the search counts them: copies of a piece are different pieces. An item per
// place when the area and the pieces are whole hexagons, else one per triangle of the area;
// then one per free piece, primary when the pieces' area is the area's (every packing uses
// them all), otherwise secondary. The options are the search's own placements
// (fittingPlacements), so the orientation tables and the parity mode count as they do there.
ExactCover packingCover(const Tbaustelle& board, const PieceSet& set,
                        const TSetAttributes& attributes);

// The number of exact covers: Algorithm X on dancing links, each step branching on the
// primary item with the fewest options left, counting without listing. `nodes`, when given,
// receives the nodes of its tree: the counter's tree beside the search's placements.
std::uint64_t countExactCovers(const ExactCover& cover, std::uint64_t* nodes = nullptr);

} // namespace korvallo::bench
