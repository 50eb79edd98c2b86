#pragma once
// The distinct mode of All Solutions: one packing of each class of packings that differ only
// by a symmetry of the puzzle and by swapping interchangeable pieces (see symmetry.h).
//
// The search is reduced, not filtered afterwards, where a piece can break the symmetry: when
// every packing uses every free piece and one piece's type is unique (the breaker), only one
// orientation of each orbit of its orientations under the group is left in its table, and a
// class then meets the search once per symmetry that keeps the breaker at a representative;
// the class-minimum test among those keeps one. Without a breaker every packing is searched
// and the class minimum over the whole group is kept. Either way, of the raw packings that
// differ only by which copies they use and where, the one with the lowest copies in rising
// order is kept.
//
// A symmetry maps packings onto packings only when nothing but the area and the pieces decides
// what is a packing: a partial target, the bounds and "last places late" depend on the fill
// order, which no symmetry keeps, so the mode refuses them.

#include "enumerate/symmetry.h"
#include "search/packing_filter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvallo {

struct SearchOptions;

struct DistinctPlan {
    SymmetryAnalysis analysis;
    bool restricted = false; // the breaker's table keeps one orientation per orbit
    // "12 symmetries of the area; 12 allowed by the set; copies interchangeable"
    std::string description() const;
};

// From the area on the board (after belegemitfolge) and the set. InputError when the options
// make the mode meaningless (see above) or a free piece has no table.
DistinctPlan planDistinct(const Tbaustelle& board, const PieceSet& set,
                          const TSetAttributes& attributes, const SearchOptions& options);

// Leaves in the breaker's table only its orbits' representatives (when the plan restricts).
void restrictBreaker(PieceSet& set, const DistinctPlan& plan);

class DistinctFilter : public PackingFilter {
  public:
    explicit DistinctFilter(const DistinctPlan& plan);
    PackingVerdict judge(const std::vector<PlacedPiece>& packing) const override;

  private:
    // A packing the restriction alone makes its class's one: no class test, no symmetry.
    bool settledByTheBreaker(const std::vector<PlacedPiece>& packing) const;
    const DistinctPlan& plan_;
    bool fastPath_ = false;
};

// The closing lines a distinct listing adds after the usual report.
std::string distinctClosing(long long distinct, long long raw, const std::string& symmetries);

} // namespace korvallo
