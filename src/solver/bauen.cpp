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
// Two departures from the original:
// - A placement whose cells would leave the board's 151 columns (and so wrap into another
//   lattice row) never fits. For a connected piece on an area within lastAreaColumn() such
//   a placement always meets the six blocked margin columns anyway; only a disconnected
//   piece could wrap, and would be recorded in a shape it does not have.
// - In All Solutions mode a target hexagon that is still empty admits a cell that is not a
//   full hexagon only when the cell holds triangle 0; its complement then completes the
//   hexagon at the next node. Without this a packing in which two pieces share the first
//   empty hexagon is reached, listed and counted once per placement order.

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
};

struct RelCell {
    std::int32_t rel = 0;
    std::int32_t mask = 0;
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
          windowCache_(s.windowCache), occupied_(s.occupied), listing_(s.listing) {}
    bool execute(int& remainingArea);

  private:
    void prepare();
    void node(int d, int f, int a);
    bool rejected(const RunPiece& p, int d, int a) const;
    void record(const RunPiece& p, const Anchor& anchor, int base);
    void solutionFound(int d);
    void poll();
    void release();
    const std::uint64_t* candidates(int f, const RunPiece& p);
    void flushListing(bool force);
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
    bool dedupe_ = false;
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
void Run::prepare() {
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
    pad_ = span + 1;
    padded_.assign(static_cast<std::size_t>(boardSize + 2 * pad_), outsideArea);
    std::copy(board_.cells.begin(), board_.cells.end(), padded_.begin() + pad_);
    cells_ = padded_.data() + pad_;
}

bool Run::rejected(const RunPiece& p, int d, int a) const {
    const int r = target_ - a;
    return frequencyBoundRejects(*opt_, p.frequency, d, aboveFrequency_, r) ||
           edgingBoundRejects(*opt_, edgingSum_, p.edging, d, r) ||
           connectionBoundRejects(*opt_, p.connection, d, aboveConnection_, r);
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

void Run::node(int d, int f, int a) {
    if (voidOn_ &&
        !voidChecker_.check(cells_, fill_[static_cast<std::size_t>(f)], minarea_, maxarea_))
        return;
    if (d > deepest_) deepest_ = d;
    if (a > mostCovered_) mostCovered_ = a;
    if (blocked_ && a > halfArea_) release();
    if (a >= target_) {
        if (allSolutions_)
            solutionFound(d);
        else
            stop_ = true;
        return;
    }
    if (limited_) {
        if ((counter_ > maxPlacements_ && a < halfArea_) ||
            (counter_ > 4 * maxPlacements_ && a < nearlyFull_) || counter_ > 8 * maxPlacements_ ||
            d < deepest_ - 10) {
            stop_ = true;
            return;
        }
    } else if ((counter_ & 64) == 0) {
        poll();
    }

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

        // Take the piece (the share counts are kept whether or not a bound is on).
        edgingSum_ += p.edging;
        if (p.frequency > opt_->frequencyL) ++aboveFrequency_;
        if (p.connection > opt_->connectionL) ++aboveConnection_;
        std::swap(freeAt(q), freeAt(freeCount_));
        --freeCount_;
        placed_[static_cast<std::size_t>(d)] = j;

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
                    } else if (dedupe_ && m0 != fullHex && (m0 & 1) == 0) {
                        continue;
                    }
                    for (; m < others; ++m) {
                        const int v = cells[t + rc[m].rel];
                        if (v != 0 && v + rc[m].mask != fullHex) break;
                    }
                    if (m < others) continue;
                }

                cells[t] = static_cast<std::uint8_t>(cells[t] + m0);
                track(t);
                for (m = 0; m < others; ++m) {
                    cells[t + rc[m].rel] =
                        static_cast<std::uint8_t>(cells[t + rc[m].rel] + rc[m].mask);
                    track(t + rc[m].rel);
                }
                ++counter_;
                node(d + 1, f, a + p.triangles);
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

        ++freeCount_;
        std::swap(freeAt(q), freeAt(freeCount_));
        edgingSum_ -= p.edging;
        if (p.frequency > opt_->frequencyL) --aboveFrequency_;
        if (p.connection > opt_->connectionL) --aboveConnection_;
    }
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
        Tsteinlagen& table = *tablePtr;
        for (int i = table.lagecount; i >= 2; --i) {
            const int r = static_cast<int>(ctx_.rng.below(static_cast<std::uint32_t>(i)));
            std::swap(table.lage[r + 1], table.lage[i]);
            std::swap(table.lageparity[r + 1], table.lageparity[i]);
        }
    }

    prepare();
    fillCount_ = b.fillCount;
    fill_.assign(static_cast<std::size_t>(fillCount_) + 2, 0);
    fillColumn_.assign(static_cast<std::size_t>(fillCount_) + 2, 0);
    std::vector<int> positions;
    for (int i = 1; i <= fillCount_; ++i) {
        const int p = b.fillOrder[i];
        if (p < 0 || p >= boardSize) throw RangeError("board positions", p, 0, boardSize - 1);
        fill_[static_cast<std::size_t>(i)] = p;
        fillColumn_[static_cast<std::size_t>(i)] = (2 * p) % tableStride;
        positions.push_back(p);
    }
    fill_[0] = fillCount_ >= 1 ? fill_[1] : 0;
    rank_.assign(boardSize, 0);
    for (int i = 1; i <= fillCount_; ++i)
        rank_[static_cast<std::size_t>(fill_[static_cast<std::size_t>(i)])] =
            static_cast<std::int16_t>(i);
    freeTotal_ = freeCount_;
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
    placed_.assign(static_cast<std::size_t>(set.piececount) + 2, 0);
    maxPlacements_ = b.maxPlacements;
    minarea_ = totals.minarea;
    maxarea_ = totals.maxarea;
    voidOn_ = opt_->voidCheck;
    if (voidOn_) {
        std::sort(positions.begin(), positions.end());
        voidChecker_.reset(std::move(positions));
    }
    boundsOn_ = opt_->frequencyBound || opt_->edgingBound || opt_->connectionBound;
    dedupe_ = allSolutions_;
    listing_.clear();

    // Step 12: keep the last quarter of the fill order blocked.
    blockedPositions_.clear();
    blocked_ = false;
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

    // Step 13: the root. The board gets the run's final contents back even when a write of
    // the listing fails.
    stop_ = false;
    struct WriteBack {
        Run& run;
        ~WriteBack() {
            std::copy(run.cells_, run.cells_ + boardSize, run.board_.cells.begin());
            run.board_.placementCounter = run.counter_;
        }
    } writeBack{*this};
    node(1, 1, 0);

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
