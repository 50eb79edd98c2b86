// The general route of the search: placements tested and made on the board's bytes, six
// triangle bits per place, for every kind of run (see run.h).

#include "search/run.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace korvallo::search {

// The run's view of its free pieces, and where the route's cache keeps their entries; the
// general route also gets the board copy, padded for its anchors' reach.
void Run::prepare(bool general) {
    PieceSet& set = ctx_.set;
    const TableSnapshot& tables = general ? gc_->tables : fh_->tables;
    pieces_.assign(static_cast<std::size_t>(set.piececount) + 1, RunPiece{});
    for (int q = 1; q <= freeCount_; ++q) {
        const int j = freeAt(q);
        const TStein& piece = set.piece(j);
        RunPiece& rp = pieces_[static_cast<std::size_t>(j)];
        rp.cellCount = piece.count;
        rp.triangles = piece.triangles;
        rp.edging = piece.edging;
        rp.frequency = piece.frequency;
        rp.connection = piece.connection;
        rp.number = piece.number;
        const SnapshotPiece& sp = tables.pieces[static_cast<std::size_t>(j)];
        rp.rankFilter = sp.rankFilter;
        rp.lagecount = sp.lagecount;
        rp.cacheDense = sp.dense;
        rp.firstAnchor = sp.firstEntry;
        rp.perm = sp.perm;
        for (int o = 0; o < sp.lagecount; ++o)
            rp.inverse[sp.perm[static_cast<std::size_t>(o)]] = static_cast<std::uint8_t>(o);
    }
    if (!general) { // the full-hexagon search reads no board bytes but the fill's
        pad_ = 0;
        cells_ = board_.cells.data();
        return;
    }
    pad_ = gc_->reach + 1;
    padded_.assign(static_cast<std::size_t>(boardSize + 2 * pad_), outsideArea);
    std::copy(board_.cells.begin(), board_.cells.end(), padded_.begin() + pad_);
    cells_ = padded_.data() + pad_;
}

// Makes the general cache fit this run: kept when its snapshot matches the run and the
// listing rule treats an empty target as it did, rebuilt otherwise. A rebuild flattens the
// free pieces' orientations into anchor records now; the masks follow as nodes need them.
void Run::setupGeneral() {
    GeneralCache& g = *gc_;
    g.masks.newRun(); // whatever it keeps is in the last run's order
    const bool triangleZero = dedupe_ == Dedupe::triangleZero;
    if (g.valid && g.triangleZero == triangleZero &&
        g.tables.matches(ctx_.set, fill_, fillCount_, parityMode_))
        return;
    g.valid = false;
    g.triangleZero = triangleZero;
    g.tables.take(ctx_.set, fill_, fillCount_, parityMode_);
    anchors_.clear();
    others_.clear();
    orientFirst_.clear();
    orientCells_.clear();
    int reach = 0; // the largest distance between two cells of an anchor, for the padding
    for (const int j : g.tables.freePieces) {
        SnapshotPiece& sp = g.tables.pieces[static_cast<std::size_t>(j)];
        sp.firstEntry = static_cast<int>(anchors_.size());
        sp.rankFilter = true;
        const int n = sp.count;
        for (int o = 0; o < sp.lagecount; ++o) {
            const SnapshotOrientation& so = sp.orientation[static_cast<std::size_t>(o)];
            const TLageCell* cells = so.cells.data();
            const int orientation = static_cast<int>(orientFirst_.size());
            orientFirst_.push_back(static_cast<int>(orientCells_.size()));
            for (int m = 0; m < n; ++m) {
                orientCells_.push_back(cells[m]);
                if (cells[m].mask < 1) sp.rankFilter = false;
            }
            const ColumnSpan span = columnSpan(cells, n);
            for (int i = 0; i < n; ++i) {
                const TLageCell anchorCell = cells[i];
                Anchor an;
                an.mask = anchorCell.mask;
                an.parity = anchorParity(so.parity, anchorCell.offset);
                an.colLo = span.low(i);
                an.colHi = span.high(i);
                an.orientation = orientation;
                an.offset = anchorCell.offset;
                an.firstOther = static_cast<int>(others_.size());
                for (int m = 0; m < n; ++m) {
                    if (m == i) continue;
                    const long long rel =
                        static_cast<long long>(cells[m].offset) - anchorCell.offset;
                    // Cells further apart than the board never fit together.
                    if (rel > boardSize || rel < -boardSize)
                        an.colHi = -1;
                    else
                        reach = std::max(reach, static_cast<int>(rel < 0 ? -rel : rel));
                    others_.push_back({static_cast<std::int32_t>(rel), cells[m].mask});
                }
                std::sort(others_.begin() + an.firstOther, others_.end(),
                          [](const RelCell& x, const RelCell& y) { return x.rel < y.rel; });
                an.lastOther = static_cast<int>(others_.size());
                anchors_.push_back(an);
            }
        }
    }
    // A disabled anchor may hold offsets beyond the padding; keep them in range anyway.
    for (Anchor& an : anchors_)
        if (an.colHi < an.colLo) {
            an.colLo = 1;
            an.colHi = 0;
        }
    g.reach = reach;
    placeMasks_.reset(fillCount_, freeTotal_, freeTotal_ + 2);
    g.valid = true;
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
    auto voidPasses = [&] {
        return !voidOn_ || voidChecker_.checkFrom(cells_, voidFirst_[static_cast<std::size_t>(f)],
                                                  minarea_, maxarea_);
    };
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

// Puts masks of piece p in this run's table order: orientation by orientation as the table
// now holds them, and within an orientation in cell order, which a stable sort keeps.
void Run::tableOrder(PlaceMask* masks, std::int32_t count, const RunPiece& p) {
    std::array<std::int32_t, maxOrientations + 1> at{};
    for (std::int32_t e = 0; e < count; ++e)
        ++at[static_cast<std::size_t>(p.inverse[masks[e].orientation]) + 1];
    for (std::size_t o = 1; o < at.size(); ++o)
        at[o] += at[o - 1];
    std::vector<PlaceMask>& copy = gc_->orderScratch;
    copy.assign(masks, masks + count);
    for (const PlaceMask& m : copy)
        masks[at[p.inverse[m.orientation]]++] = m;
}

// The masks of piece p at fill index f for the target byte vt (see triangle_masks.h), in
// this run's table order; `count` receives how many.
const PlaceMask* Run::placeMasks(std::int32_t row, int f, int vt, const RunPiece& p, int d,
                                 std::int32_t& count) {
    auto build = [&](PlaceMaskPool& pool) {
        PlaceMaskSource source;
        source.anchors = anchors_.data() + p.firstAnchor;
        source.anchorCount = p.lagecount * p.cellCount;
        source.others = others_.data();
        source.otherCells = p.cellCount - 1;
        source.rankFilter = p.rankFilter;
        source.parityMode = parityMode_;
        source.triangleZero = dedupe_ == Dedupe::triangleZero;
        source.f = f;
        source.target = fill_[static_cast<std::size_t>(f)];
        source.column = fillColumn_[static_cast<std::size_t>(f)];
        source.targetByte = vt;
        source.rank = rank_.data();
        source.boardSize = boardSize;
        return appendPlaceMasks(pool, source);
    };
    auto order = [&](PlaceMask* masks, std::int32_t n) { tableOrder(masks, n, p); };
    return placeMasks_.masks(row, p.cacheDense, d, count, build, order);
}

// The tests every node makes before it tries a piece; false when the node goes no further.
// Their order is the algorithm's: a node the void check rejects does not count as reached.
inline bool Run::entersNode(int d, int f, int a) {
    if (gateSkips(d)) [[unlikely]]
        return false;
    if (voidOn_ && !voidChecker_.checkFrom(cells_, voidFirst_[static_cast<std::size_t>(f)],
                                           minarea_, maxarea_))
        return false;
    if (d > deepest_) deepest_ = d;
    if (a > mostCovered_) mostCovered_ = a;
    if (blocked_ && a > halfArea_) release();
    return !endsHere(d, a);
}

// What the next node needs to know of this placement under the listing rule (see Dedupe): a
// partial cell on an empty target makes this a pair node. Returns the pair the child must
// judge (reverseOrder, with `here` filled in), or null.
inline const PairFirst* Run::pairForChild(const RunPiece& p, const Anchor* an, int d, int a,
                                          bool pairNode, int anchorMask, PairFirst& here) {
    if (!pairNode || dedupe_ == Dedupe::triangleZero) [[likely]]
        return nullptr;
    // The order that puts the piece with triangle 0 first is always kept; only the other
    // one has to ask whether its reverse is valid.
    if (dedupe_ == Dedupe::reverseOrder && (anchorMask & 1) == 0) {
        here = {&p, an, d, a};
        return &here;
    }
    if (dedupe_ == Dedupe::content) ++pairsOnPath_;
    return nullptr;
}

// Puts a mask's cells on the board around target t (fill index f). The whole cells near on
// go onto empty places: their covered bits are the window's bits, and each byte goes from 0
// to 63, so neither needs a read. `rc` holds the near cells, then the `bytes` others.
inline void Run::putMask(int t, int f, int anchorMask, std::uint64_t near, const RelCell* rc,
                         int nears, int bytes) {
    // A local copy: a byte written through cells_ could alias the member itself, and the
    // compiler would reload it after every write.
    std::uint8_t* const cells = cells_;
    const RelCell* byteCells = rc + nears;
    cells[t] = static_cast<std::uint8_t>(cells[t] + anchorMask);
    track(t);
    for (int m = 0; m < nears; ++m)
        cells[t + rc[m].rel] = fullHex;
    setWindow(f, near);
    for (int m = 0; m < bytes; ++m) {
        cells[t + byteCells[m].rel] =
            static_cast<std::uint8_t>(cells[t + byteCells[m].rel] + byteCells[m].mask);
        track(t + byteCells[m].rel);
    }
}

// Takes putMask()'s cells off again.
inline void Run::liftMask(int t, int f, int anchorMask, std::uint64_t near, const RelCell* rc,
                          int nears, int bytes) {
    std::uint8_t* const cells = cells_;
    const RelCell* byteCells = rc + nears;
    cells[t] = static_cast<std::uint8_t>(cells[t] - anchorMask);
    track(t);
    for (int m = 0; m < nears; ++m)
        cells[t + rc[m].rel] = 0;
    clearWindow(f, near);
    for (int m = 0; m < bytes; ++m) {
        cells[t + byteCells[m].rel] =
            static_cast<std::uint8_t>(cells[t + byteCells[m].rel] - byteCells[m].mask);
        track(t + byteCells[m].rel);
    }
}

void Run::node(int d, int f, int a, const PairFirst* pair) {
    if (!entersNode(d, f, a)) return;

    const int* fill = fill_.data();
    while (f <= fillCount_ && cells_[fill[f]] == fullHex)
        ++f;
    if (f > fillCount_) return;
    const int t = fill[f];
    const int vt = cells_[t];
    const std::uint8_t* const cells = cells_;
    std::uint64_t covered = window(f); // bit k: the place fill[f + k] has a covered triangle
    // One row per (fill index, target byte): an empty target takes any anchor, a partly
    // covered one only the anchor mask that completes it.
    const std::int32_t row = placeMasks_.row(f, vt);

    const int c = std::min(freeCount_, runBreadth_);
    for (int k = c; k >= 1; --k) {
        // More free pieces than the breadth: draw with replacement, as the algorithm does.
        const int q =
            freeCount_ > runBreadth_
                ? 1 + static_cast<int>(ctx_.rng.below(static_cast<std::uint32_t>(freeCount_)))
                : k;
        const int j = freeAt(q);
        const RunPiece& p = pieces_[static_cast<std::size_t>(j)];
        if (boundsOn_ && rejected(p, d, a)) continue;

        std::int32_t count = 0;
        const PlaceMask* masks = placeMasks(row, f, vt, p, d, count);
        // Kept as an offset: the pool may move while a child fills its own rows.
        const std::ptrdiff_t offset = masks - placeMasks_.maskData(row, d);
        // Taking a piece and putting it back unplaced changes nothing: both wait for the
        // first placement that fits.
        bool taken = false;
        for (std::int32_t e = 0; e < count; ++e) {
            const PlaceMask& pm = masks[e];
            const int m0 = pm.anchorMask;
            if ((pm.near & covered) != 0) continue;
            const std::int32_t firstCell = pm.firstCell;
            const RelCell* rc = placeMasks_.cells(row, d) + firstCell;
            const RelCell* byteCells = rc + pm.nearCount;
            const int bytes = pm.byteCount;
            int m = 0;
            for (; m < bytes; ++m) {
                const int v = cells[t + byteCells[m].rel];
                if (v != 0 && v + byteCells[m].mask != fullHex) break;
            }
            if (m < bytes) continue;
            if (!taken) {
                take(p, q, d, j);
                taken = true;
            }
            const Anchor* an = anchors_.data() + p.firstAnchor + pm.anchor;
            if (pair != nullptr && reverseOrderReaches(*pair, p, *an, f)) [[unlikely]]
                continue;
            const bool pairNode = vt == 0 && m0 != fullHex;
            PairFirst here;
            const PairFirst* childPair = pairForChild(p, an, d, a, pairNode, m0, here);
            if (recordPath_) {
                placedAnchor_[static_cast<std::size_t>(d)] = an;
                placedTarget_[static_cast<std::size_t>(d)] = t;
            }

            const int nears = pm.nearCount;
            const std::uint64_t near = pm.near;
            putMask(t, f, m0, near, rc, nears, bytes);
            ++counter_;
            node(d + 1, f, a + p.triangles, childPair);
            if (pairNode && dedupe_ == Dedupe::content) --pairsOnPath_;
            if (stop_) {
                record(p,
                       orientCells_.data() +
                           orientFirst_[static_cast<std::size_t>(an->orientation)],
                       t - an->offset);
                return; // the board and the free list stay as they are
            }
            // A child may have grown the pool: read through it afresh.
            masks = placeMasks_.maskData(row, d) + offset;
            liftMask(t, f, m0, near, placeMasks_.cells(row, d) + firstCell, nears, bytes);
            // The board is as before the child, but for a release of blocked places.
            covered = window(f);
        }
        if (taken) putBack(p, q);
    }
}
} // namespace korvallo::search
