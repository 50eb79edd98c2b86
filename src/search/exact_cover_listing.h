#pragma once
// All Solutions by exact cover: the second engine of a listing. Where the fill-order search
// fills the first open place of the fill order and tries the free pieces in order, this one
// branches at every node on what the fewest placements still fit, as exact-cover solvers do:
// the open place whose first open triangle the fewest placements cover, or, when the free
// pieces just cover what is left, the unused piece with the fewest placements. A place that
// nothing fits ends the branch at once, and a place that one placement fits is filled
// before anything is guessed, so its tree is a fraction of the fill-order search's.
//
// It finds the same packings and lists each with the fill-order search's own line: the
// pieces ordered as that search would have placed them (by the first place of the fill order
// each covers; two half cells on one empty place with the one holding triangle 0 first),
// listed last placed first. Only the order of the lines differs, and it is fixed by the
// inputs: the engine draws nothing, so the seed changes no line and no line's place.
//
// Data. Every placement that fits the empty area is found once (fitting_placements.h); the
// placements still possible at a node are a bit set over them, one per depth. A place (or,
// with half hexagons, each of its triangles) has the set of placements that cover it, and
// every piece the set of its own: placing a placement clears from the next depth's set
// everything that shares a triangle or the piece with it, and counting what fits a place is
// an AND and a population count. Undoing is going back one depth. Nothing is allocated per
// node.
//
// Subtrees, node paths, the poll and the packings go through the run's gate and outlet as
// with the fill-order search, so splitting, parts, checkpoints and the distinct mode work
// alike; the numbering of subtrees and paths is this engine's own.

#include "search/packing_filter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvallo {
struct Tbaustelle;
struct SearchContext;
struct SearchOptions;
class SubtreeGate;
class PackingGeometry;
} // namespace korvallo

namespace korvallo::search {

// Where the listing hands a packing: its set positions in listing order (the piece the
// fill-order search would have placed last first), the filter's verdict, and each piece's
// code (packing_geometry.h) in the same order, or null when no geometry is wanted.
class PackingOutlet {
  public:
    virtual ~PackingOutlet() = default;
    virtual void deliver(const std::int32_t* pieces, int count, const PackingVerdict& verdict,
                         const std::int32_t* codes) = 0;
};

// Why the exact-cover engine cannot list this run's packings line for line as the fill-order
// search lists them, in one line; empty when it can. `partialTarget`: the run may end before
// the area is covered.
std::string exactCoverRefusal(const SearchOptions& options, bool partialTarget);

// One run of the engine on the board as belegemitfolge left it, with the run's gate, filter
// and geometry. InputError, before anything is searched, for what it cannot honour.
class ExactCoverListing {
  public:
    struct Inputs {
        Tbaustelle& board;
        SearchContext& context;
        PackingOutlet& outlet;
        SubtreeGate* gate = nullptr; // with its depth and node paths
        bool paths = false;
        const PackingFilter* filter = nullptr;
        const PackingGeometry* geometry = nullptr;
        bool voidCheck = false; // on for this run (the fill-order search's choice)
    };
    explicit ExactCoverListing(const Inputs& inputs);
    ~ExactCoverListing();
    ExactCoverListing(const ExactCoverListing&) = delete;
    ExactCoverListing& operator=(const ExactCoverListing&) = delete;

    // Searches the whole tree, or until Stop. When stopped, the solution holds the pieces on
    // the path (slot 1 the one placed last) and the board shows them.
    void search();

    std::int64_t placements() const;
    int deepest() const;     // 1 + the most pieces on the board at once
    int mostCovered() const; // triangles
    bool stopped() const;

  private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace korvallo::search
