// One run of the search: a randomised, breadth-limited depth-first search that always fills
// the first position of the fill order that is not yet full.
//
// What must hold: the placements are made, counted and recorded in exactly the order the
// algorithm defines (free pieces in free-list order, candidates from the last free-list
// entry down or drawn with replacement, orientations in table order, anchor cells in cell
// order), and every random draw happens at the same moment. Only the way a placement is
// found to fit or not is free, because a failed test leaves no trace. So the run works on
// run-local flat arrays (a padded copy of the board, the free pieces' orientations flattened
// into anchor records, the area's positions for the void check), narrows each node's anchors
// to those that can fit at its fill index at all (candidates()), tests full-hexagon cells
// near on in the fill order against a bitset of covered places, allocates nothing per node,
// and writes the board back at the end. tests/solver/bauen_reference_test.cpp holds this to
// a literal transcription of the algorithm.
//
// The common case, pieces of whole hexagons on an area of whole hexagons without the void
// check or the blocked last quarter, takes a second, leaner search (fullHexNode): covered
// places are bits by fill-order rank, every (place, piece, orientation, anchor) that can fit
// at all is one precomputed rank mask, and those masks live from run to run, so the short
// runs of "Pack" neither rebuild them nor copy the board.
//
// Two departures from the original:
// - A placement whose cells would leave the board's 151 columns (and so wrap into another
//   lattice row) never fits. For a connected piece on an area within lastAreaColumn() such
//   a placement always meets the six blocked margin columns anyway; only a disconnected
//   piece could wrap, and would be recorded in a shape it does not have.
// - In All Solutions mode every packing the search can reach is listed once, although a
//   packing in which two pieces share a hexagon can be reached in both placement orders.
//   How, and why that is exact, is told at `Dedupe` below.

#include "pieces/errors.h"
#include "pieces/stein.h"
#include "set/pieceset.h"
#include "solution/solution.h"
#include "solver/baustelle.h"
#include "solver/bounds.h"
#include "solver/host.h"
#include "solver/options.h"
#include "solver/random.h"
#include "solver/voidcheck.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

namespace korvallo {

namespace {

constexpr int tableStride = 151; // the orientation tables' offsets are (151 y + x) div 2
constexpr int lastBoardColumn = tableStride - 1;

struct RunPiece {
    std::int32_t cellCount = 0;
    std::int32_t triangles = 0;
    std::int32_t edging = 0;
    std::int32_t frequency = 0;
    std::int32_t connection = 0;
    std::int32_t number = 0;
    std::int32_t firstAnchor = 0; // anchor records of orientation 1 cell 1, 1 2, ..., k n
    std::int32_t anchorCount = 0; // at most 12 x 16 = 192: three words of candidate bits
    std::int32_t dense = 0;       // 0.. over the free pieces, for the candidate cache
    bool rankFilter = false;      // every cell mask is at least 1 (see candidates())
    // The full-hexagon search's view of the piece's cache entries (see SnapshotPiece).
    std::int32_t lagecount = 0;
    std::int32_t cacheDense = 0;
    std::int32_t cacheFirst = 0;
    std::array<std::uint8_t, maxOrientations> perm{};    // table position -> snapshot
    std::array<std::uint8_t, maxOrientations> inverse{}; // snapshot -> table position
};

constexpr int candidateWords = 3;
static_assert(candidateWords * 64 >= maxOrientations * maxCells);
// Cached candidate sets above this many words are computed afresh at every node instead.
constexpr std::size_t candidateCacheLimit = std::size_t{1} << 21;

// One (orientation, anchor cell) pair: the anchor cell goes onto the target.
struct Anchor {
    std::int32_t mask = 0;   // the anchor cell's mask
    std::int32_t parity = 0; // (lageparity - anchor offset) & 1
    std::int32_t colLo = 0;  // target board columns at which every cell stays on the board
    std::int32_t colHi = -1;
    std::int32_t orientation = 0; // run-local orientation, for recording
    std::int32_t offset = 0;      // the anchor cell's offset in its orientation
    std::int32_t firstOther = 0;  // the other cells relative to the target, ascending
    std::int32_t lastOther = 0;   // one past them
};

struct RelCell {
    std::int32_t rel = 0;
    std::int32_t mask = 0;
};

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

// Writes `value` right-aligned in at least `width` characters, as "%<width>d" does.
void appendInt(std::string& out, long long value, int width) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value)
                                    : static_cast<unsigned long long>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) digits[n++] = '-';
    for (int pad = width - n; pad > 0; --pad)
        out.push_back(' ');
    while (n > 0)
        out.push_back(digits[--n]);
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

// One free piece's orientations as they stood when the cache was built, and where the
// table's entries now stand: perm[k] is the snapshot orientation at table position k + 1.
struct SnapshotPiece {
    std::int32_t lagecount = -1; // -1: no snapshot
    std::int32_t count = 0;
    std::int32_t dense = 0;      // index among the free pieces in set order
    std::int32_t firstEntry = 0; // offset of its anchors within one fill index's entries
    std::array<SnapshotOrientation, maxOrientations> orientation{};
    std::array<std::uint8_t, maxOrientations> perm{};
};

// Valid while the fill order, the free pieces, the parity mode and every free piece's
// orientations (in any order) are those it was built for; checked at the start of every run.
struct FullHexCache {
    bool valid = false;
    bool usable = false; // the search may take it (no orientation covers a place twice)
    int words = 0;
    bool parityMode = false;
    std::vector<int> fill;             // fill order it was built for, 1..n
    std::vector<int> freePieces;       // free set positions, ascending
    std::vector<SnapshotPiece> pieces; // by set position
    int entriesPerFill = 0;            // anchors of all free pieces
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

} // namespace

// The run-local arrays, kept with the board between runs so that a "Pack" of many short runs
// does not allocate and fault in fresh pages for every run. Their contents never outlive a
// run.
struct SearchScratch {
    std::vector<std::uint8_t> padded;
    std::vector<int> fill;
    std::vector<int> fillColumn;
    std::vector<int> blockedPositions;
    std::vector<RunPiece> pieces;
    std::vector<Anchor> anchors;
    std::vector<RelCell> others;
    std::vector<int> orientFirst;
    std::vector<TLageCell> orientCells;
    std::vector<int> placed;
    VoidChecker voidChecker;
    std::vector<std::int16_t> rank;
    std::vector<std::uint64_t> candidateCache;
    std::vector<std::uint8_t> candidateKnown;
    std::vector<std::uint64_t> windowCache;
    std::vector<std::uint64_t> occupied;
    std::string listing;
    FullHexCache fullHex;
};

namespace {

class Run {
  public:
    Run(Tbaustelle& board, SearchContext& context, SearchScratch& s)
        : board_(board), ctx_(context), padded_(s.padded), fill_(s.fill), fillColumn_(s.fillColumn),
          blockedPositions_(s.blockedPositions), pieces_(s.pieces), anchors_(s.anchors),
          others_(s.others), orientFirst_(s.orientFirst), orientCells_(s.orientCells),
          placed_(s.placed), voidChecker_(s.voidChecker), rank_(s.rank),
          candidateCache_(s.candidateCache), candidateKnown_(s.candidateKnown),
          windowCache_(s.windowCache), occupied_(s.occupied), listing_(s.listing), fh_(&s.fullHex) {
    }
    bool execute(int& remainingArea);

  private:
    void prepare(bool withAnchors);
    void node(int d, int f, int a, const PairFirst* pair);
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
    void record(const RunPiece& p, const Anchor& anchor, int base);
    void solutionFound(int d);
    void poll();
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
        } else if ((counter_ & 64) == 0) {
            poll();
        }
        return false;
    }
    void release();
    const std::uint64_t* candidates(int f, const RunPiece& p);
    void flushListing(bool force);
    bool setupFullHex();
    void computeFullHex(int f, const SnapshotPiece& sp);
    template <int W> void fullHexNode(int d, int f, int a);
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
    void recordFromTable(const RunPiece& p, int j, int k, int i, int base);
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
    std::vector<int>& orientFirst_;       // run-local orientation -> first of its cells
    std::vector<TLageCell>& orientCells_; // cells in table order, for recording
    std::vector<int>& placed_;            // placed_[d]: the set position placed at depth d
    VoidChecker& voidChecker_;
    std::vector<std::int16_t>& rank_;            // fill-order index by board position, 0 outside
    std::vector<std::uint64_t>& candidateCache_; // per (fill index, free piece): anchor bits
    std::vector<std::uint8_t>& candidateKnown_;
    // Per (fill index, anchor): the other cells' fill-order distances from the target as bits
    // 1..63, when every cell is a full hexagon within that distance; bit 0 set otherwise.
    std::vector<std::uint64_t>& windowCache_;
    // Bit r: the place fill[r] has a covered triangle. Kept in step with the board bytes.
    std::vector<std::uint64_t>& occupied_;
    std::string& listing_;
    bool cacheCandidates_ = false;
    std::uint64_t candidateScratch_[candidateWords] = {};
    const std::uint64_t* windows_ = nullptr; // windowCache_ row of the current candidates()
    int anchorTotal_ = 0;
    // The full-hexagon search: words of the covered-place bits (0: general search), and the
    // bits themselves; bit 0 and the bits past fillCount are set, so they count as covered.
    int fullHexWords_ = 0;
    std::uint64_t covered_[fullHexMaxWords] = {};
    FullHexCache* fh_ = nullptr;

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
    std::uint64_t window(int f) const {
        const std::size_t i = static_cast<std::size_t>(f >> 6);
        const int shift = f & 63;
        const std::uint64_t low = occupied_[i] >> shift;
        return shift == 0 ? low : low | (occupied_[i + 1] << (64 - shift));
    }
};

// Flattens the (already shuffled) tables of the free pieces into anchor records.
void Run::prepare(bool withAnchors) {
    PieceSet& set = ctx_.set;
    pieces_.assign(static_cast<std::size_t>(set.piececount) + 1, RunPiece{});
    anchors_.clear();
    others_.clear();
    orientFirst_.clear();
    orientCells_.clear();
    int span = 0;
    for (int q = 1; q <= freeCount_; ++q) {
        const int j = freeAt(q);
        const TStein& piece = set.piece(j);
        const auto& tablePtr = set.tables[j];
        if (!tablePtr)
            throw InputError("The orientation table of piece " + std::to_string(j) +
                             " is missing.");
        const Tsteinlagen& table = *tablePtr;
        RunPiece& rp = pieces_[static_cast<std::size_t>(j)];
        rp.cellCount = piece.count;
        rp.triangles = piece.triangles;
        rp.edging = piece.edging;
        rp.frequency = piece.frequency;
        rp.connection = piece.connection;
        rp.number = piece.number;
        rp.firstAnchor = static_cast<int>(anchors_.size());
        rp.dense = q - 1;
        rp.rankFilter = true;
        if (!withAnchors) {
            const SnapshotPiece& sp = fh_->pieces[static_cast<std::size_t>(j)];
            rp.lagecount = sp.lagecount;
            rp.cacheDense = sp.dense;
            rp.cacheFirst = sp.firstEntry;
            rp.perm = sp.perm;
            for (int o = 0; o < sp.lagecount; ++o)
                rp.inverse[sp.perm[static_cast<std::size_t>(o)]] = static_cast<std::uint8_t>(o);
            continue;
        }
        const int n = piece.count;
        for (int k = 1; k <= table.lagecount; ++k) {
            const int orientation = static_cast<int>(orientFirst_.size());
            orientFirst_.push_back(static_cast<int>(orientCells_.size()));
            // Columns of the cells in corner position (x >= 0 there, and a piece wider
            // than the board cannot fit anyway), recovered from the offsets.
            int xs[maxCells + 1];
            int minX = 0, maxX = 0;
            for (int m = 1; m <= n; ++m) {
                const TLageCell cell = table.lage[k][m];
                orientCells_.push_back(cell);
                if (cell.mask < 1) rp.rankFilter = false;
                const long long t = 2LL * cell.offset;
                xs[m] = static_cast<int>(((t % tableStride) + tableStride) % tableStride);
                minX = m == 1 ? xs[m] : std::min(minX, xs[m]);
                maxX = m == 1 ? xs[m] : std::max(maxX, xs[m]);
            }
            for (int i = 1; i <= n; ++i) {
                const TLageCell anchorCell = table.lage[k][i];
                Anchor an;
                an.mask = anchorCell.mask;
                an.parity = (table.lageparity[k] - anchorCell.offset) & 1;
                an.colLo = xs[i] - minX;
                an.colHi = lastBoardColumn - (maxX - xs[i]);
                an.orientation = orientation;
                an.offset = anchorCell.offset;
                an.firstOther = static_cast<int>(others_.size());
                for (int m = 1; m <= n; ++m) {
                    if (m == i) continue;
                    const long long rel =
                        static_cast<long long>(table.lage[k][m].offset) - anchorCell.offset;
                    // Cells further apart than the board never fit together.
                    if (rel > boardSize || rel < -boardSize)
                        an.colHi = -1;
                    else
                        span = std::max(span, static_cast<int>(rel < 0 ? -rel : rel));
                    others_.push_back({static_cast<std::int32_t>(rel), table.lage[k][m].mask});
                }
                std::sort(others_.begin() + an.firstOther, others_.end(),
                          [](const RelCell& x, const RelCell& y) { return x.rel < y.rel; });
                an.lastOther = static_cast<int>(others_.size());
                anchors_.push_back(an);
            }
        }
        rp.anchorCount = static_cast<int>(anchors_.size()) - rp.firstAnchor;
    }
    // A disabled anchor may hold offsets beyond the padding; keep them in range anyway.
    for (Anchor& an : anchors_)
        if (an.colHi < an.colLo) {
            an.colLo = 1;
            an.colHi = 0;
        }
    if (!withAnchors) { // the full-hexagon search reads no board bytes but the fill's
        pad_ = 0;
        cells_ = board_.cells.data();
        return;
    }
    pad_ = span + 1;
    padded_.assign(static_cast<std::size_t>(boardSize + 2 * pad_), outsideArea);
    std::copy(board_.cells.begin(), board_.cells.end(), padded_.begin() + pad_);
    cells_ = padded_.data() + pad_;
}

bool Run::rejectedWith(const RunPiece& p, int d, int a, long long edgingSum, int aboveFrequency,
                       int aboveConnection) const {
    const int r = target_ - a;
    return frequencyBoundRejects(*opt_, p.frequency, d, aboveFrequency, r) ||
           edgingBoundRejects(*opt_, edgingSum, p.edging, d, r) ||
           connectionBoundRejects(*opt_, p.connection, d, aboveConnection, r);
}

// The fit rule, cell by cell, for the anchor's cell on `target`.
bool Run::fitsAt(const Anchor& anchor, int target) const {
    auto fits = [&](int position, int mask) {
        const int v = cells_[position];
        return v == 0 || v + mask == fullHex;
    };
    if (!fits(target, anchor.mask)) return false;
    const RelCell* rc = others_.data() + anchor.firstOther;
    for (const RelCell* end = rc + (anchor.lastOther - anchor.firstOther); rc != end; ++rc)
        if (!fits(target + rc->rel, rc->mask)) return false;
    return true;
}

// Places (sign 1) or removes (sign -1) a placement; the occupied bits are not kept, so the
// caller restores every byte before the search reads them again.
void Run::addAt(const Anchor& anchor, int target, int sign) {
    cells_[target] = static_cast<std::uint8_t>(cells_[target] + sign * anchor.mask);
    const RelCell* rc = others_.data() + anchor.firstOther;
    for (const RelCell* end = rc + (anchor.lastOther - anchor.firstOther); rc != end; ++rc)
        cells_[target + rc->rel] =
            static_cast<std::uint8_t>(cells_[target + rc->rel] + sign * rc->mask);
}

// At the second node of the order "A first" of a pair node (A is on the board, B is taken
// and fits here): whether the order "B first" reaches the same state (see Dedupe). The
// board is walked back to the pair node, B and then A are tried on it, and every byte is
// put back.
bool Run::reverseOrderReaches(const PairFirst& pair, const RunPiece& second, const Anchor& anchor,
                              int f) {
    const RunPiece& first = *pair.piece;
    if (pair.a + second.triangles >= target_) return false; // the node after B ends the run
    if (boundsOn_) {
        const int l = opt_->frequencyL;
        const int c = opt_->connectionL;
        long long edging = edgingSum_ - first.edging - second.edging;
        int aboveF = aboveFrequency_ - (first.frequency > l) - (second.frequency > l);
        int aboveC = aboveConnection_ - (first.connection > c) - (second.connection > c);
        if (rejectedWith(second, pair.d, pair.a, edging, aboveF, aboveC)) return false;
        edging += second.edging;
        aboveF += second.frequency > l;
        aboveC += second.connection > c;
        if (rejectedWith(first, pair.d + 1, pair.a + second.triangles, edging, aboveF, aboveC))
            return false;
    }
    const int t = fill_[static_cast<std::size_t>(f)];
    auto voidPasses = [&] { return !voidOn_ || voidChecker_.check(cells_, t, minarea_, maxarea_); };
    addAt(*pair.anchor, t, -1);
    bool reaches = fitsAt(anchor, t);
    if (reaches) {
        addAt(anchor, t, 1);
        reaches = voidPasses() && fitsAt(*pair.anchor, t);
        if (reaches) {
            addAt(*pair.anchor, t, 1);
            reaches = voidPasses();
            addAt(*pair.anchor, t, -1);
        }
        addAt(anchor, t, -1);
    }
    addAt(*pair.anchor, t, 1);
    return reaches;
}

// Content: true when the packing on the board (built along placed_[1..d-1]) has no pair
// node or is listed for the first time.
bool Run::firstArrival(int d) {
    if (pairsOnPath_ == 0) return true;
    std::vector<std::array<int, 3>> placements;
    for (int depth = 1; depth < d; ++depth) {
        const Anchor* an = placedAnchor_[static_cast<std::size_t>(depth)];
        placements.push_back({placed_[static_cast<std::size_t>(depth)], an->orientation,
                              placedTarget_[static_cast<std::size_t>(depth)] - an->offset});
    }
    std::sort(placements.begin(), placements.end());
    std::string key(reinterpret_cast<const char*>(placements.data()),
                    placements.size() * sizeof(placements[0]));
    return listed_.insert(std::move(key)).second;
}

void Run::record(const RunPiece& p, const Anchor& anchor, int base) {
    TSolution& s = ctx_.solution;
    s.count += 1;
    TStein& slot = s.slots[s.count];
    const int first = orientFirst_[static_cast<std::size_t>(anchor.orientation)];
    for (int m = 1; m <= p.cellCount; ++m) {
        const TLageCell cell = orientCells_[static_cast<std::size_t>(first + m - 1)];
        const LatticePos pos = board_.koos(base + cell.offset);
        slot.cells[m] = {pos.x, pos.y, cell.mask};
    }
    slot.number = p.number;
    slot.count = p.cellCount;
}

void Run::solutionFound(int d) {
    if (dedupe_ == Dedupe::content && !firstArrival(d)) return;
    ++solutionsFound_;
    if (ctx_.zaehler) {
        ctx_.zaehler->tries = solutionsFound_;
        ctx_.host.showStatus(*ctx_.zaehler);
    }
    appendInt(listing_, solutionsFound_, 5);
    listing_ += ": ";
    for (int depth = d - 1; depth >= 1; --depth) {
        const int j = placed_[static_cast<std::size_t>(depth)];
        appendInt(listing_, j, 3);
        if (depth > 1) listing_.push_back(',');
        board_.solutionCounts[j] += 1;
    }
    listing_.push_back('\n');
    flushListing(false);
}

void Run::flushListing(bool force) {
    if (!ctx_.listing) {
        listing_.clear();
        return;
    }
    if (!force && listing_.size() < (1u << 16)) return;
    ctx_.listing->write(listing_.data(), static_cast<std::streamsize>(listing_.size()));
    listing_.clear();
    if (!*ctx_.listing) throw WriteError(ctx_.listingName, "the listing could not be written");
}

void Run::poll() {
    ctx_.host.processEvents();
    board_.stopRequested = ctx_.host.stopRequested();
    stop_ = board_.stopRequested;
}

void Run::release() {
    for (int p : blockedPositions_) {
        cells_[p] = static_cast<std::uint8_t>(cells_[p] - blockOffset);
        track(p);
    }
    blocked_ = false;
}

// The anchors of piece p that can fit at fill index f at all, as bits in anchor order. What
// decides this does not change during a run: the target column (no cell may leave the
// board's columns), the parity rule, and the fill order itself. At a node of fill index f
// every place fill[1..f-1] is full (63) and every other position outside the area is 255,
// and a cell of mask 1..63 fits neither; so an anchor with a cell on a position of rank
// below f never fits. Pieces with a cell of mask 0 or less (possible only from a damaged
// file) skip that last rule.
const std::uint64_t* Run::candidates(int f, const RunPiece& p) {
    std::uint64_t* out = candidateScratch_;
    std::uint64_t* windows = nullptr;
    windows_ = nullptr;
    if (cacheCandidates_) {
        const std::size_t slot =
            static_cast<std::size_t>(f) * static_cast<std::size_t>(freeTotal_) +
            static_cast<std::size_t>(p.dense);
        out = candidateCache_.data() + slot * candidateWords;
        windows = windowCache_.data() +
                  static_cast<std::size_t>(f) * static_cast<std::size_t>(anchorTotal_);
        windows_ = windows;
        if (candidateKnown_[slot]) return out;
        candidateKnown_[slot] = 1;
    }
    for (int w = 0; w < candidateWords; ++w)
        out[w] = 0;
    const int t = fill_[static_cast<std::size_t>(f)];
    const int column = fillColumn_[static_cast<std::size_t>(f)];
    const std::int16_t* rank = rank_.data();
    const int others = p.cellCount - 1;
    for (int i = 0; i < p.anchorCount; ++i) {
        const Anchor& an = anchors_[static_cast<std::size_t>(p.firstAnchor + i)];
        if (column < an.colLo || column > an.colHi) continue;
        if (parityMode_ && ((an.parity + t) & 1) != 0) continue;
        std::uint64_t w = an.mask == fullHex && p.rankFilter ? 0 : 1;
        if (p.rankFilter) {
            const RelCell* rc = others_.data() + an.firstOther;
            int m = 0;
            for (; m < others; ++m) {
                const int q = t + rc[m].rel;
                if (q < 0 || q >= boardSize || rank[q] <= f) break;
                const int distance = rank[q] - f;
                if (rc[m].mask != fullHex || distance > 63)
                    w |= 1;
                else
                    w |= std::uint64_t{1} << distance;
            }
            if (m < others) continue;
        }
        if (windows) windows[p.firstAnchor + i] = w;
        out[i >> 6] |= std::uint64_t{1} << (i & 63);
    }
    return out;
}

void Run::node(int d, int f, int a, const PairFirst* pair) {
    if (voidOn_ &&
        !voidChecker_.check(cells_, fill_[static_cast<std::size_t>(f)], minarea_, maxarea_))
        return;
    if (d > deepest_) deepest_ = d;
    if (a > mostCovered_) mostCovered_ = a;
    if (blocked_ && a > halfArea_) release();
    if (endsHere(d, a)) return;

    const int* fill = fill_.data();
    while (f <= fillCount_ && cells_[fill[f]] == fullHex)
        ++f;
    if (f > fillCount_) return;
    const int t = fill[f];
    const int vt = cells_[t];
    std::uint8_t* const cells = cells_;
    std::uint64_t covered = window(f); // bit d: the place fill[f + d] has a covered triangle

    const int c = std::min(freeCount_, runBreadth_);
    for (int k = c; k >= 1; --k) {
        const int q =
            freeCount_ > runBreadth_
                ? 1 + static_cast<int>(ctx_.rng.below(static_cast<std::uint32_t>(freeCount_)))
                : k;
        const int j = freeAt(q);
        const RunPiece& p = pieces_[static_cast<std::size_t>(j)];
        if (boundsOn_ && rejected(p, d, a)) continue;

        take(p, q, d, j);

        const int others = p.cellCount - 1;
        const Anchor* const first = anchors_.data() + p.firstAnchor;
        // A copy: the cache entry stays valid, but a child may compute into the scratch.
        std::uint64_t bits[candidateWords];
        const std::uint64_t* windows;
        {
            const std::uint64_t* c = candidates(f, p);
            for (int w = 0; w < candidateWords; ++w)
                bits[w] = c[w];
            windows = windows_ ? windows_ + p.firstAnchor : nullptr;
        }
        // With an empty target, first drop the fast-path anchors whose near places are
        // covered, without a branch per anchor; the rest are tried in order below.
        const bool sieved = windows != nullptr && vt == 0;
        std::uint64_t live[candidateWords];
        auto sieve = [&] {
            for (int w = 0; w < candidateWords; ++w) {
                std::uint64_t keep = 0;
                for (std::uint64_t rest = bits[w]; rest != 0; rest &= rest - 1) {
                    const int b = std::countr_zero(rest);
                    const std::uint64_t near = windows[64 * w + b];
                    keep |= static_cast<std::uint64_t>((near & 1) != 0 || (near & covered) == 0)
                            << b;
                }
                live[w] = bits[w] & keep;
            }
        };
        if (sieved)
            sieve();
        else
            for (int w = 0; w < candidateWords; ++w)
                live[w] = bits[w];
        for (int w = 0; w < candidateWords; ++w)
            while (live[w] != 0) {
                const int b = std::countr_zero(live[w]);
                live[w] &= live[w] - 1;
                const int i = 64 * w + b;
                const Anchor* an = first + i;
                const int m0 = an->mask;
                const RelCell* rc = others_.data() + an->firstOther;
                int m = 0;
                // Fast path: a full anchor on an empty target, and full other cells near on in
                // the fill order: they fit exactly when none of their places is covered at all.
                const std::uint64_t near = windows ? windows[i] : 1;
                if (vt == 0 && (near & 1) == 0) {
                    if ((near & covered) != 0) continue;
                } else {
                    if (vt != 0) {
                        if (vt + m0 != fullHex) continue;
                    } else if (dedupe_ == Dedupe::triangleZero && m0 != fullHex && (m0 & 1) == 0) {
                        continue;
                    }
                    for (; m < others; ++m) {
                        const int v = cells[t + rc[m].rel];
                        if (v != 0 && v + rc[m].mask != fullHex) break;
                    }
                    if (m < others) continue;
                    if (pair != nullptr && reverseOrderReaches(*pair, p, *an, f)) [[unlikely]]
                        continue;
                }
                // A partial cell on an empty target makes this a pair node (see Dedupe).
                const bool pairNode = vt == 0 && m0 != fullHex;
                PairFirst here;
                const PairFirst* childPair = nullptr;
                if (pairNode && dedupe_ != Dedupe::triangleZero) [[unlikely]] {
                    if (dedupe_ == Dedupe::reverseOrder && (m0 & 1) == 0) {
                        here = {&p, an, d, a};
                        childPair = &here;
                    } else if (dedupe_ == Dedupe::content) {
                        ++pairsOnPath_;
                    }
                }
                if (dedupe_ == Dedupe::content) {
                    placedAnchor_[static_cast<std::size_t>(d)] = an;
                    placedTarget_[static_cast<std::size_t>(d)] = t;
                }

                cells[t] = static_cast<std::uint8_t>(cells[t] + m0);
                track(t);
                for (m = 0; m < others; ++m) {
                    cells[t + rc[m].rel] =
                        static_cast<std::uint8_t>(cells[t + rc[m].rel] + rc[m].mask);
                    track(t + rc[m].rel);
                }
                ++counter_;
                node(d + 1, f, a + p.triangles, childPair);
                if (pairNode && dedupe_ == Dedupe::content) --pairsOnPath_;
                if (stop_) {
                    record(p, *an, t - an->offset);
                    return; // the board and the free list stay as they are
                }
                cells[t] = static_cast<std::uint8_t>(cells[t] - m0);
                track(t);
                for (m = 0; m < others; ++m) {
                    cells[t + rc[m].rel] =
                        static_cast<std::uint8_t>(cells[t + rc[m].rel] - rc[m].mask);
                    track(t + rc[m].rel);
                }
                // The board is as before the child, but for a release of blocked places.
                const std::uint64_t now = window(f);
                if (now != covered) {
                    covered = now;
                    if (sieved) { // sieve again what is left after this anchor
                        bits[w] &= ~((std::uint64_t{2} << b) - 1);
                        sieve();
                    }
                }
            }

        putBack(p, q);
    }
}

// Decides whether this run can take the full-hexagon search, and makes the cache fit it:
// kept when the fill order, the parity mode, the free pieces and their orientations' contents
// are those it was built for, rebuilt otherwise.
bool Run::setupFullHex() {
    if (voidOn_ || opt_->coverLastPlacesLate || fillCount_ + 1 > 64 * fullHexMaxWords) return false;
    for (int i = 1; i <= fillCount_; ++i) {
        const int p = fill_[static_cast<std::size_t>(i)];
        // An area place listed twice would be one bit for two fill entries.
        if (board_.cells[static_cast<std::size_t>(p)] != 0 ||
            rank_[static_cast<std::size_t>(p)] != i)
            return false;
    }
    FullHexCache& c = *fh_;
    PieceSet& set = ctx_.set;
    const int words = fillCount_ / 64 + 1; // bits 0..fillCount
    bool same = c.valid && c.words == words && c.parityMode == parityMode_ &&
                static_cast<int>(c.fill.size()) == fillCount_ + 1 &&
                std::equal(c.fill.begin(), c.fill.end(), fill_.begin()) &&
                static_cast<int>(c.pieces.size()) == set.piececount + 1;
    int dense = 0;
    long long entries = 0;
    for (int j = 1; j <= set.piececount; ++j) {
        if (set.locked[j] != 0) continue;
        const Tsteinlagen& table = *set.tables[j];
        const int n = set.piece(j).count;
        for (int k = 1; k <= table.lagecount; ++k)
            for (int m = 1; m <= n; ++m)
                if (table.lage[k][m].mask != fullHex) return false;
        entries += static_cast<long long>(table.lagecount) * n;
        if (same) {
            const SnapshotPiece& sp = c.pieces[static_cast<std::size_t>(j)];
            same = dense < static_cast<int>(c.freePieces.size()) &&
                   c.freePieces[static_cast<std::size_t>(dense)] == j &&
                   sp.lagecount == table.lagecount && sp.count == n;
            for (int k = 1; same && k <= table.lagecount; ++k) {
                const SnapshotOrientation& so =
                    sp.orientation[sp.perm[static_cast<std::size_t>(k - 1)]];
                same = so.parity == table.lageparity[k] &&
                       std::equal(so.cells.begin(), so.cells.begin() + n,
                                  &table.lage[k].unchecked_(1));
            }
        }
        ++dense;
    }
    same = same && dense == static_cast<int>(c.freePieces.size());
    if (!same) {
        c.valid = false;
        const std::size_t slots =
            static_cast<std::size_t>(fillCount_ + 1) * static_cast<std::size_t>(freeCount_);
        if (static_cast<long long>(fillCount_ + 1) * entries * words >
                static_cast<long long>(candidateCacheLimit) ||
            slots * nearbyWords > 2 * candidateCacheLimit)
            return false;
        c.words = words;
        c.parityMode = parityMode_;
        c.fill.assign(fill_.begin(), fill_.begin() + fillCount_ + 1);
        c.freePieces.clear();
        c.pieces.assign(static_cast<std::size_t>(set.piececount) + 1, SnapshotPiece{});
        int first = 0;
        c.usable = true;
        for (int j = 1; j <= set.piececount; ++j) {
            if (set.locked[j] != 0) continue;
            const Tsteinlagen& table = *set.tables[j];
            SnapshotPiece& sp = c.pieces[static_cast<std::size_t>(j)];
            sp.lagecount = table.lagecount;
            sp.count = set.piece(j).count;
            sp.dense = static_cast<int>(c.freePieces.size());
            sp.firstEntry = first;
            first += sp.lagecount * sp.count;
            for (int k = 1; k <= table.lagecount; ++k) {
                SnapshotOrientation& so = sp.orientation[static_cast<std::size_t>(k - 1)];
                so.parity = table.lageparity[k];
                for (int m = 1; m <= sp.count; ++m) {
                    so.cells[static_cast<std::size_t>(m - 1)] = table.lage[k][m];
                    // Two cells on one place would cover it twice: only the bytes show that.
                    for (int m2 = 1; m2 < m; ++m2)
                        if (table.lage[k][m2].offset == table.lage[k][m].offset) c.usable = false;
                }
                sp.perm[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(k - 1);
            }
            c.freePieces.push_back(j);
        }
        c.entriesPerFill = first;
        c.total.assign(slots, unknownTotal);
        c.first.assign(slots * maxOrientations, 0);
        c.fitting.assign(slots * maxOrientations, 0);
        c.nearby.resize(slots * nearbyWords);
        c.masks.resize(static_cast<std::size_t>(fillCount_ + 1) * static_cast<std::size_t>(first) *
                       static_cast<std::size_t>(words));
        c.orientation.resize(static_cast<std::size_t>(fillCount_ + 1) *
                             static_cast<std::size_t>(first));
        c.anchorCell.resize(static_cast<std::size_t>(fillCount_ + 1) *
                            static_cast<std::size_t>(first));
        c.valid = true;
    }
    if (!c.usable) return false;
    for (int w = 0; w < fullHexMaxWords; ++w)
        covered_[w] = ~std::uint64_t{0};
    for (int i = 1; i <= fillCount_; ++i)
        covered_[i >> 6] &= ~(std::uint64_t{1} << (i & 63));
    return true;
}

// The entries of piece `sp` at fill index f: per snapshot orientation, the anchor cells that
// can fit there at all (the same rules as candidates(), where with whole hexagons the rank
// rule is exact), each with the rank bits of all its places.
void Run::computeFullHex(int f, const SnapshotPiece& sp) {
    FullHexCache& c = *fh_;
    const std::size_t slot = static_cast<std::size_t>(f) * static_cast<std::size_t>(freeTotal_) +
                             static_cast<std::size_t>(sp.dense);
    std::uint8_t* fitting = c.fitting.data() + slot * maxOrientations;
    std::uint8_t* firstOf = c.first.data() + slot * maxOrientations;
    int entries = 0;
    const std::size_t first =
        static_cast<std::size_t>(f) * static_cast<std::size_t>(c.entriesPerFill) +
        static_cast<std::size_t>(sp.firstEntry);
    const int t = fill_[static_cast<std::size_t>(f)];
    const int column = fillColumn_[static_cast<std::size_t>(f)];
    const int n = sp.count;
    for (int o = 0; o < sp.lagecount; ++o) {
        const SnapshotOrientation& so = sp.orientation[static_cast<std::size_t>(o)];
        int xs[maxCells];
        int minX = 0, maxX = 0;
        for (int m = 0; m < n; ++m) {
            const long long t2 = 2LL * so.cells[static_cast<std::size_t>(m)].offset;
            xs[m] = static_cast<int>(((t2 % tableStride) + tableStride) % tableStride);
            minX = m == 0 ? xs[m] : std::min(minX, xs[m]);
            maxX = m == 0 ? xs[m] : std::max(maxX, xs[m]);
        }
        int found = 0;
        for (int i = 0; i < n; ++i) {
            const long long anchorOffset = so.cells[static_cast<std::size_t>(i)].offset;
            if (column < xs[i] - minX || column > lastBoardColumn - (maxX - xs[i])) continue;
            if (parityMode_ && ((so.parity - anchorOffset + t) & 1) != 0) continue;
            std::uint64_t mask[fullHexMaxWords] = {};
            mask[f >> 6] |= std::uint64_t{1} << (f & 63);
            int m = 0;
            for (; m < n; ++m) {
                if (m == i) continue;
                const long long q = t + so.cells[static_cast<std::size_t>(m)].offset - anchorOffset;
                if (q < 0 || q >= boardSize) break;
                const int r = rank_[static_cast<std::size_t>(q)];
                if (r <= f) break; // outside the area, or a place already full
                mask[r >> 6] |= std::uint64_t{1} << (r & 63);
            }
            if (m < n) continue;
            const std::size_t e = first + static_cast<std::size_t>(entries + found++);
            std::copy(mask, mask + c.words, c.masks.data() + e * static_cast<std::size_t>(c.words));
            c.anchorCell[e] = static_cast<std::uint8_t>(i);
            c.orientation[e] = static_cast<std::uint8_t>(o);
        }
        firstOf[o] = static_cast<std::uint8_t>(entries);
        fitting[o] = static_cast<std::uint8_t>(found);
        entries += found;
    }
    c.total[slot] = static_cast<std::uint8_t>(entries);
    if (entries > nearbyEntries) return;
    std::uint16_t uses[nearbyPlaces] = {}; // bit e: entry e covers place f + 1 + i
    for (int e = 0; e < entries; ++e) {
        const std::uint64_t* mask = c.masks.data() + (first + static_cast<std::size_t>(e)) *
                                                         static_cast<std::size_t>(c.words);
        for (int i = 0; i < nearbyPlaces; ++i) {
            const int r = f + 1 + i;
            if (r < 64 * c.words && ((mask[r >> 6] >> (r & 63)) & 1) != 0)
                uses[i] = static_cast<std::uint16_t>(uses[i] | (1u << e));
        }
    }
    std::uint16_t* table = c.nearby.data() + slot * nearbyWords;
    const auto all = static_cast<std::uint16_t>((1u << entries) - 1);
    for (int nibble = 0; nibble < nearbyPlaces / 4; ++nibble) {
        std::uint16_t* row = table + 16 * nibble;
        row[0] = all;
        for (int v = 1; v < 16; ++v) {
            const int low = std::countr_zero(static_cast<unsigned>(v));
            row[v] = static_cast<std::uint16_t>(row[v & (v - 1)] & ~uses[4 * nibble + low]);
        }
    }
}

// A node of the full-hexagon search: the same steps as node(), with the void check and the
// blocked last quarter off, and the board's bytes replaced by covered_.
template <int W> void Run::fullHexNode(int d, int f, int a) {
    if (d > deepest_) deepest_ = d;
    if (a > mostCovered_) mostCovered_ = a;
    if (endsHere(d, a)) return;

    // Advance to the first place not covered; the set bits past fillCount end the scan.
    assert(f >= 1 && f < 64 * W);
    if constexpr (W == 1) {
        const std::uint64_t open = ~covered_[0] & (~std::uint64_t{0} << f);
        if (open == 0) return;
        f = std::countr_zero(open);
    } else {
        int w = f >> 6;
        std::uint64_t open = ~covered_[w] & (~std::uint64_t{0} << (f & 63));
        while (open == 0 && ++w < W)
            open = ~covered_[w];
        if (open == 0) return;
        f = 64 * w + std::countr_zero(open);
    }
    assert(f >= 1 && f <= fillCount_);
    FullHexCache& c = *fh_;
    const std::size_t slotBase = static_cast<std::size_t>(f) * static_cast<std::size_t>(freeTotal_);
    const std::size_t entryBase =
        static_cast<std::size_t>(f) * static_cast<std::size_t>(c.entriesPerFill);

    // Covered bits of the places f + 1 .. f + 16 (places past the area count as covered).
    std::uint64_t nearKey = ~std::uint64_t{0};
    {
        const int b = f + 1;
        const int w = b >> 6;
        const int shift = b & 63;
        if (w < W) {
            nearKey = covered_[w] >> shift;
            if (shift != 0 && w + 1 < W) nearKey |= covered_[w + 1] << (64 - shift);
        }
        nearKey &= (std::uint64_t{1} << nearbyPlaces) - 1;
    }

    // Every child puts back what it took, so the free count is the same at each candidate.
    const int freeCount = freeCount_;
    const bool drawn = freeCount > runBreadth_;
    const int candidatesAtNode = drawn ? runBreadth_ : freeCount;
    for (int k = candidatesAtNode; k >= 1; --k) {
        const int q =
            drawn ? 1 + static_cast<int>(ctx_.rng.below(static_cast<std::uint32_t>(freeCount))) : k;
        const int j = freeAt(q);
        const RunPiece& p = pieces_[static_cast<std::size_t>(j)];
        if (boundsOn_ && rejected(p, d, a)) continue;

        const std::size_t slot = slotBase + static_cast<std::size_t>(p.cacheDense);
        if (c.total[slot] == unknownTotal) [[unlikely]]
            computeFullHex(f, c.pieces[static_cast<std::size_t>(j)]);
        const int total = c.total[slot];
        const std::size_t entry0 = entryBase + static_cast<std::size_t>(p.cacheFirst);
        if (total > nearbyEntries) [[unlikely]] {
            if (fullHexMany<W>(p, q, j, d, f, a, slot, entry0)) return;
            continue;
        }
        // The covered places right after the target rule out most entries at once; the
        // rest of each is tested in full.
        const std::uint64_t* const masks = c.masks.data() + entry0 * W;
        const std::uint16_t* table = c.nearby.data() + slot * nearbyWords;
        unsigned open = table[nearKey & 15] & table[16 + ((nearKey >> 4) & 15)] &
                        table[32 + ((nearKey >> 8) & 15)] & table[48 + (nearKey >> 12)];
        std::uint64_t any = 0;
        for (; open != 0; open &= open - 1) {
            const int e = std::countr_zero(open);
            std::uint64_t clash = 0;
            for (int w = 0; w < W; ++w)
                clash |= masks[e * W + w] & covered_[w];
            if (clash == 0) any |= std::uint64_t{1} << e;
        }
        // Taking a piece and putting it back unplaced changes nothing: skip both.
        if (any == 0) continue;
        take(p, q, d, j);
        // Few fit, usually one: take them in the table's order (orientation, then anchor
        // cell) by picking the least remaining each time. A child leaves covered_ as it
        // found it, so the others still fit.
        const std::uint8_t* orientation = c.orientation.data() + entry0;
        auto order = [&](int e) { return 64 * p.inverse[orientation[e]] + e; };
        while (any != 0) {
            int e = std::countr_zero(any);
            if ((any & (any - 1)) != 0) {
                int least = order(e);
                for (std::uint64_t r = any & (any - 1); r != 0; r &= r - 1) {
                    const int e2 = std::countr_zero(r);
                    if (order(e2) < least) {
                        least = order(e2);
                        e = e2;
                    }
                }
            }
            any &= ~(std::uint64_t{1} << e);
            const std::uint64_t* mask = masks + e * W;
            for (int w = 0; w < W; ++w)
                covered_[w] |= mask[w];
            ++counter_;
            fullHexNode<W>(d + 1, f, a + p.triangles);
            if (stop_) {
                const std::size_t at = entry0 + static_cast<std::size_t>(e);
                recordFromTable(p, j, p.inverse[orientation[e]] + 1, c.anchorCell[at] + 1,
                                fill_[static_cast<std::size_t>(f)]);
                return; // the board and the free list stay as they are
            }
            for (int w = 0; w < W; ++w)
                covered_[w] &= ~mask[w];
        }
        putBack(p, q);
    }
}

// A piece with more entries at the place than the nearby tables hold (a fill order far from
// row by row): every entry is tested, then the fitting ones are placed in the table's
// orientation order. True when the run stopped.
template <int W>
bool Run::fullHexMany(const RunPiece& p, int q, int j, int d, int f, int a, std::size_t slot,
                      std::size_t entry0) {
    FullHexCache& c = *fh_;
    const std::uint64_t* const masks = c.masks.data() + entry0 * W;
    std::uint64_t fit[candidateWords] = {};
    std::uint64_t any = 0;
    const int total = c.total[slot];
    for (int e = 0; e < total; ++e) {
        std::uint64_t clash = 0;
        for (int w = 0; w < W; ++w)
            clash |= masks[e * W + w] & covered_[w];
        const std::uint64_t bit = static_cast<std::uint64_t>(clash == 0) << (e & 63);
        fit[e >> 6] |= bit;
        any |= bit;
    }
    if (any == 0) return false;
    take(p, q, d, j);
    const std::uint8_t* fitting = c.fitting.data() + slot * maxOrientations;
    const std::uint8_t* firstOf = c.first.data() + slot * maxOrientations;
    for (int o = 0; o < p.lagecount; ++o) { // table orientation o + 1
        const int so = p.perm[static_cast<std::size_t>(o)];
        const int end = firstOf[so] + fitting[so];
        for (int e = firstOf[so]; e < end; ++e) {
            if (((fit[e >> 6] >> (e & 63)) & 1) == 0) continue;
            const std::uint64_t* mask = masks + e * W;
            for (int w = 0; w < W; ++w)
                covered_[w] |= mask[w];
            ++counter_;
            fullHexNode<W>(d + 1, f, a + p.triangles);
            if (stop_) {
                const std::size_t at = entry0 + static_cast<std::size_t>(e);
                recordFromTable(p, j, o + 1, c.anchorCell[at] + 1,
                                fill_[static_cast<std::size_t>(f)]);
                return true; // the board and the free list stay as they are
            }
            for (int w = 0; w < W; ++w)
                covered_[w] &= ~mask[w];
        }
    }
    putBack(p, q);
    return false;
}

// The board bytes of the full-hexagon search: every area place started empty and is now
// either still empty or full.
void Run::syncFullHexCells() {
    for (int i = 1; i <= fillCount_; ++i)
        cells_[fill_[static_cast<std::size_t>(i)]] =
            (covered_[i >> 6] >> (i & 63)) & 1 ? fullHex : 0;
}

// As record(), for the placement of table orientation k with its cell i on the target.
void Run::recordFromTable(const RunPiece& p, int j, int k, int i, int target) {
    const Tsteinlagen& table = *ctx_.set.tables[j];
    const int base = target - table.lage[k][i].offset;
    TSolution& s = ctx_.solution;
    s.count += 1;
    TStein& slot = s.slots[s.count];
    for (int m = 1; m <= p.cellCount; ++m) {
        const TLageCell cell = table.lage[k][m];
        const LatticePos pos = board_.koos(base + cell.offset);
        slot.cells[m] = {pos.x, pos.y, cell.mask};
    }
    slot.number = p.number;
    slot.count = p.cellCount;
}

bool Run::execute(int& remainingArea) {
    Tbaustelle& b = board_;
    PieceSet& set = ctx_.set;
    opt_ = &ctx_.options;
    if (b.stride != tableStride)
        throw InputError("The search needs a board of stride " + std::to_string(tableStride) + ".");
    remainingArea = 0;
    b.runStarted = false;
    b.placementCounter = 0;

    // Steps 1-5 of a run.
    counter_ = 0;
    deepest_ = 0;
    mostCovered_ = 0;
    solutionsFound_ = 0;
    ctx_.solution.count = 0;
    parityMode_ = ctx_.attributes.paritymode != 0;
    allSolutions_ = b.allSolutions;
    if (allSolutions_) b.solutionCounts.fill(0);
    edgingSum_ = 0;
    aboveFrequency_ = 0;
    aboveConnection_ = 0;
    freeCount_ = 0;
    if (b.partialArea != 0) b.targetArea = b.partialArea;
    target_ = b.targetArea;
    const FreeTotals& totals = set.totals;
    halfArea_ = target_ / 2;
    nearlyFull_ = target_ - 2 * totals.meanarea;
    runBreadth_ = b.breadth;
    limited_ = !(b.completeSearch || b.allSolutions);
    if (limited_ && runBreadth_ < 1) throw InputError("Input Error");

    // Step 6: the free list.
    for (int j = 1; j <= set.piececount; ++j)
        if (set.locked[j] == 0) b.freeList[++freeCount_] = j;

    // Steps 7 and 8: runs that do not start.
    if (target_ > totals.freearea) {
        ctx_.host.message("Number of free pieces is too small.");
        return true;
    }
    // An area of 0 divides nothing: with such pieces the question has no meaning.
    if (totals.minarea == totals.maxarea && totals.maxarea > 0 && target_ % totals.maxarea != 0 &&
        !b.areaQuestionAnswered) {
        if (!ctx_.host.askYesNo("Area isn't a multiple of piece size. Go on anyway?")) return true;
        b.areaQuestionAnswered = true;
    }

    b.runStarted = true;

    // Steps 9-11: breadth, and the shuffles of the free list and of every free piece's
    // orientations (lage and lageparity move together).
    if (!limited_) runBreadth_ = freeCount_;
    if (!allSolutions_)
        for (int i = freeCount_; i >= 2; --i) {
            const int r = static_cast<int>(ctx_.rng.below(static_cast<std::uint32_t>(i)));
            std::swap(b.freeList[r + 1], b.freeList[i]);
        }
    for (int q = 1; q <= freeCount_; ++q) {
        const int j = b.freeList[q];
        auto& tablePtr = set.tables[j];
        if (!tablePtr)
            throw InputError("The orientation table of piece " + std::to_string(j) +
                             " is missing.");
        if (const int m = repeatedCell(set.piece(j)); m != 0)
            throw InputError("Piece " + std::to_string(j) + " has two cells on one position (" +
                             std::to_string(set.piece(j).cells[m].x) + ", " +
                             std::to_string(set.piece(j).cells[m].y) +
                             "); the search cannot place it.");
        Tsteinlagen& table = *tablePtr;
        for (int i = table.lagecount; i >= 2; --i) {
            const int r = static_cast<int>(ctx_.rng.below(static_cast<std::uint32_t>(i)));
            std::swap(table.lage[r + 1], table.lage[i]);
            std::swap(table.lageparity[r + 1], table.lageparity[i]);
            // The cache follows the table's order (a piece without a snapshot has none).
            if (static_cast<std::size_t>(j) < fh_->pieces.size())
                std::swap(
                    fh_->pieces[static_cast<std::size_t>(j)].perm[static_cast<std::size_t>(r)],
                    fh_->pieces[static_cast<std::size_t>(j)].perm[static_cast<std::size_t>(i - 1)]);
        }
    }

    // The fill order, and each area place's index in it (cleared where the last run's was).
    if (rank_.size() != static_cast<std::size_t>(boardSize))
        rank_.assign(boardSize, 0);
    else
        for (std::size_t i = 1; i + 1 < fill_.size(); ++i)
            rank_[static_cast<std::size_t>(fill_[i])] = 0;
    fillCount_ = b.fillCount;
    fill_.assign(static_cast<std::size_t>(fillCount_) + 2, 0);
    fillColumn_.assign(static_cast<std::size_t>(fillCount_) + 2, 0);
    for (int i = 1; i <= fillCount_; ++i) {
        const int p = b.fillOrder[i];
        if (p < 0 || p >= boardSize) throw RangeError("board positions", p, 0, boardSize - 1);
        fill_[static_cast<std::size_t>(i)] = p;
        fillColumn_[static_cast<std::size_t>(i)] = (2 * p) % tableStride;
    }
    fill_[0] = fillCount_ >= 1 ? fill_[1] : 0;
    for (int i = 1; i <= fillCount_; ++i)
        rank_[static_cast<std::size_t>(fill_[static_cast<std::size_t>(i)])] =
            static_cast<std::int16_t>(i);
    freeTotal_ = freeCount_;
    placed_.assign(static_cast<std::size_t>(set.piececount) + 2, 0);
    maxPlacements_ = b.maxPlacements;
    minarea_ = totals.minarea;
    maxarea_ = totals.maxarea;
    voidOn_ = opt_->voidCheck;
    if (voidOn_) {
        for (int q = 1; q <= freeCount_ && voidOn_; ++q)
            voidOn_ = voidCheckHolds(set.piece(b.freeList[q]));
        for (int i = 1; i <= fillCount_ && voidOn_; ++i)
            voidOn_ = voidCheckHoldsForPlace(
                b.cells[static_cast<std::size_t>(fill_[static_cast<std::size_t>(i)])]);
        if (!voidOn_ && !b.voidCheckNoticeGiven) {
            b.voidCheckNoticeGiven = true;
            ctx_.host.message("The void check is off for this search: it holds only for pieces and "
                              "areas of whole and half hexagons whose cells meet along an edge.");
        }
    }
    boundsOn_ = opt_->frequencyBound || opt_->edgingBound || opt_->connectionBound;
    dedupe_ = Dedupe::none;
    if (allSolutions_) {
        // Triangles the area leaves free: a smaller target can end a run between the two
        // placements of a pair node.
        int areaTriangles = 0;
        for (int i = 1; i <= fillCount_; ++i) {
            const int v = b.cells[static_cast<std::size_t>(fill_[static_cast<std::size_t>(i)])];
            if (v < fullHex) areaTriangles += std::popcount(static_cast<unsigned>(fullHex - v));
        }
        if (opt_->coverLastPlacesLate)
            dedupe_ = Dedupe::content;
        else if (boundsOn_ || voidOn_ || target_ < areaTriangles)
            dedupe_ = Dedupe::reverseOrder;
        else
            dedupe_ = Dedupe::triangleZero;
    }
    pairsOnPath_ = 0;
    listed_.clear();
    if (dedupe_ == Dedupe::content) {
        placedAnchor_.assign(placed_.size(), nullptr);
        placedTarget_.assign(placed_.size(), 0);
    }
    listing_.clear();
    blockedPositions_.clear();
    blocked_ = false;

    // The full-hexagon search when it applies (it needs neither anchors nor a board copy).
    fullHexWords_ = setupFullHex() ? fh_->words : 0;
    prepare(fullHexWords_ == 0);
    if (fullHexWords_ == 0) {
        const std::size_t slots =
            static_cast<std::size_t>(fillCount_ + 1) * static_cast<std::size_t>(freeTotal_);
        cacheCandidates_ = slots * candidateWords <= candidateCacheLimit;
        anchorTotal_ = static_cast<int>(anchors_.size());
        const std::size_t windowWords =
            static_cast<std::size_t>(fillCount_ + 1) * static_cast<std::size_t>(anchorTotal_);
        cacheCandidates_ = cacheCandidates_ && windowWords <= candidateCacheLimit;
        if (cacheCandidates_) {
            candidateCache_.resize(slots * candidateWords);
            candidateKnown_.assign(slots, 0);
            windowCache_.resize(windowWords);
        }
        if (voidOn_) {
            std::vector<int> positions(fill_.begin() + 1, fill_.begin() + 1 + fillCount_);
            std::sort(positions.begin(), positions.end());
            voidChecker_.reset(std::move(positions));
        }

        // Step 12: keep the last quarter of the fill order blocked.
        if (opt_->coverLastPlacesLate) {
            const int n = fillCount_;
            for (int i = std::max(1, (3 * n) / 4); i <= n; ++i) {
                const int p = fill_[static_cast<std::size_t>(i)];
                cells_[p] = static_cast<std::uint8_t>(cells_[p] + blockOffset);
                blockedPositions_.push_back(p);
            }
            blocked_ = true;
        }
        occupied_.assign(static_cast<std::size_t>(fillCount_ / 64 + 2), 0);
        for (int i = 1; i <= fillCount_; ++i)
            track(fill_[static_cast<std::size_t>(i)]);
    }

    // Step 13: the root. The board gets the run's final contents back even when a write of
    // the listing fails.
    stop_ = false;
    struct WriteBack {
        Run& run;
        ~WriteBack() {
            if (run.fullHexWords_ != 0) // it works on the board itself
                run.syncFullHexCells();
            else
                std::copy(run.cells_, run.cells_ + boardSize, run.board_.cells.begin());
            run.board_.placementCounter = run.counter_;
        }
    } writeBack{*this};
    switch (fullHexWords_) {
    case 1:
        fullHexNode<1>(1, 1, 0);
        break;
    case 2:
        fullHexNode<2>(1, 1, 0);
        break;
    case 3:
        fullHexNode<3>(1, 1, 0);
        break;
    case 4:
        fullHexNode<4>(1, 1, 0);
        break;
    default:
        node(1, 1, 0, nullptr);
    }

    // Step 14: the closing report of All Solutions.
    if (allSolutions_) {
        listing_ += "Solutions: ";
        appendInt(listing_, solutionsFound_, 0);
        listing_.push_back('\n');
        for (int g = 1; g <= set.piececount; ++g) {
            appendInt(listing_, g, 3);
            listing_ += ": ";
            appendInt(listing_, b.solutionCounts[g], 3);
            listing_ += "; \n";
        }
        flushListing(true);
    }

    // Steps 15-17.
    b.lastRunDepth = deepest_;
    ctx_.maxPlacedOverall = std::max(ctx_.maxPlacedOverall, deepest_);
    b.runExhausted = !stop_;
    remainingArea = target_ - mostCovered_;
    ctx_.solution.xRange = ctx_.areaXmax * ctx_.halfWidth + 40;
    return mostCovered_ >= target_;
}

} // namespace

bool Tbaustelle::bauen(SearchContext& context, int& remainingArea) {
    if (!scratch) scratch = std::make_shared<SearchScratch>();
    Run run(*this, context, *scratch);
    return run.execute(remainingArea);
}

} // namespace korvallo
