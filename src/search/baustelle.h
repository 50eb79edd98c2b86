#pragma once
// The board of the search: one byte per hexagon position holding the covered triangles
// (0..63), 255 outside the area, 130..193 for a last-quarter place the search keeps
// blocked. Every block of `stride` positions holds two lattice rows, so the neighbour
// across triangle k is a constant offset and an orientation is a list of (offset, mask).

#include "base/checked_array.h"
#include "pieces/attributes.h"
#include "search/host.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace korvallo {

struct Tflaeche;
struct PieceSet;
struct SearchOptions;
struct TSolution;
struct SearchScratch;
class Random;
class SubtreeGate;
class PackingFilter;

constexpr int boardSize = 12501; // positions 0..12500
constexpr std::uint8_t outsideArea = 255;
constexpr int blockOffset = 130; // added to a last-quarter place while it is kept blocked

struct LatticePos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const LatticePos&, const LatticePos&) = default;
};

// Everything one run reads or writes besides the board itself. The search gets these as
// parameters rather than the whole workspace.
struct SearchContext {
    PieceSet& set;                    // pieces, locks, tables (reshuffled), free totals
    const TSetAttributes& attributes; // paritymode
    const SearchOptions& options;     // void check, bounds, coverLastPlacesLate
    TSolution& solution;              // receives the recorded packing
    Random& rng;
    Host& host; // polled in runs that are not limited
    std::int32_t& maxPlacedOverall;
    int areaXmax = 0; // for the solution's xRange
    int halfWidth = 0;
    std::ostream* listing = nullptr;     // All Solutions listing (solutionLog)
    std::string listingName = "listing"; // names the listing in a write error
    SearchStatus* zaehler = nullptr;     // All Solutions: its `tries` shows the packings found
    // All Solutions: searches only the subtrees the gate lets through and hands it the
    // packings instead of listing them (see subtree_gate.h).
    SubtreeGate* gate = nullptr;
    // All Solutions: lists only the packings the filter weighs above 0 (the distinct mode),
    // adding up their weights here when there is no gate.
    const PackingFilter* filter = nullptr;
    std::int64_t filteredWeight = 0;
    // All Solutions by the exact-cover engine (exact_cover_listing.h): the same packings and
    // lines, in that engine's order.
    bool exactCover = false;
};

// How the last run ended, apart from the board's bytes and settings: what the commands read
// after a run and report to the user.
struct RunReport {
    // False when the last run refused to start (too few free pieces, or No to the area
    // question); it then returned true without covering anything.
    bool runStarted = false;
    // The run got through its whole tree (no Stop, no limit ended it).
    bool runExhausted = false;
    // Placements made by the last run (the search's work count; shown in progress reports).
    std::int64_t placementCounter = 0;
    // The deepest depth the last run reached (1 + the pieces placed).
    std::int32_t lastRunDepth = 0;
    // All Solutions: per set position, the listed packings that hold it.
    CheckedArray<std::int32_t, 0, storeSlots> solutionCounts{"solution counts"};
};

struct Tbaustelle {
    std::array<std::uint8_t, boardSize> cells{};
    std::int32_t originColumn = 0;
    std::int32_t originRow = 0;
    std::int32_t stride = 0;
    std::int32_t originIndex = 0;
    std::int32_t fillCount = 0;
    std::int32_t targetArea = 0;
    bool allSolutions = false;
    bool completeSearch = false;
    std::int32_t breadth = 35;
    std::int32_t maxPlacements = 500;
    std::int32_t partialArea = 0;
    bool areaQuestionAnswered = false;
    // The search told the user, in the current command, that it left the void check off.
    bool voidCheckNoticeGiven = false;
    CheckedArray<std::int32_t, 0, storeSlots> fillOrder{"board fill order"};
    RunReport report; // how the last run ended
    // Positions of the unlocked pieces, reordered by the search.
    CheckedArray<std::int32_t, 1, storeSlots> freeList{"free list"};
    // The status panel's values as the searches last set them; All Solutions counts its
    // packings in `panel.tries` (the `zaehler` label of the status panel) and keeps the rest.
    SearchStatus panel;
    // The search's run-local arrays and the caches it keeps from run to run, made at the
    // first run. They belong to this board alone: a copy (a worker's, a stream's) starts
    // without them and an assignment keeps the board's own, so two threads never share them.
    // No caller resets them: the search checks at every run that a cache suits the run
    // (the fill order, the free pieces' orientations) and rebuilds it when not.
    class ScratchSlot {
      public:
        ScratchSlot() = default;
        ScratchSlot(const ScratchSlot&) {}
        ScratchSlot& operator=(const ScratchSlot&) { return *this; }
        SearchScratch& get();

      private:
        std::shared_ptr<SearchScratch> scratch_;
    };
    ScratchSlot scratch;

    Tbaustelle(int originColumn, int originRow, int stride);

    int index(int column, int row) const;
    LatticePos koos(int position) const;
    // Largest area column whose places stay inside the board's columns: a place further
    // right would wrap into the next lattice row.
    int lastAreaColumn() const { return stride - 1 - originColumn; }

    // Fills the board from the area in its fill order: each place becomes 63 - its mask,
    // everything else 255. InputError (board unchanged) when a place lies beyond
    // lastAreaColumn() or off the board.
    void belegemitfolge(const Tflaeche& area);

    // The void check: false when a free region reached by scanning from `start` on is
    // smaller than minarea, or (all free pieces of one area) not a multiple of it. The board
    // is not changed.
    bool lueckentest(int start, int minarea, int maxarea) const;

    // One run of the search (the caller fills the board first). Returns true when the
    // target was covered, or when the run refused to start; `remainingArea` is the target
    // minus the most covered area.
    bool bauen(SearchContext& context, int& remainingArea);
};

} // namespace korvallo
