#pragma once
// The search: one run of a randomised, breadth-limited depth-first search that always fills
// the first place of the fill order that is not yet full. This header is shared by the
// files of the search only: bauen.cpp (what every run does, whichever route it takes),
// general_route.cpp and fullhex_route.cpp.
//
// What must hold
// --------------
// The placements are made, counted and recorded in exactly the order the algorithm defines
// (free pieces in free-list order, candidates from the last free-list entry down or drawn
// with replacement, orientations in table order, anchor cells in cell order), and every
// random draw happens at the same moment. Only the way a placement is found to fit or not is
// ours to choose, because a failed test leaves no trace. tests/search/bauen_reference_test.cpp
// holds the search to a plain transcription of the algorithm, run for run and placement for
// placement; every change below is free only as long as that test passes unchanged.
//
// Index spaces
// ------------
// - lattice (x, y), x + y even: the cells of pieces and of the recorded packing.
// - area place (c, r) and fill index f = 1..fillCount: the area's places in its fill order.
//   fill_[f] is the board position of the place with fill index f; rank_[p] is the inverse
//   (0 for a position outside the area).
// - board position p = 0..boardSize-1: two lattice rows per `boardStride` (151) positions;
//   a neighbour is a fixed offset away (+1, -75, -76, -1, +75, +76 for the six directions).
//   The general route reads bytes through cells_, a copy of the board padded with blocked
//   positions on both sides so that no offset needs a range test.
// - set position j = 1..piececount; free-list index q = 1..freeCount (board.freeList, which
//   the search reorders by swaps as it takes and puts back pieces); depth d = pieces placed
//   plus 1; covered area a in triangles.
// - dense piece index: 0.. over the free pieces in set order (pieces_[j].cacheDense), the
//   column of a free piece in the caches, which outlive the run and so cannot follow the
//   shuffled free list.
// - orientation: table orientation k = 1..lagecount of a piece's orientation table (whose
//   order the run shuffles at its start); snapshot orientation, the order in which a cache
//   first saw the table (perm maps table order to it, and follows every later shuffle). The
//   general route's orientFirst_/orientCells_ are indexed by (piece, snapshot orientation).
// - anchor: one (orientation, anchor cell) pair, the cell that goes onto the target. A
//   piece's anchors lie together in anchors_ from firstAnchor on, snapshot orientation by
//   snapshot orientation and cell by cell; an anchor's index within its piece (at most
//   12 x 16 = 192) is PlaceMask::anchor. The algorithm tries them in table orientation
//   order, then cell order, so a node walks the orientations through perm.
//   The anchor's other cells are RelCells in others_: offsets from the target.
//
// The two routes
// --------------
// - The general route (general_route.cpp) packs on board bytes, six triangle bits per
//   place, and serves every run: half hexagons in pieces or area, the void check, the
//   blocked last quarter. Per node it looks up, once, the row of the mask cache for its
//   fill index and target byte (an empty target takes any anchor, a partly covered one only
//   the anchor mask that completes it), and per piece the precomputed masks of that row
//   (triangle_masks.h): the whole cells near on are tested against the covered-place bits
//   (occupied_) with one AND, the few other cells on their bytes.
// - The full-hexagon route (fullhex_route.cpp) takes the common case: every free piece made
//   of whole hexagons, every place of the area starts empty, no void check, no blocked
//   quarter, at most 255 places. A cell then fits exactly when its place is in the area and
//   not covered, so a placement is a bit mask over fill indices, tested and placed with a
//   few word operations, and the masks are kept from run to run, so the short runs of
//   "Pack" neither rebuild them nor copy the board.
//
// What lives how long
// -------------------
// - SearchScratch: the vectors of a run, kept with the board only so that a "Pack" of many
//   short runs does not allocate and fault in fresh pages for every run. Their contents
//   never outlive a run, but for the two caches below.
// - GeneralCache: the general route's anchors and mask cache (placeMasks_), from run to run
//   while the fill order, the free pieces, the parity mode, the contents of every free
//   piece's orientations (in any order) and the listing rule's treatment of an empty target
//   are those it was built for; setupGeneral() checks that at the start of every run. The
//   masks are filled lazily at the first node of each (fill index, target byte, piece), in
//   snapshot orientation order with the start of each orientation's masks, so that a run
//   reads them in its own table order. Past PlaceMaskCache::maskLimit masks it keeps no
//   more, and a node builds what it needs afresh.
// - occupied_: bit r is set while the place of fill index r has a covered triangle; kept
//   in step with every byte the general route changes (track(), and setWindow() and
//   clearWindow() for a mask's whole cells, whose bytes go from 0 to 63 and back).
// - FullHexCache: from run to run, while the fill order, the free pieces, the parity mode
//   and the contents of every free piece's orientations (in any order) are those it was
//   built for; setupFullHex() checks that at the start of every run and rebuilds it when
//   not. Its entries at a (fill index, piece) are computed at the first node that needs
//   them.
//
// Two rules of our own
// --------------------
// - A placement whose cells would leave the board's columns (and so wrap into another
//   lattice row) never fits. For a connected piece on an area within lastAreaColumn() such
//   a placement always meets the six blocked margin columns anyway; only a disconnected
//   piece could wrap, and would be recorded in a shape it does not have.
// - In All Solutions mode every packing the search can reach is listed once, although a
//   packing in which two pieces share a hexagon can be reached in both placement orders
//   (see Dedupe).

#include "base/errors.h"
#include "pieces/stein.h"
#include "search/baustelle.h"
#include "search/bounds.h"
#include "search/exact_cover_listing.h"
#include "search/host.h"
#include "search/listing_format.h"
#include "search/options.h"
#include "search/packing_filter.h"
#include "search/packing_geometry.h"
#include "search/random.h"
#include "search/subtree_gate.h"
#include "search/triangle_masks.h"
#include "search/voidcheck.h"
#include "set/lagen.h"
#include "set/pieceset.h"
#include "solution/solution.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace korvallo {

namespace search {

constexpr int lastBoardColumn = boardStride - 1;

struct RunPiece {
    std::int32_t cellCount = 0;
    std::int32_t triangles = 0;
    std::int32_t edging = 0;
    std::int32_t frequency = 0;
    std::int32_t connection = 0;
    std::int32_t number = 0;
    bool rankFilter = false; // every cell mask is at least 1 (see triangle_masks.h)
    // The route's view of the piece's cache entries (see SnapshotPiece): its column, and the
    // first of its anchors (orientation 1 cell 1, 1 2, ..., k n; at most 12 x 16 of them).
    std::int32_t lagecount = 0;
    std::int32_t cacheDense = 0;
    std::int32_t firstAnchor = 0;
    std::array<std::uint8_t, maxOrientations> perm{};    // table position -> snapshot
    std::array<std::uint8_t, maxOrientations> inverse{}; // snapshot -> table position
};

// Words of a set of one piece's anchors (or full-hexagon entries), one bit each.
constexpr int candidateWords = 3;
static_assert(candidateWords * 64 >= maxOrientations * maxCells);
// Full-hexagon caches above this many words are not built.
constexpr std::size_t candidateCacheLimit = std::size_t{1} << 21;

// Listing every packing once.
//
// The search always fills the first place of the fill order that is not full, and every
// placement puts a cell on that place (the target). So the order in which a given packing is
// built is forced, except at a "pair node": a node whose target is empty and which the
// packing covers with two partial cells of two pieces A and B (masks m and 63 - m). Either
// may come first; the other is then the only kind of piece that fits at the very next node,
// whose target is the same place. After both, the two orders meet in one state: the same
// board, the same free pieces (in another free-list order, which changes the order of what
// follows but not what is found), the same covered area, depth and bound sums. So a packing
// with k pair nodes is reached once per valid choice of order at each of them, and the
// listing must pick one.
//
// - triangleZero: with no partial target, no bound, no void check and no blocked last
//   quarter, both orders at a pair node are always valid: the first piece fits wherever the
//   packing has it, the node between cannot end the run (its target is not yet full), and no
//   test looks at anything but the board. The piece whose cell holds triangle 0 goes first;
//   an empty target takes no other partial cell. This is the listing's established order.
// - reverseOrder: with a partial target, a bound or the void check, the node between the
//   two may end the run (the partial target is reached), or a test may pass one order and
//   fail the other: the bounds judge the first piece at depth d and the second at d + 1
//   with other counts, and the void check sees different boards. Every order is then
//   tried, and at the second node of the order "A without triangle 0 first" the complement
//   B is skipped exactly when the order "B first" is valid: B passes the bounds and fits at
//   the pair node, the node after B passes the void check and does not end the run, A
//   passes the bounds and fits there, and the node after both passes the void check. That
//   state is the one the skipped order would reach, and what can be found from a state does
//   not depend on how the search got there (All Solutions tries every free piece at every
//   node and draws nothing), so whatever the skipped branch would list is listed under the
//   other order, once. A packing whose "B first" order is not valid keeps "A first".
// - content: with the last quarter blocked, the search's past matters too: the blocked
//   places are released, once for the run, at the first node that covers more than half of
//   the target, so whether an order is valid depends on when the search tries it. Every
//   order is then tried, and a packing with a pair node is listed at its first arrival
//   only, recognised by its placements. This keeps every listed packing that has a shared
//   hexagon in memory, which is why it serves only this rare combination.
enum class Dedupe { none, triangleZero, reverseOrder, content };

// The first piece of a pair node, placed without triangle 0 on the empty target, as the
// next node needs it to judge the other order.
struct PairFirst {
    const RunPiece* piece = nullptr;
    const Anchor* anchor = nullptr;
    int d = 0; // the pair node's depth and covered area
    int a = 0;
};

// The user interface is asked for "Stop" at every node of an exhaustive run entered while
// bit 6 of the placement counter is clear (placements mod 128 below 64). A rule of the
// counter, not of the clock, so a run stops at the same node on every machine.
constexpr bool pollDue(std::int64_t placements) {
    return (placements & 64) == 0;
}

// An orientation's cells by board column relative to its leftmost cell, recovered from the
// offsets (cells in corner position have x >= 0; a piece wider than the board cannot fit
// anyway). The anchor cell i can sit on a target of board column c with every cell on the
// board exactly when low(i) <= c <= high(i).
struct ColumnSpan {
    std::array<int, maxCells> column{};
    int min = 0;
    int max = 0;
    int low(int i) const { return column[static_cast<std::size_t>(i)] - min; }
    int high(int i) const { return lastBoardColumn - (max - column[static_cast<std::size_t>(i)]); }
};
ColumnSpan columnSpan(const TLageCell* cells, int n);

// The parity rule: in parity mode an orientation whose cell with offset `offset` sits on
// `target` must have (lageparity + target - offset) even. anchorParity is the part that
// does not depend on the target.
constexpr int anchorParity(int lageparity, int offset) {
    return (lageparity - offset) & 1;
}
constexpr bool parityAllows(bool parityMode, int anchorParity, int target) {
    return !parityMode || ((anchorParity + target) & 1) == 0;
}

// The full-hexagon search: when every free piece is made of whole hexagons, every place of
// the area starts empty and neither the void check nor the blocked last quarter is on, a
// cell fits exactly when its place is in the area and not yet covered. Covered places are
// then bits by fill-order rank, and each (fill index, piece, orientation, anchor cell) that
// can fit at all is one precomputed rank mask, tested and placed with a few word operations.
// The masks depend only on the fill order and the orientations' contents, not on their
// order in the table; they are kept from run to run (see FullHexCache) and read through the
// run's orientation order, so the shuffle still decides the order in which they are tried.
constexpr int fullHexMaxWords = 4; // areas of up to 255 places
constexpr int nearbyPlaces = 16;
constexpr int nearbyWords = 16 * (nearbyPlaces / 4);
constexpr int nearbyEntries = 16;          // entries at one (fill index, piece) the tables can hold
constexpr std::uint8_t unknownTotal = 255; // entries at a (fill index, piece) not yet computed

struct SnapshotOrientation {
    std::int32_t parity = 0;
    std::array<TLageCell, maxCells> cells{};
};

// One free piece's orientations as they stood when a cache was built, and where the
// table's entries now stand: perm[k] is the snapshot orientation at table position k + 1.
struct SnapshotPiece {
    std::int32_t lagecount = -1; // -1: no snapshot
    std::int32_t count = 0;
    std::int32_t dense = 0; // index among the free pieces in set order
    // Offset of its anchors: within one fill index's entries (full hexagons), or in the
    // general cache's anchors.
    std::int32_t firstEntry = 0;
    bool rankFilter = false; // general route: every cell mask is at least 1
    std::array<SnapshotOrientation, maxOrientations> orientation{};
    std::array<std::uint8_t, maxOrientations> perm{};
};

// What a cache that outlives the run was built for: the fill order, the parity mode, the free
// pieces and their orientations. The orientations' order does not count: perm follows every
// shuffle, so a cache stays valid while the tables hold the same orientations in any order.
struct TableSnapshot {
    bool parityMode = false;
    std::vector<int> fill;             // fill order it was built for, 0..n
    std::vector<int> freePieces;       // free set positions, ascending
    std::vector<SnapshotPiece> pieces; // by set position

    // Whether the set's unlocked pieces and this fill order are those of the snapshot.
    bool matches(const PieceSet& set, const std::vector<int>& fillOrder, int fillCount,
                 bool parity) const;
    // Takes the set's unlocked pieces as they stand, in table order (perm is the identity).
    void take(const PieceSet& set, const std::vector<int>& fillOrder, int fillCount, bool parity);
    // The table of piece j swapped its positions a and b (0-based).
    void followSwap(int j, int a, int b) {
        if (static_cast<std::size_t>(j) >= pieces.size()) return; // a piece it never saw
        std::array<std::uint8_t, maxOrientations>& perm = pieces[static_cast<std::size_t>(j)].perm;
        std::swap(perm[static_cast<std::size_t>(a)], perm[static_cast<std::size_t>(b)]);
    }
};

// Valid while its snapshot matches the run; checked at the start of every run.
struct FullHexCache {
    bool valid = false;
    bool usable = false; // the search may take it (no orientation covers a place twice)
    int words = 0;
    TableSnapshot tables;
    int entriesPerFill = 0; // anchors of all free pieces
    // Per (fill index, dense piece): the number of its entries (unknownTotal until computed);
    // they are stored in snapshot orientation order, orientation o's from first[o] on,
    // fitting[o] of them.
    std::vector<std::uint8_t> total;
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> fitting;
    // Per (fill index, dense piece) with at most 16 entries: for each of four nibbles of the
    // covered bits of the 16 places after the target, the entries that none of those covered
    // places rules out (16 per nibble; 128 bytes a slot). The rest of an entry is tested in
    // full. With a fill order row by row an orientation rarely has more than one entry.
    std::vector<std::uint16_t> nearby;
    std::vector<std::uint64_t> masks;      // `words` words per entry
    std::vector<std::uint8_t> anchorCell;  // the anchor's cell index (0-based) per entry
    std::vector<std::uint8_t> orientation; // the entry's snapshot orientation
};

// The general route's anchors and mask cache, kept from run to run while its snapshot
// matches the run and the listing rule's treatment of an empty target is the same (see
// triangle_masks.h). Anchors, orientations and masks are in snapshot orientation order; a
// run reads them through its table order (RunPiece::perm).
struct GeneralCache {
    bool valid = false;
    bool triangleZero = false;
    TableSnapshot tables;
    int reach = 0; // the largest distance between two cells of an anchor, for the padding
    std::vector<Anchor> anchors;
    std::vector<RelCell> others;
    std::vector<int> orientFirst;       // snapshot orientation -> first of its cells
    std::vector<TLageCell> orientCells; // an orientation's cells in table order
    PlaceMaskCache masks;
    std::vector<PlaceMask> orderScratch; // tableOrder()'s copy
};

} // namespace search

// The run-local arrays, kept with the board between runs so that a "Pack" of many short runs
// does not allocate and fault in fresh pages for every run. Their contents never outlive a
// run.
struct SearchScratch {
    std::vector<std::uint8_t> padded;
    std::vector<int> fill;
    std::vector<int> fillColumn;
    std::vector<int> blockedPositions;
    std::vector<search::RunPiece> pieces;
    std::vector<int> placed;
    VoidChecker voidChecker;
    std::vector<int> voidFirst;
    std::vector<std::int16_t> rank;
    std::vector<std::uint64_t> occupied;
    std::string listing;
    search::FullHexCache fullHex;
    search::GeneralCache general;
};

namespace search {

class Run : public PackingOutlet {
  public:
    Run(Tbaustelle& board, SearchContext& context, SearchScratch& s)
        : board_(board), ctx_(context), padded_(s.padded), fill_(s.fill), fillColumn_(s.fillColumn),
          blockedPositions_(s.blockedPositions), pieces_(s.pieces), anchors_(s.general.anchors),
          others_(s.general.others), orientFirst_(s.general.orientFirst),
          orientCells_(s.general.orientCells), placed_(s.placed), voidChecker_(s.voidChecker),
          voidFirst_(s.voidFirst), rank_(s.rank), placeMasks_(s.general.masks),
          occupied_(s.occupied), listing_(s.listing), fh_(&s.fullHex), gc_(&s.general) {}
    bool execute(int& remainingArea);
    // A packing found, in listing order: to the gate, or numbered into the listing.
    void deliver(const std::int32_t* pieces, int count, const PackingVerdict& verdict,
                 const std::int32_t* codes) override;

  private:
    // The steps of execute(), in the order it takes them.
    void resetRunState(int& remainingArea);
    bool mayStart();
    void shuffle();
    void setFillOrder();
    void chooseVoidCheck();
    void chooseDedupe();
    int areaTriangles() const;
    void prepareListing();
    void searchByExactCover();
    void prepare(bool general);
    void setupGeneral();
    void prepareGeneralRoute();
    void searchFromRoot();
    void reportAllSolutions();
    void node(int d, int f, int a, const PairFirst* pair);
    // The steps of node(), defined beside it so that they are inlined into it.
    bool entersNode(int d, int f, int a);
    const PairFirst* pairForChild(const RunPiece& p, const Anchor* an, int d, int a, bool pairNode,
                                  int anchorMask, PairFirst& here);
    void putMask(int t, int f, int anchorMask, std::uint64_t near, const RelCell* rc, int nears,
                 int bytes);
    void liftMask(int t, int f, int anchorMask, std::uint64_t near, const RelCell* rc, int nears,
                  int bytes);
    bool rejected(const RunPiece& p, int d, int a) const {
        return rejectedWith(p, d, a, edgingSum_, aboveFrequency_, aboveConnection_);
    }
    bool rejectedWith(const RunPiece& p, int d, int a, long long edgingSum, int aboveFrequency,
                      int aboveConnection) const;
    bool reverseOrderReaches(const PairFirst& pair, const RunPiece& second, const Anchor& anchor,
                             int f);
    bool fitsAt(const Anchor& anchor, int target) const;
    void addAt(const Anchor& anchor, int target, int sign);
    bool firstArrival(int d);
    // Writes a placement into the solution's next slot: `cells` are the orientation's cells
    // in table order, `base` the board position of its origin.
    void record(const RunPiece& p, const TLageCell* cells, int base);
    void solutionFound(int d);
    void poll(int d);
    // The end test and the poll that both routes make at every node; true when the node
    // ends the run (or, listing all packings, records one and returns).
    bool endsHere(int d, int a) {
        if (a >= target_) {
            if (allSolutions_)
                solutionFound(d);
            else
                stop_ = true;
            return true;
        }
        if (limited_) {
            if ((counter_ > maxPlacements_ && a < halfArea_) ||
                (counter_ > 4 * maxPlacements_ && a < nearlyFull_) ||
                counter_ > 8 * maxPlacements_ || d < deepest_ - 10) {
                stop_ = true;
                return true;
            }
        } else if (pollDue(counter_)) {
            poll(d);
        }
        return false;
    }
    void release();
    const PlaceMask* placeMasks(std::int32_t row, int f, int vt, const RunPiece& p, int d,
                                std::int32_t& count);
    void tableOrder(PlaceMask* masks, std::int32_t count, const RunPiece& p);
    void flushListing(bool force);
    bool setupFullHex();
    void computeFullHex(int f, const SnapshotPiece& sp);
    void fullHexRoot();
    template <int W> void fullHexNode(int d, int f, int a);
    // The steps of fullHexNode(), defined beside it so that they are inlined into it.
    template <int W> int firstOpenPlace(int f) const;
    template <int W> std::uint64_t nearbyKey(int f) const;
    template <int W>
    bool placeFitting(const RunPiece& p, int j, int d, int f, int a, std::size_t entry0,
                      std::uint64_t any);
    template <int W>
    bool placeEntry(const RunPiece& p, int j, int d, int f, int a, std::size_t at, int k);
    template <int W>
    bool fullHexMany(const RunPiece& p, int q, int j, int d, int f, int a, std::size_t slot,
                     std::size_t entry0);
    // Takes the free-list entry q (piece j) for depth d, or puts it back: the running sums
    // of the bounds follow when a bound is on (only rejected() reads them).
    void take(const RunPiece& p, int q, int d, int j) {
        if (boundsOn_) {
            edgingSum_ += p.edging;
            if (p.frequency > opt_->frequencyL) ++aboveFrequency_;
            if (p.connection > opt_->connectionL) ++aboveConnection_;
        }
        std::swap(freeAt(q), freeAt(freeCount_));
        --freeCount_;
        placed_[static_cast<std::size_t>(d)] = j;
    }
    void putBack(const RunPiece& p, int q) {
        ++freeCount_;
        std::swap(freeAt(q), freeAt(freeCount_));
        if (boundsOn_) {
            edgingSum_ -= p.edging;
            if (p.frequency > opt_->frequencyL) --aboveFrequency_;
            if (p.connection > opt_->connectionL) --aboveConnection_;
        }
    }
    void syncFullHexCells();
    void recordTablePlacement(const RunPiece& p, int j, int k, int i, int target);
    int& freeAt(int q) { return board_.freeList.unchecked_(q); }

    Tbaustelle& board_;
    SearchContext& ctx_;
    const SearchOptions* opt_ = nullptr;

    // Run state.
    std::int64_t counter_ = 0;
    int deepest_ = 0;
    int mostCovered_ = 0;
    bool blocked_ = false;
    int halfArea_ = 0;
    int nearlyFull_ = 0;
    bool limited_ = true;
    int runBreadth_ = 0;
    bool stop_ = false;
    int solutionsFound_ = 0;
    int freeCount_ = 0;
    int freeTotal_ = 0;
    long long edgingSum_ = 0;
    int aboveFrequency_ = 0;
    int aboveConnection_ = 0;
    bool parityMode_ = false;
    bool allSolutions_ = false;
    Dedupe dedupe_ = Dedupe::none;
    int pairsOnPath_ = 0;                     // content: pair nodes on the current path
    std::vector<const Anchor*> placedAnchor_; // content: the placement at each depth
    std::vector<int> placedTarget_;
    std::unordered_set<std::string> listed_; // content: packings with a pair node, listed
    const PackingFilter* filter_ = nullptr;  // the distinct mode's choice of packings
    struct FullHexPlacement {
        int j = 0, k = 0, cell = 0, target = 0; // piece, table orientation, anchor cell, target
    };
    std::vector<FullHexPlacement> fullHexPath_; // with recordPath_: the placement at each depth
    // The placements on the path are kept (placedAnchor_, placedTarget_, fullHexPath_) for
    // content dedupe, the filter and the geometry, and skipped otherwise.
    bool recordPath_ = false;
    std::vector<PlacedPiece> filterPacking_;
    PackingVerdict filterVerdict(int d);
    // The placement at `depth` on the path: the piece, its orientation's cells in table
    // order, the board position of the orientation's origin, and a key of the orientation
    // within this run (for orientationCodes_).
    struct PathPlacement {
        int position = 0;
        const TLageCell* cells = nullptr;
        int base = 0;
        std::size_t key = 0;
    };
    PathPlacement pathPlacement(int depth) const;
    SubtreeGate* gate_ = nullptr;          // shares the tree with other runs (see subtree_gate.h)
    int gateDepth_ = 0;                    // the gate's split depth; 0 (no node) without a gate
    std::vector<std::int32_t> pathPieces_; // a packing's set positions in listing order
    // The geometry of listed packings (packing_geometry.h), when the gate wants it. A run's
    // orientation keeps its isometry and the cell that is first in cell order, so a packing's
    // codes cost a few lookups; both are found at the orientation's first packing.
    const PackingGeometry* geometry_ = nullptr;
    struct OrientationCode {
        std::int16_t isometry = -1; // -1: not seen yet
        std::int16_t firstCell = 0;
    };
    std::vector<OrientationCode> orientationCodes_; // by PathPlacement::key
    // Keys below this are the general route's run-local orientations (fewer than every piece
    // with every orientation), from it on the full-hexagon route's (piece, table orientation).
    std::size_t orientationKeys() const {
        return static_cast<std::size_t>((ctx_.set.piececount + 1) * (maxOrientations + 1));
    }
    std::vector<std::int32_t> placeOfBoard_; // by board position: the place, or -1
    std::vector<std::int32_t> gateCodes_;
    std::int32_t placementCode(int depth);
    void prepareGeometry();
    // A subtree root that another run searches, or a node before the one a resumed run goes
    // on at: true when this run skips it. Below the cut only a gate that wants node paths
    // costs anything: a count per node.
    bool gateSkips(int d) {
        if (d > gateDepth_) [[likely]] {
            if (pathByDepth_ == nullptr) return false;
            ++pathByDepth_[d];
            pathByDepth_[d + 1] = 0;
            return resuming_ && resumeSkips(static_cast<std::size_t>(d - gateDepth_ - 1));
        }
        return d >= 2 && !gateEnters(d);
    }
    bool gateEnters(int d);
    bool resumeSkips(std::size_t level);
    // Node paths inside the current subtree (subtree_gate.h), by depth: nodePath_[d] numbers
    // the node entered last at depth d (past the cut) among its siblings. pathByDepth_ is its
    // data, null when no path is kept, so that a node counts itself with one increment.
    std::vector<std::int32_t> nodePath_;
    std::int32_t* pathByDepth_ = nullptr;
    // Going on inside a subtree: the nodes before this path are skipped (see resumeSkips).
    bool resuming_ = false;
    const std::vector<std::int32_t>* resumeAt_ = nullptr;
    bool boundsOn_ = false;
    bool voidOn_ = false;
    int target_ = 0;
    int fillCount_ = 0;
    std::int64_t maxPlacements_ = 0;
    int minarea_ = 0;
    int maxarea_ = 0;

    // Run-local flat data (held by the board's scratch).
    std::vector<std::uint8_t>& padded_; // the board with `pad_` positions of 255 either side
    int pad_ = 0;
    std::uint8_t* cells_ = nullptr; // padded_ + pad_: addressed by board position
    std::vector<int>& fill_;        // board fill order, 1..fillCount, sentinel at 0
    std::vector<int>& fillColumn_;  // board column of fill_[f]
    std::vector<int>& blockedPositions_;
    std::vector<RunPiece>& pieces_; // by set position
    std::vector<Anchor>& anchors_;
    std::vector<RelCell>& others_;
    std::vector<int>& orientFirst_;       // snapshot orientation -> first of its cells
    std::vector<TLageCell>& orientCells_; // cells in table order, for recording
    std::vector<int>& placed_;            // placed_[d]: the set position placed at depth d
    VoidChecker& voidChecker_;
    std::vector<int>& voidFirst_;     // per fill index: the void check's first candidate
    std::vector<std::int16_t>& rank_; // fill-order index by board position, 0 outside
    PlaceMaskCache& placeMasks_;      // per (fill index, target byte, free piece)
    // Bit r: the place fill[r] has a covered triangle. Kept in step with the board bytes.
    std::vector<std::uint64_t>& occupied_;
    std::string& listing_;
    std::optional<ListingLines> lines_; // the listing's numbers and piece texts
    // The full-hexagon search: words of the covered-place bits (0: general search), and the
    // bits themselves; bit 0 and the bits past fillCount are set, so they count as covered.
    int fullHexWords_ = 0;
    std::uint64_t covered_[fullHexMaxWords] = {};
    FullHexCache* fh_ = nullptr;
    GeneralCache* gc_ = nullptr;

    void track(int p) {
        if (static_cast<unsigned>(p) >= static_cast<unsigned>(boardSize)) return;
        const int r = rank_[static_cast<std::size_t>(p)];
        if (r == 0) return;
        const std::uint64_t bit = std::uint64_t{1} << (r & 63);
        if (cells_[p] != 0)
            occupied_[static_cast<std::size_t>(r >> 6)] |= bit;
        else
            occupied_[static_cast<std::size_t>(r >> 6)] &= ~bit;
    }
    // Sets or clears the covered bits of the places f + k for the bits k of `near` (1..63).
    void setWindow(int f, std::uint64_t near) {
        const std::size_t i = static_cast<std::size_t>(f >> 6);
        const int shift = f & 63;
        occupied_[i] |= near << shift;
        if (shift != 0) occupied_[i + 1] |= near >> (64 - shift);
    }
    void clearWindow(int f, std::uint64_t near) {
        const std::size_t i = static_cast<std::size_t>(f >> 6);
        const int shift = f & 63;
        occupied_[i] &= ~(near << shift);
        if (shift != 0) occupied_[i + 1] &= ~(near >> (64 - shift));
    }
    std::uint64_t window(int f) const {
        const std::size_t i = static_cast<std::size_t>(f >> 6);
        const int shift = f & 63;
        const std::uint64_t low = occupied_[i] >> shift;
        return shift == 0 ? low : low | (occupied_[i + 1] << (64 - shift));
    }
};

} // namespace search
} // namespace korvallo
