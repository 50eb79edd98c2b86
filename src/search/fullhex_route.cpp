// The full-hexagon route of the search: placements as bit masks over fill indices, kept
// from run to run (see run.h).

#include "search/run.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <vector>

namespace korvallo::search {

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
    long long entries = 0;
    for (int j = 1; j <= set.piececount; ++j) {
        if (set.locked[j] != 0) continue;
        const Tsteinlagen& table = *set.tables[j];
        const int n = set.piece(j).count;
        for (int k = 1; k <= table.lagecount; ++k)
            for (int m = 1; m <= n; ++m)
                if (table.lage[k][m].mask != fullHex) return false;
        entries += static_cast<long long>(table.lagecount) * n;
    }
    if (!c.valid || c.words != words || !c.tables.matches(set, fill_, fillCount_, parityMode_)) {
        c.valid = false;
        const std::size_t slots =
            static_cast<std::size_t>(fillCount_ + 1) * static_cast<std::size_t>(freeCount_);
        if (static_cast<long long>(fillCount_ + 1) * entries * words >
                static_cast<long long>(candidateCacheLimit) ||
            slots * nearbyWords > 2 * candidateCacheLimit)
            return false;
        c.words = words;
        c.tables.take(set, fill_, fillCount_, parityMode_);
        int first = 0;
        c.usable = true;
        for (const int j : c.tables.freePieces) {
            SnapshotPiece& sp = c.tables.pieces[static_cast<std::size_t>(j)];
            sp.firstEntry = first;
            first += sp.lagecount * sp.count;
            for (int o = 0; o < sp.lagecount; ++o) {
                const SnapshotOrientation& so = sp.orientation[static_cast<std::size_t>(o)];
                // Two cells on one place would cover it twice: only the bytes show that.
                for (int m = 1; m < sp.count; ++m)
                    for (int m2 = 0; m2 < m; ++m2)
                        if (so.cells[static_cast<std::size_t>(m2)].offset ==
                            so.cells[static_cast<std::size_t>(m)].offset)
                            c.usable = false;
            }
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
        const ColumnSpan span = columnSpan(so.cells.data(), n);
        int found = 0;
        for (int i = 0; i < n; ++i) {
            const long long anchorOffset = so.cells[static_cast<std::size_t>(i)].offset;
            if (column < span.low(i) || column > span.high(i) ||
                !parityAllows(parityMode_, anchorParity(so.parity, static_cast<int>(anchorOffset)),
                              t))
                continue;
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

// The first place at or after fill index f not yet covered, or 0 when there is none: the set
// bits past fillCount end the scan, so it needs no bound.
template <int W> inline int Run::firstOpenPlace(int f) const {
    assert(f >= 1 && f < 64 * W);
    if constexpr (W == 1) {
        const std::uint64_t open = ~covered_[0] & (~std::uint64_t{0} << f);
        if (open == 0) return 0;
        return std::countr_zero(open);
    } else {
        int w = f >> 6;
        std::uint64_t open = ~covered_[w] & (~std::uint64_t{0} << (f & 63));
        while (open == 0 && ++w < W)
            open = ~covered_[w];
        if (open == 0) return 0;
        return 64 * w + std::countr_zero(open);
    }
}

// Covered bits of the places f + 1 .. f + 16, the key into the nearby tables (places past the
// area count as covered).
template <int W> inline std::uint64_t Run::nearbyKey(int f) const {
    std::uint64_t key = ~std::uint64_t{0};
    const int b = f + 1;
    const int w = b >> 6;
    const int shift = b & 63;
    if (w < W) {
        key = covered_[w] >> shift;
        if (shift != 0 && w + 1 < W) key |= covered_[w + 1] << (64 - shift);
    }
    return key & ((std::uint64_t{1} << nearbyPlaces) - 1);
}

// Places the fitting entries `any` (bits over the piece's entries from entry0 on) one after
// the other. Few fit, usually one: take them in the table's order (orientation, then anchor
// cell) by picking the least remaining each time. A child leaves covered_ as it found it, so
// the others still fit. True when the run stopped.
template <int W>
inline bool Run::placeFitting(const RunPiece& p, int j, int d, int f, int a, std::size_t entry0,
                              std::uint64_t any) {
    const std::uint8_t* orientation = fh_->orientation.data() + entry0;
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
        if (placeEntry<W>(p, j, d, f, a, entry0 + static_cast<std::size_t>(e),
                          p.inverse[orientation[e]] + 1))
            return true;
    }
    return false;
}

// A node of the full-hexagon search: the same steps as node(), with the void check and the
// blocked last quarter off, and the board's bytes replaced by covered_.
template <int W> void Run::fullHexNode(int d, int f, int a) {
    if (gateSkips(d)) [[unlikely]]
        return;
    if (d > deepest_) deepest_ = d;
    if (a > mostCovered_) mostCovered_ = a;
    if (endsHere(d, a)) return;

    f = firstOpenPlace<W>(f);
    if (f == 0) return;
    assert(f >= 1 && f <= fillCount_);
    FullHexCache& c = *fh_;
    const std::size_t slotBase = static_cast<std::size_t>(f) * static_cast<std::size_t>(freeTotal_);
    const std::size_t entryBase =
        static_cast<std::size_t>(f) * static_cast<std::size_t>(c.entriesPerFill);
    const std::uint64_t nearKey = nearbyKey<W>(f);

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
            computeFullHex(f, c.tables.pieces[static_cast<std::size_t>(j)]);
        const int total = c.total[slot];
        const std::size_t entry0 = entryBase + static_cast<std::size_t>(p.firstAnchor);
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
        if (placeFitting<W>(p, j, d, f, a, entry0, any))
            return; // the board and the free list stay as they are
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
            if (placeEntry<W>(p, j, d, f, a, entry0 + static_cast<std::size_t>(e), o + 1))
                return true; // the board and the free list stay as they are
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

// The placement of table orientation k with its cell i on the target, into the solution.
void Run::recordTablePlacement(const RunPiece& p, int j, int k, int i, int target) {
    const TLageCell* cells = &ctx_.set.tables[j]->lage[k].unchecked_(1);
    record(p, cells, target - cells[i - 1].offset);
}

// Places entry `at` (table orientation k) of piece j, visits the child, and either records
// the placement when the run stopped (true) or takes it off again.
template <int W>
bool Run::placeEntry(const RunPiece& p, int j, int d, int f, int a, std::size_t at, int k) {
    const FullHexCache& c = *fh_;
    const std::uint64_t* mask = c.masks.data() + at * W;
    for (int w = 0; w < W; ++w)
        covered_[w] |= mask[w];
    if (recordPath_) [[unlikely]]
        fullHexPath_[static_cast<std::size_t>(d)] = {j, k, c.anchorCell[at] + 1,
                                                     fill_[static_cast<std::size_t>(f)]};
    ++counter_;
    fullHexNode<W>(d + 1, f, a + p.triangles);
    if (stop_) {
        recordTablePlacement(p, j, k, c.anchorCell[at] + 1, fill_[static_cast<std::size_t>(f)]);
        return true;
    }
    for (int w = 0; w < W; ++w)
        covered_[w] &= ~mask[w];
    return false;
}

// The root of a full-hexagon run, for the number of words its areas need.
void Run::fullHexRoot() {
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
    default:
        fullHexNode<4>(1, 1, 0);
    }
}
} // namespace korvallo::search
