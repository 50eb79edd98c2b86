#pragma once
// Pack Most Constrained First: a search of its own beside bauen's fill-order search, for the
// areas whose fill order leads bauen astray. Where bauen fills the first place of the fill
// order that is not full, this search fills, at every step, the place that the fewest
// placements still fit (the most constrained one: a place that nothing fits ends the branch
// at once, a place that one thing fits is filled with it before anything is guessed), as
// exact-cover solvers do. When the pieces left are just what the target still needs, each
// must be placed, and a piece with fewer placements than any place is the choice instead (a
// piece that fits nowhere ends the branch). Ties, and the order in which the placements of
// the choice are tried, are drawn from the workspace's generator, so a seed gives the same
// packing and independent streams explore different trees.
//
// A limited run gives up after a budget of placements; the Pack loop
// (app/pack_constrained.h) starts the next run with the budget of the Luby sequence (1, 1,
// 2, 1, 1, 2, 4, ... times Maximum Placements), so that one unlucky early choice costs one
// short run and the long runs still come. Complete Search runs once, without budget, and
// proves that no packing exists when its tree runs out.
//
// What it keeps to, as bauen does: locks (only the unlocked pieces take part), copies (each
// is placed at most once; interchangeable copies are one kind with a count, so the search
// never tries them in both orders), the piece attributes through the orientation tables, the
// parity rule, half hexagons in pieces and area (a hexagon holds one whole cell or two cells
// whose masks complete each other, as bauen's fit rule says), the breadth (at most that many
// pieces tried at a place, in a limited run), the void check (every free region, as
// lueckentest judges it, and switched off for the same pieces and areas), and the Partial
// Solution target. With a partial target the search may leave a place uncovered as long as
// the triangles left do not exceed what the target allows, so it covers the target anywhere
// in the area, where bauen covers it from the start of the fill order.
//
// What it cannot keep to is refused (constrainedRefusal): the three bounds judge a piece by
// the pieces placed before it, and "last places late" blocks the end of a fill order, and
// this search has neither order.
//
// Data. The placements that fit the empty area are found once (fitting_placements.h), those
// of copies of one kind only once. Every place keeps the cells of the placements still
// possible on it in a list, and every kind its placements; the length of a place's list is
// its count. A placement that stops being possible is taken out of every list it is in by
// swapping it behind the list's end; putting it back, in exactly the reverse order, is one
// increment per list (the inverse of taking out, as dancing links are). Nothing is
// allocated per node.

#include "search/baustelle.h"
#include "search/options.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korvallo {

// Why the search cannot run with these options, in one line; empty when it can.
std::string constrainedRefusal(const SearchOptions& options);

// Term i (i >= 1) of the Luby sequence 1, 1, 2, 1, 1, 2, 4, 1, 1, 2, 1, 1, 2, 4, 8, ...
std::int64_t lubyTerm(std::int64_t i);

class ConstrainedSearch {
  public:
    ConstrainedSearch();
    ~ConstrainedSearch();
    ConstrainedSearch(const ConstrainedSearch&) = delete;
    ConstrainedSearch& operator=(const ConstrainedSearch&) = delete;

    // One run on the board as belegemitfolge left it, with what bauen reads from the board
    // and the context (Complete Search, breadth, Partial Solution, Stop). A limited run gives
    // up after `budget` placements (0: never). As bauen: true when the target got covered,
    // and when the run refused to start (too few free pieces, No to the area question); the
    // solution holds the packing on the board when the run ended (slot 1 the piece placed
    // last), `remainingArea` the target minus the most covered, and the board's
    // runExhausted, lastRunDepth, placementCounter and cells tell how it ended. The placements
    // found at the first run are kept for the next while the fill order, the places, the
    // free pieces and the parity mode stay; the orientation tables must not change between
    // runs of one object. InputError for options it refuses (constrainedRefusal).
    bool run(Tbaustelle& board, SearchContext& context, std::int64_t budget, int& remainingArea);

    // The last run ended because its tree ran out, and neither a budget nor the breadth left
    // anything out: the area has no packing with these pieces.
    bool searchedWholeTree() const;

  private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace korvallo
