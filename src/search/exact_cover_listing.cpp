#include "search/exact_cover_listing.h"

#include "base/errors.h"
#include "pieces/stein.h"
#include "search/baustelle.h"
#include "search/fitting_placements.h"
#include "search/host.h"
#include "search/options.h"
#include "search/packing_geometry.h"
#include "search/run.h"
#include "search/subtree_gate.h"
#include "set/pieceset.h"
#include "solution/solution.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <span>

namespace korvallo::search {

std::string exactCoverRefusal(const SearchOptions& o, bool partialTarget) {
    if (o.edgingBound || o.frequencyBound || o.connectionBound)
        return "The constrained engine cannot keep to the bounds: they judge each piece by the "
               "pieces placed before it in fill order. Switch them off, or use the standard "
               "engine.";
    if (o.coverLastPlacesLate)
        return "The constrained engine cannot cover the last places late: it follows no fill "
               "order. Uncheck \"Don't cover last places prematurely\", or use the standard "
               "engine.";
    if (partialTarget)
        return "The constrained engine lists only packings that cover the whole area: set the "
               "partial area to 0, or use the standard engine.";
    return {};
}

namespace {

// Bit sets over the placements are this many words at most in all (256 MB): a puzzle that
// needs more has far too many packings to list anyway.
constexpr std::size_t wordLimit = std::size_t{32} << 20;

// Counting what fits is most of a node's work: on x86-64 the node comes in two builds, one
// with the processor's population count, chosen once as the program loads.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define NODE_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define NODE_CLONES
#endif

// The sets kept per place: what a cell of mask 63 or of each half hexagon shares a triangle
// with, then what covers each of its six triangles.
constexpr int setsPerPlace = 13;
constexpr int triangleSet = 7;
int cellSet(int mask) {
    return mask == fullHex ? 0 : 1 + halfHexIndex(mask);
}

} // namespace

struct ExactCoverListing::State {
    explicit State(const ExactCoverListing::Inputs& r) : run(r) {}
    ExactCoverListing::Inputs run;

    // The puzzle.
    int places = 0;                 // fill indices 1..places, stored 0-based
    std::vector<std::uint8_t> byte; // covered triangles per place, as the search goes
    int words = 0;                  // per placement set
    int pieceCount = 0;             // free pieces, by index in set order
    std::vector<std::int32_t> piecePosition;
    std::vector<std::int32_t> pieceTriangles;
    struct Placement {
        std::int32_t piece = 0;
        std::int32_t firstCell = 0;
        std::int32_t cellCount = 0;
        std::int32_t triangles = 0;
        std::int32_t firstPlace = 0; // the first place of the fill order it covers
        bool zeroFirst = false;      // its cell there holds triangle 0
    };
    std::vector<Placement> placements;
    std::vector<FittingCell> cells;       // place 0-based
    std::vector<std::uint64_t> placeSets; // setsPerPlace sets of `words` per place
    std::vector<std::uint64_t> pieceSets; // one set per piece
    struct Span {
        std::int32_t lo = 0;
        std::int32_t hi = 0;
    };
    std::vector<Span> spans; // the place sets', then the piece sets'
    std::size_t placeSpans = 0;
    std::vector<std::int32_t> codes; // per placement, -1 until computed

    // The search.
    std::vector<std::uint64_t> valid; // the placements still possible, one set per depth
    std::vector<Span> live;           // per depth, the words of its set that can be non-zero
    // Places not full, and where each stands in `open`. Closing a place swaps it behind the
    // open ones and reopening swaps it back, so that the order, which breaks ties between
    // places, depends on the path alone: a subtree is numbered alike whether or not the run
    // searched the subtrees before it.
    std::vector<std::int32_t> open;
    std::vector<std::int32_t> openAt;
    std::vector<std::int32_t> closedFrom; // where each closed place stood, last closed last
    int openCount = 0;
    std::vector<bool> used;
    std::vector<std::int32_t> chosen; // by depth
    int left = 0;                     // triangles still to cover
    int pieceArea = 0;                // triangles of the unused pieces
    std::int64_t counter = 0;
    int deepest = 0;
    int covered = 0;
    int mostCovered = 0;
    bool stop = false;

    // The gate.
    int gateDepth = 0;
    std::vector<std::int32_t> path;
    bool resuming = false;
    const std::vector<std::int32_t>* resumeAt = nullptr;

    // A packing as it goes out.
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> outPieces;
    std::vector<std::int32_t> outCodes;
    std::vector<PlacedPiece> outCells;

    void build();
    void inOrderOfTheArea();
    // A set with the words that can be non-zero, [lo, hi): the placements are in the order of
    // the area, so a place's sets lie in a short stretch of the words.
    struct SetRef {
        const std::uint64_t* bits = nullptr;
        int lo = 0;
        int hi = 0;
    };
    // Set `index` of `sets`, whose span is spans[spanIndex].
    SetRef setAt(const std::vector<std::uint64_t>& sets, std::size_t index,
                 std::size_t spanIndex) const {
        const Span span = spans[spanIndex];
        return {sets.data() + index * static_cast<std::size_t>(words), span.lo, span.hi};
    }
    SetRef placeSet(int place, int set) const {
        const std::size_t index =
            static_cast<std::size_t>(place) * setsPerPlace + static_cast<std::size_t>(set);
        return setAt(placeSets, index, index);
    }
    SetRef pieceSet(int piece) const {
        const auto index = static_cast<std::size_t>(piece);
        return setAt(pieceSets, index, placeSpans + index);
    }
    std::uint64_t* validAt(int d) {
        return valid.data() + static_cast<std::size_t>(d) * static_cast<std::size_t>(words);
    }
    // The ones of x: one instruction in node()'s clone for processors that have it (see
    // there), a library call on the baseline x86-64 the packages are built for.
    static int ones(std::uint64_t x) { return __builtin_popcountll(x); }
    // The placements of `set` still possible, counted until they reach `best`.
    int count(const std::uint64_t* v, const Span& within, const SetRef& set, int best) const {
        int c = 0;
        const int hi = std::min(set.hi, within.hi);
        for (int w = std::max(set.lo, within.lo); w < hi; ++w) {
            c += ones(v[w] & set.bits[w]);
            if (c >= best) return c;
        }
        return c;
    }
    void findSpans();
    NODE_CLONES void node(int d);
    bool gateSkips(int d);
    bool resumeSkips(std::size_t level);
    void poll(int d);
    void place(int p, int d);
    void unplace(int p, int d);
    void swapOpen(int a, int b) {
        const std::int32_t pa = open[static_cast<std::size_t>(a)];
        const std::int32_t pb = open[static_cast<std::size_t>(b)];
        open[static_cast<std::size_t>(a)] = pb;
        openAt[static_cast<std::size_t>(pb)] = a;
        open[static_cast<std::size_t>(b)] = pa;
        openAt[static_cast<std::size_t>(pa)] = b;
    }
    void closePlace(int place) {
        const int at = openAt[static_cast<std::size_t>(place)];
        closedFrom.push_back(at);
        swapOpen(at, --openCount);
    }
    void reopenLast() {
        swapOpen(closedFrom.back(), openCount++);
        closedFrom.pop_back();
    }
    void found(int d);
    std::int32_t codeOf(int p);
    void cellsOf(int p, std::vector<TCell>& out) const;
    void recordStop(int d);
};

// The placements by the first place each covers, then by piece and cells: an order of the
// puzzle alone. The table order the run's shuffle left would otherwise decide the order in
// which the engine tries them, and with it the order of the listing.
void ExactCoverListing::State::inOrderOfTheArea() {
    const auto cellsOf = [&](const Placement& p) {
        return std::span<const FittingCell>(cells.data() + p.firstCell,
                                            static_cast<std::size_t>(p.cellCount));
    };
    std::vector<std::int32_t> byKey(placements.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](std::int32_t a, std::int32_t b) {
        const Placement& pa = placements[static_cast<std::size_t>(a)];
        const Placement& pb = placements[static_cast<std::size_t>(b)];
        if (pa.firstPlace != pb.firstPlace) return pa.firstPlace < pb.firstPlace;
        if (pa.piece != pb.piece) return pa.piece < pb.piece;
        const auto ca = cellsOf(pa), cb = cellsOf(pb);
        return std::lexicographical_compare(ca.begin(), ca.end(), cb.begin(), cb.end(),
                                            [](const FittingCell& x, const FittingCell& y) {
                                                return x.place != y.place ? x.place < y.place
                                                                          : x.mask < y.mask;
                                            });
    });
    std::vector<Placement> sorted;
    std::vector<FittingCell> sortedCells;
    sorted.reserve(placements.size());
    sortedCells.reserve(cells.size());
    for (const std::int32_t k : byKey) {
        Placement p = placements[static_cast<std::size_t>(k)];
        const auto c = cellsOf(p);
        p.firstCell = static_cast<std::int32_t>(sortedCells.size());
        sortedCells.insert(sortedCells.end(), c.begin(), c.end());
        sorted.push_back(p);
    }
    placements = std::move(sorted);
    cells = std::move(sortedCells);
}

void ExactCoverListing::State::findSpans() {
    const auto spanOf = [&](const std::uint64_t* set) {
        Span s{0, 0};
        for (int w = 0; w < words; ++w)
            if (set[w] != 0) {
                if (s.hi == 0) s.lo = w;
                s.hi = w + 1;
            }
        return s;
    };
    const auto w = static_cast<std::size_t>(words);
    placeSpans = static_cast<std::size_t>(places) * setsPerPlace;
    spans.clear();
    for (std::size_t k = 0; k < placeSpans; ++k)
        spans.push_back(spanOf(placeSets.data() + k * w));
    for (std::size_t k = 0; k < static_cast<std::size_t>(pieceCount); ++k)
        spans.push_back(spanOf(pieceSets.data() + k * w));
}

void ExactCoverListing::State::build() {
    Tbaustelle& b = run.board;
    PieceSet& set = run.context.set;
    places = b.fillCount;
    byte.assign(static_cast<std::size_t>(places), 0);
    for (int i = 0; i < places; ++i)
        byte[static_cast<std::size_t>(i)] = b.cells[static_cast<std::size_t>(b.fillOrder[i + 1])];

    std::vector<std::int32_t> pieceOf(static_cast<std::size_t>(set.piececount) + 1, -1);
    for (int j = 1; j <= set.piececount; ++j) {
        if (set.locked[j] != 0) continue;
        pieceOf[static_cast<std::size_t>(j)] = pieceCount++;
        piecePosition.push_back(j);
        pieceTriangles.push_back(set.piece(j).triangles);
    }

    const FittingPlacements fitting = fittingPlacements(b, set, run.context.attributes);
    bool half = false;
    for (int i = 0; i < places; ++i)
        half = half || (byte[static_cast<std::size_t>(i)] != 0 &&
                        byte[static_cast<std::size_t>(i)] != fullHex);
    for (const FittingPlacement& fp : fitting.placements) {
        Placement p;
        p.piece = pieceOf[static_cast<std::size_t>(fp.position)];
        p.firstCell = static_cast<std::int32_t>(cells.size());
        p.cellCount = fp.cellCount;
        p.firstPlace = std::numeric_limits<std::int32_t>::max();
        for (int m = 0; m < fp.cellCount; ++m) {
            FittingCell c = fitting.cells[static_cast<std::size_t>(fp.firstCell + m)];
            c.place -= 1;
            // Two cells share a hexagon only as halves that complete each other; a cell of
            // any other mask would need a third on its place.
            if (c.mask != fullHex && !isHalfHex(c.mask))
                throw InputError("The constrained engine packs only whole and half hexagons; "
                                 "piece " +
                                 std::to_string(fp.position) +
                                 " has another cell. Use the standard engine.");
            half = half || c.mask != fullHex;
            p.triangles += popcount6(c.mask);
            if (c.place < p.firstPlace) {
                p.firstPlace = c.place;
                p.zeroFirst = (c.mask & 1) != 0;
            }
            cells.push_back(c);
        }
        std::sort(cells.begin() + p.firstCell, cells.end(),
                  [](const FittingCell& a, const FittingCell& c) { return a.place < c.place; });
        placements.push_back(p);
    }
    inOrderOfTheArea();
    // The order of two half cells on one empty place hangs on the void check's verdict on the
    // board between them, which this engine never sees.
    if (half && run.voidCheck)
        throw InputError("The constrained engine cannot list packings of half hexagons with the "
                         "void check on. Switch the void check off, or use the standard engine.");

    words = static_cast<int>((placements.size() + 63) / 64);
    const std::size_t w = static_cast<std::size_t>(std::max(words, 1));
    const std::size_t pieceSetCount = static_cast<std::size_t>(pieceCount);
    const std::size_t depths = static_cast<std::size_t>(pieceCount) + 2; // one valid set each
    const std::size_t need =
        w * (static_cast<std::size_t>(places) * setsPerPlace + pieceSetCount + depths);
    if (need > wordLimit)
        throw InputError("The constrained engine would need " + std::to_string(need / 131072) +
                         " MB for the " + std::to_string(placements.size()) +
                         " placements of this puzzle. Use the standard engine.");
    placeSets.assign(static_cast<std::size_t>(places) * setsPerPlace * w, 0);
    pieceSets.assign(pieceSetCount * w, 0);
    for (std::size_t p = 0; p < placements.size(); ++p) {
        const std::uint64_t bit = std::uint64_t{1} << (p & 63);
        const std::size_t word = p >> 6;
        const Placement& pl = placements[p];
        pieceSets[static_cast<std::size_t>(pl.piece) * w + word] |= bit;
        for (int m = 0; m < pl.cellCount; ++m) {
            const FittingCell& c = cells[static_cast<std::size_t>(pl.firstCell + m)];
            const std::size_t base = static_cast<std::size_t>(c.place) * setsPerPlace;
            // Every cell set this cell shares a triangle with, and every triangle it covers.
            for (int s = 0; s < triangleSet; ++s) {
                const int mask = s == 0 ? fullHex : halfHexMasks[static_cast<std::size_t>(s - 1)];
                if ((mask & c.mask) != 0)
                    placeSets[(base + static_cast<std::size_t>(s)) * w + word] |= bit;
            }
            for (int t = 0; t < 6; ++t)
                if ((c.mask >> t) & 1)
                    placeSets[(base + triangleSet + static_cast<std::size_t>(t)) * w + word] |= bit;
        }
    }
    findSpans();
    codes.assign(placements.size(), -1);

    // The search's state at the root.
    valid.assign(depths * w, 0);
    for (std::size_t p = 0; p < placements.size(); ++p)
        valid[w + (p >> 6)] |= std::uint64_t{1} << (p & 63); // depth 1
    live.assign(depths, Span{});
    live[1] = {0, words};
    open.assign(static_cast<std::size_t>(places), 0);
    closedFrom.reserve(static_cast<std::size_t>(places));
    openAt.assign(static_cast<std::size_t>(places), 0);
    for (int i = 0; i < places; ++i) {
        const int bt = byte[static_cast<std::size_t>(i)];
        if (bt >= fullHex) continue;
        left += popcount6(fullHex - bt);
        openAt[static_cast<std::size_t>(i)] = openCount;
        open[static_cast<std::size_t>(openCount++)] = i;
    }
    used.assign(static_cast<std::size_t>(pieceCount), false);
    pieceArea = std::accumulate(pieceTriangles.begin(), pieceTriangles.end(), 0);
    chosen.assign(static_cast<std::size_t>(pieceCount) + 2, -1);
    if (run.gate != nullptr) {
        gateDepth = run.gate->depth();
        if (run.paths) path.assign(static_cast<std::size_t>(pieceCount) + 4, 0);
    }
}

bool ExactCoverListing::State::gateSkips(int d) {
    SubtreeGate& gate = *run.gate;
    if (d > gateDepth) {
        if (!run.paths) return false;
        ++path[static_cast<std::size_t>(d)];
        path[static_cast<std::size_t>(d) + 1] = 0;
        return resuming && resumeSkips(static_cast<std::size_t>(d - gateDepth - 1));
    }
    if (d < 2) return false;
    resuming = false;
    if (!gate.enter(d, counter)) return true;
    if (run.paths && d == gateDepth) {
        path[static_cast<std::size_t>(d) + 1] = 0;
        resumeAt = gate.resumeInside();
        resuming = resumeAt != nullptr && !resumeAt->empty();
    }
    return false;
}

bool ExactCoverListing::State::resumeSkips(std::size_t level) {
    return beforeResumePath(*resumeAt, level, path[static_cast<std::size_t>(gateDepth) + 1 + level],
                            resuming);
}

void ExactCoverListing::State::poll(int d) {
    if (run.gate != nullptr) {
        NodePath here;
        if (run.paths && d > gateDepth) here = {path.data() + gateDepth + 1, d - gateDepth};
        run.gate->progress(counter, here);
    }
    run.context.host.processEvents();
    stop = run.context.host.stopRequested();
}

void ExactCoverListing::State::place(int p, int d) {
    const Placement& pl = placements[static_cast<std::size_t>(p)];
    const std::uint64_t* from = validAt(d);
    std::uint64_t* to = validAt(d + 1);
    Span r = live[static_cast<std::size_t>(d)];
    const std::uint64_t* piece = pieceSet(pl.piece).bits;
    for (int w = r.lo; w < r.hi; ++w)
        to[w] = from[w] & ~piece[w];
    for (int m = 0; m < pl.cellCount; ++m) {
        const FittingCell& c = cells[static_cast<std::size_t>(pl.firstCell + m)];
        const SetRef clash = placeSet(c.place, cellSet(c.mask));
        const int hi = std::min(clash.hi, r.hi);
        for (int w = std::max(clash.lo, r.lo); w < hi; ++w)
            to[w] &= ~clash.bits[w];
        std::uint8_t& b = byte[static_cast<std::size_t>(c.place)];
        b = static_cast<std::uint8_t>(b + c.mask);
        if (b == fullHex) closePlace(c.place);
    }
    while (r.lo < r.hi && to[r.lo] == 0)
        ++r.lo;
    while (r.hi > r.lo && to[r.hi - 1] == 0)
        --r.hi;
    live[static_cast<std::size_t>(d) + 1] = r;
    used[static_cast<std::size_t>(pl.piece)] = true;
    left -= pl.triangles;
    covered += pl.triangles;
    pieceArea -= pieceTriangles[static_cast<std::size_t>(pl.piece)];
    chosen[static_cast<std::size_t>(d)] = p;
    ++counter;
}

void ExactCoverListing::State::unplace(int p, int d) {
    const Placement& pl = placements[static_cast<std::size_t>(p)];
    for (int m = pl.cellCount - 1; m >= 0; --m) {
        const FittingCell& c = cells[static_cast<std::size_t>(pl.firstCell + m)];
        std::uint8_t& b = byte[static_cast<std::size_t>(c.place)];
        if (b == fullHex) reopenLast(); // closed last, reopened first
        b = static_cast<std::uint8_t>(b - c.mask);
    }
    used[static_cast<std::size_t>(pl.piece)] = false;
    left += pl.triangles;
    covered -= pl.triangles;
    pieceArea += pieceTriangles[static_cast<std::size_t>(pl.piece)];
    chosen[static_cast<std::size_t>(d)] = -1;
}

void ExactCoverListing::State::node(int d) {
    if (run.gate != nullptr && gateSkips(d)) [[unlikely]]
        return;
    deepest = std::max(deepest, d);
    mostCovered = std::max(mostCovered, covered);
    if (left == 0) {
        found(d);
        return;
    }
    if (pieceArea < left) return;
    if (pollDue(counter)) {
        poll(d);
        if (stop) return;
    }
    // What to branch on: the open place (by its first open triangle) or, when every unused
    // piece is needed, the piece that the fewest placements still fit.
    const std::uint64_t* v = validAt(d);
    const Span& range = live[static_cast<std::size_t>(d)];
    int best = std::numeric_limits<int>::max();
    SetRef choice;
    for (int k = 0; k < openCount && best > 1; ++k) {
        const int i = open[static_cast<std::size_t>(k)];
        const int t = std::countr_zero(static_cast<unsigned>(~byte[static_cast<std::size_t>(i)]));
        const SetRef s = placeSet(i, triangleSet + t);
        const int c = count(v, range, s, best);
        if (c == 0) return;
        if (c < best) {
            best = c;
            choice = s;
        }
    }
    if (pieceArea == left)
        for (int k = 0; k < pieceCount && best > 1; ++k) {
            if (used[static_cast<std::size_t>(k)]) continue;
            const SetRef s = pieceSet(k);
            const int c = count(v, range, s, best);
            if (c == 0) return;
            if (c < best) {
                best = c;
                choice = s;
            }
        }
    for (int w = std::max(choice.lo, range.lo); w < std::min(choice.hi, range.hi); ++w)
        for (std::uint64_t bits = v[w] & choice.bits[w]; bits != 0; bits &= bits - 1) {
            const int p = w * 64 + std::countr_zero(bits);
            place(p, d);
            node(d + 1);
            if (stop) return; // the path stays on the board
            unplace(p, d);
        }
}

std::int32_t ExactCoverListing::State::codeOf(int p) {
    std::int32_t& code = codes[static_cast<std::size_t>(p)];
    if (code < 0) {
        std::vector<TCell> lattice;
        cellsOf(p, lattice);
        const PlacementCode c = run.geometry->encode(
            piecePosition[static_cast<std::size_t>(placements[static_cast<std::size_t>(p)].piece)],
            std::move(lattice));
        code = c.isometry << 24 | c.place;
    }
    return code;
}

void ExactCoverListing::State::cellsOf(int p, std::vector<TCell>& out) const {
    const Placement& pl = placements[static_cast<std::size_t>(p)];
    out.clear();
    for (int m = 0; m < pl.cellCount; ++m) {
        const FittingCell& c = cells[static_cast<std::size_t>(pl.firstCell + m)];
        const LatticePos pos = run.board.koos(run.board.fillOrder[c.place + 1]);
        out.push_back({pos.x, pos.y, c.mask});
    }
}

// A packing, handed on as the fill-order search would list it: its pieces in the order that
// search places them, listed last placed first.
void ExactCoverListing::State::found(int d) {
    const int n = d - 1;
    order.assign(chosen.begin() + 1, chosen.begin() + 1 + n);
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        const Placement& pa = placements[static_cast<std::size_t>(a)];
        const Placement& pb = placements[static_cast<std::size_t>(b)];
        if (pa.firstPlace != pb.firstPlace) return pa.firstPlace < pb.firstPlace;
        return pa.zeroFirst && !pb.zeroFirst;
    });
    std::reverse(order.begin(), order.end());
    PackingVerdict verdict{1, 1};
    if (run.filter != nullptr) {
        outCells.resize(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            const int p = order[static_cast<std::size_t>(k)];
            PlacedPiece& out = outCells[static_cast<std::size_t>(k)];
            out.position = piecePosition[static_cast<std::size_t>(
                placements[static_cast<std::size_t>(p)].piece)];
            cellsOf(p, out.cells);
        }
        verdict = run.filter->judge(outCells);
        if (verdict.weight == 0) return;
    }
    outPieces.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        outPieces[static_cast<std::size_t>(k)] = piecePosition[static_cast<std::size_t>(
            placements[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])].piece)];
    const std::int32_t* codesOut = nullptr;
    if (run.geometry != nullptr) {
        outCodes.resize(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k)
            outCodes[static_cast<std::size_t>(k)] = codeOf(order[static_cast<std::size_t>(k)]);
        codesOut = outCodes.data();
    }
    run.outlet.deliver(outPieces.data(), n, verdict, codesOut);
}

// A stopped run leaves its path on the board and in the solution, as the fill-order search
// does: slot 1 holds the piece placed last.
void ExactCoverListing::State::recordStop(int d) {
    TSolution& s = run.context.solution;
    std::vector<TCell> lattice;
    for (int depth = d; depth >= 1; --depth) {
        const int p = chosen[static_cast<std::size_t>(depth)];
        if (p < 0) continue;
        cellsOf(p, lattice);
        s.count += 1;
        TStein& slot = s.slots[s.count];
        for (std::size_t m = 0; m < lattice.size(); ++m)
            slot.cells[static_cast<int>(m) + 1] = lattice[m];
        const int position =
            piecePosition[static_cast<std::size_t>(placements[static_cast<std::size_t>(p)].piece)];
        slot.number = run.context.set.piece(position).number;
        slot.count = static_cast<std::int32_t>(lattice.size());
    }
    for (int i = 0; i < places; ++i)
        run.board.cells[static_cast<std::size_t>(run.board.fillOrder[i + 1])] =
            byte[static_cast<std::size_t>(i)];
}

ExactCoverListing::ExactCoverListing(const Inputs& inputs) : s_(std::make_unique<State>(inputs)) {
    s_->build();
}

ExactCoverListing::~ExactCoverListing() = default;

void ExactCoverListing::search() {
    State& s = *s_;
    s.node(1);
    if (!s.stop) return;
    // The depth of the deepest placement still on the path.
    int d = 0;
    while (d + 1 < static_cast<int>(s.chosen.size()) &&
           s.chosen[static_cast<std::size_t>(d) + 1] >= 0)
        ++d;
    s.recordStop(d);
}

std::int64_t ExactCoverListing::placements() const {
    return s_->counter;
}
int ExactCoverListing::deepest() const {
    return s_->deepest;
}
int ExactCoverListing::mostCovered() const {
    return s_->mostCovered;
}
bool ExactCoverListing::stopped() const {
    return s_->stop;
}

} // namespace korvallo::search
