// The general route of the search: placements tested and made on the board's bytes, six
// triangle bits per place, for every kind of run (see run.h).

#include "solver/run.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace korvallo::search {

// Flattens the (already shuffled) tables of the free pieces into anchor records.
void Run::prepare(bool withAnchors) {
    PieceSet& set = ctx_.set;
    pieces_.assign(static_cast<std::size_t>(set.piececount) + 1, RunPiece{});
    anchors_.clear();
    others_.clear();
    orientFirst_.clear();
    orientCells_.clear();
    int reach = 0; // the largest distance between two cells of an anchor, for the padding
    for (int q = 1; q <= freeCount_; ++q) {
        const int j = freeAt(q);
        const TStein& piece = set.piece(j);
        const Tsteinlagen& table = *set.tables[j]; // execute() refused a missing one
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
            for (int m = 1; m <= n; ++m) {
                const TLageCell cell = table.lage[k][m];
                orientCells_.push_back(cell);
                if (cell.mask < 1) rp.rankFilter = false;
            }
            const ColumnSpan span = columnSpan(&table.lage[k].unchecked_(1), n);
            for (int i = 1; i <= n; ++i) {
                const TLageCell anchorCell = table.lage[k][i];
                Anchor an;
                an.mask = anchorCell.mask;
                an.parity = anchorParity(table.lageparity[k], anchorCell.offset);
                an.colLo = span.low(i - 1);
                an.colHi = span.high(i - 1);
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
                        reach = std::max(reach, static_cast<int>(rel < 0 ? -rel : rel));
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
    pad_ = reach + 1;
    padded_.assign(static_cast<std::size_t>(boardSize + 2 * pad_), outsideArea);
    std::copy(board_.cells.begin(), board_.cells.end(), padded_.begin() + pad_);
    cells_ = padded_.data() + pad_;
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
        if (column < an.colLo || column > an.colHi || !parityAllows(parityMode_, an.parity, t))
            continue;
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
    if (gateSkips(d)) [[unlikely]]
        return;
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
            const std::uint64_t* known = candidates(f, p);
            for (int w = 0; w < candidateWords; ++w)
                bits[w] = known[w];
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
                    record(p,
                           orientCells_.data() +
                               orientFirst_[static_cast<std::size_t>(an->orientation)],
                           t - an->offset);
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
} // namespace korvallo::search
