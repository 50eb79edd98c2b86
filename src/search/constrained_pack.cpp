#include "search/constrained_pack.h"

#include "base/errors.h"
#include "search/fitting_placements.h"
#include "search/random.h"
#include "search/voidcheck.h"
#include "set/pieceset.h"
#include "solution/solution.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <vector>

namespace korvallo {

std::string constrainedRefusal(const SearchOptions& o) {
    if (o.edgingBound || o.frequencyBound || o.connectionBound)
        return "Pack Most Constrained First cannot keep to the bounds: they judge each piece by "
               "the pieces placed before it in fill order. Switch them off, or use Pack.";
    if (o.coverLastPlacesLate)
        return "Pack Most Constrained First cannot cover the last places late: it follows no "
               "fill order. Uncheck \"Don't cover last places prematurely\", or use Pack.";
    return {};
}

std::int64_t lubyTerm(std::int64_t i) {
    for (;;) {
        int k = 1;
        while ((std::int64_t{1} << k) - 1 < i)
            ++k;
        if ((std::int64_t{1} << k) - 1 == i) return std::int64_t{1} << (k - 1);
        i -= (std::int64_t{1} << (k - 1)) - 1;
    }
}

namespace {

// A run asks the interface for "Stop" every this many placements: a rule of the counter, so a
// run stops at the same node whatever the machine.
constexpr std::int64_t pollEvery = 1024;

// A list of entries that can be taken out one by one and put back in the reverse order
// (see the header): entries [start, start + size) are in, the ones behind were taken out,
// the last taken out first.
struct Lists {
    struct Head {
        std::int32_t start = 0;
        std::int32_t size = 0;
    };
    std::vector<Head> head;
    std::vector<std::int32_t> entry;
    std::vector<std::int32_t> where; // per entry value: its index in `entry`

    void takeOut(int list, int value) {
        Head& h = head[static_cast<std::size_t>(list)];
        const std::int32_t last = h.start + --h.size;
        const std::int32_t at = where[static_cast<std::size_t>(value)];
        const std::int32_t other = entry[static_cast<std::size_t>(last)];
        entry[static_cast<std::size_t>(at)] = other;
        where[static_cast<std::size_t>(other)] = at;
        entry[static_cast<std::size_t>(last)] = value;
        where[static_cast<std::size_t>(value)] = last;
    }
    void putBack(int list) { ++head[static_cast<std::size_t>(list)].size; }
    int count(int list) const { return head[static_cast<std::size_t>(list)].size; }
    int at(int list, int i) const {
        return entry[static_cast<std::size_t>(head[static_cast<std::size_t>(list)].start + i)];
    }
};

// Builds the lists: `listOf[value]` names the list of every value 0..n-1.
void buildLists(Lists& l, int lists, const std::vector<std::int32_t>& listOf) {
    l.head.assign(static_cast<std::size_t>(lists), {});
    std::vector<std::int32_t> sizes(static_cast<std::size_t>(lists) + 1, 0);
    for (std::int32_t list : listOf)
        ++sizes[static_cast<std::size_t>(list) + 1];
    for (std::size_t i = 1; i < sizes.size(); ++i)
        sizes[i] += sizes[i - 1];
    for (std::size_t i = 0; i < l.head.size(); ++i)
        l.head[i].start = sizes[i];
    l.entry.assign(listOf.size(), 0);
    l.where.assign(listOf.size(), 0);
    for (std::size_t v = 0; v < listOf.size(); ++v) {
        Lists::Head& h = l.head[static_cast<std::size_t>(listOf[v])];
        const std::int32_t at = h.start + h.size++;
        l.entry[static_cast<std::size_t>(at)] = static_cast<std::int32_t>(v);
        l.where[v] = at;
    }
}

} // namespace

struct ConstrainedSearch::State {
    // What the placements were built for.
    std::vector<int> builtFill;
    std::vector<std::uint8_t> builtBytes;
    std::vector<int> builtFree;
    bool builtParity = false;
    bool built = false;

    // The puzzle: places by fill index - 1, kinds of interchangeable free pieces, and the
    // placements of each kind's first copy. A placement's cells are cells [cellFirst[p],
    // cellFirst[p + 1]); a cell is its place, mask and orientation offset.
    int places = 0;
    std::vector<int> placePosition;   // board position
    std::vector<std::uint8_t> start0; // byte at the start of the run
    struct Kind {
        std::vector<int> copies; // set positions, in set order
        int triangles = 0;
    };
    std::vector<Kind> kinds;
    std::vector<std::int32_t> placementKind;
    std::vector<std::int32_t> placementBase;
    std::vector<std::int32_t> cellFirst;
    // A cell's placement and mask side by side: the scan of a place's list reads both.
    struct CellInfo {
        std::int32_t placement = 0;
        std::int32_t mask = 0;
    };
    std::vector<CellInfo> cellInfo;
    std::vector<std::int32_t> cellPlace;
    std::vector<std::int32_t> cellOffset;
    std::vector<int> voidPositions;

    // One run. The lists hold every cell on its place's list and every placement on its kind's
    // when a run starts; a run ends by putting back all it took out, which is cheaper than a
    // fresh copy when runs are short and the puzzle is large. `listsWhole` is false while a
    // run has things out (after an exception, say): the lists are then built again.
    Lists placeLists;
    Lists kindLists;
    bool listsWhole = false;
    std::vector<int> remaining; // copies of each kind not placed
    std::vector<std::uint8_t> byte;
    std::array<std::uint8_t, boardSize> cells{};
    std::vector<int> open; // places not full and not left, and where each stands in it
    std::vector<int> openAt;
    int openCount = 0;
    std::vector<int> trail; // placements taken out, in order
    std::vector<int> candidates;
    std::vector<int> ties;
    std::vector<int> seenKind;
    int seenStamp = 0;

    Tbaustelle* board = nullptr;
    SearchContext* ctx = nullptr;
    VoidChecker voidChecker;
    bool voidOn = false;
    bool limited = true;
    int breadth = 0;
    std::int64_t budget = 0;
    std::int64_t counter = 0;
    std::int64_t nextPoll = 0;
    int target = 0;
    int slack = 0; // triangles that may stay uncovered (a partial target)
    int lost = 0;  // triangles of the places left uncovered
    int pieceArea = 0;
    int deepest = 0;
    int mostCovered = 0;
    bool stop = false;
    bool cut = false; // the budget or the breadth left something out
    bool exhausted = false;

    bool sameInputs(const Tbaustelle& b, const std::vector<int>& freePositions, bool parity) const;
    void build(const Tbaustelle& b, const PieceSet& set, const TSetAttributes& attributes,
               const std::vector<int>& freePositions);
    void reset();
    void takeOut(int placement) {
        for (int c = cellFirst[static_cast<std::size_t>(placement)];
             c < cellFirst[static_cast<std::size_t>(placement) + 1]; ++c)
            placeLists.takeOut(cellPlace[static_cast<std::size_t>(c)], c);
        kindLists.takeOut(placementKind[static_cast<std::size_t>(placement)], placement);
        trail.push_back(placement);
    }
    void undoTo(std::size_t mark) {
        while (trail.size() > mark) {
            const int placement = trail.back();
            trail.pop_back();
            kindLists.putBack(placementKind[static_cast<std::size_t>(placement)]);
            for (int c = cellFirst[static_cast<std::size_t>(placement) + 1] - 1;
                 c >= cellFirst[static_cast<std::size_t>(placement)]; --c)
                placeLists.putBack(cellPlace[static_cast<std::size_t>(c)]);
        }
    }
    void closePlace(int place) {
        const int at = openAt[static_cast<std::size_t>(place)];
        const int last = open[static_cast<std::size_t>(--openCount)];
        open[static_cast<std::size_t>(at)] = last;
        openAt[static_cast<std::size_t>(last)] = at;
        open[static_cast<std::size_t>(openCount)] = place;
        openAt[static_cast<std::size_t>(place)] = openCount;
    }
    void reopenPlace() { ++openCount; }
    int freeTriangles(int place) const {
        return popcount6(fullHex - byte[static_cast<std::size_t>(place)]);
    }
    bool mayLeave(int place) const { return lost + freeTriangles(place) <= slack; }
    void place(int placement);
    void unplace(int placement, std::size_t mark);
    void node(int d, int covered);
    // The steps of node().
    static constexpr int noChoice = std::numeric_limits<int>::min();
    bool entersNode(int d, int covered);
    int mostConstrained(int covered);
    void gatherPlaceCandidates(int place, std::size_t first);
    void leaveUncovered(int d, int covered, int place);
    bool tryCandidates(std::size_t first, int d, int covered);
    void pieceNode(int d, int covered, int kind);
    void record(int placement, int copy);
    void poll();
};

bool ConstrainedSearch::State::sameInputs(const Tbaustelle& b,
                                          const std::vector<int>& freePositions,
                                          bool parity) const {
    if (!built || parity != builtParity || freePositions != builtFree ||
        b.fillCount != static_cast<int>(builtFill.size()))
        return false;
    for (int i = 1; i <= b.fillCount; ++i) {
        const auto u = static_cast<std::size_t>(i - 1);
        if (b.fillOrder[i] != builtFill[u] ||
            b.cells[static_cast<std::size_t>(b.fillOrder[i])] != builtBytes[u])
            return false;
    }
    return true;
}

void ConstrainedSearch::State::build(const Tbaustelle& b, const PieceSet& set,
                                     const TSetAttributes& attributes,
                                     const std::vector<int>& freePositions) {
    built = false;
    const FittingPlacements fitting = fittingPlacements(b, set, attributes);
    places = b.fillCount;
    placePosition.assign(static_cast<std::size_t>(places), 0);
    start0.assign(static_cast<std::size_t>(places), 0);
    for (int i = 0; i < places; ++i) {
        placePosition[static_cast<std::size_t>(i)] = b.fillOrder[i + 1];
        start0[static_cast<std::size_t>(i)] =
            b.cells[static_cast<std::size_t>(placePosition[static_cast<std::size_t>(i)])];
    }

    // Kinds: pieces with the same orientations (in any table order, the parity with them in
    // parity mode) are interchangeable.
    const bool parity = attributes.paritymode != 0;
    std::map<std::vector<std::int32_t>, int> kindOf;
    std::vector<int> kindOfPosition(static_cast<std::size_t>(set.piececount) + 1, -1);
    kinds.clear();
    for (int j : freePositions) {
        const Tsteinlagen& table = *set.tables[j];
        const int n = set.piece(j).count;
        std::vector<std::vector<std::int32_t>> orientations;
        for (int k = 1; k <= table.lagecount; ++k) {
            std::vector<std::int32_t> o;
            for (int m = 1; m <= n; ++m) {
                o.push_back(table.lage[k][m].offset);
                o.push_back(table.lage[k][m].mask);
            }
            o.push_back(parity ? table.lageparity[k] : 0);
            orientations.push_back(std::move(o));
        }
        std::sort(orientations.begin(), orientations.end());
        std::vector<std::int32_t> key{n};
        for (const auto& o : orientations)
            key.insert(key.end(), o.begin(), o.end());
        const auto [it, added] = kindOf.try_emplace(std::move(key), static_cast<int>(kinds.size()));
        if (added) kinds.push_back({{}, set.piece(j).triangles});
        kinds[static_cast<std::size_t>(it->second)].copies.push_back(j);
        kindOfPosition[static_cast<std::size_t>(j)] = it->second;
    }

    // The placements of each kind's first copy.
    placementKind.clear();
    placementBase.clear();
    cellFirst.assign(1, 0);
    cellInfo.clear();
    cellPlace.clear();
    cellOffset.clear();
    for (const FittingPlacement& p : fitting.placements) {
        const int kind = kindOfPosition[static_cast<std::size_t>(p.position)];
        if (kinds[static_cast<std::size_t>(kind)].copies.front() != p.position) continue;
        placementKind.push_back(kind);
        placementBase.push_back(p.base);
        const Tsteinlagen& table = *set.tables[p.position];
        for (int m = 0; m < p.cellCount; ++m) {
            const FittingCell& c = fitting.cells[static_cast<std::size_t>(p.firstCell + m)];
            cellInfo.push_back({static_cast<std::int32_t>(placementKind.size()) - 1, c.mask});
            cellPlace.push_back(c.place - 1);
            cellOffset.push_back(table.lage[p.orientation][m + 1].offset);
        }
        cellFirst.push_back(static_cast<std::int32_t>(cellPlace.size()));
    }
    listsWhole = false;

    voidPositions = placePosition;
    std::sort(voidPositions.begin(), voidPositions.end());
    voidChecker.reset(voidPositions);

    builtFill = placePosition;
    builtBytes = start0;
    builtFree = freePositions;
    builtParity = parity;
    built = true;
}

void ConstrainedSearch::State::reset() {
    if (!listsWhole) {
        buildLists(placeLists, places, cellPlace);
        buildLists(kindLists, static_cast<int>(kinds.size()), placementKind);
    }
    listsWhole = false;
    remaining.resize(kinds.size());
    pieceArea = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        remaining[k] = static_cast<int>(kinds[k].copies.size());
        pieceArea += remaining[k] * kinds[k].triangles;
    }
    byte = start0;
    open.resize(static_cast<std::size_t>(places));
    openAt.resize(static_cast<std::size_t>(places));
    openCount = 0;
    for (int i = 0; i < places; ++i) {
        if (start0[static_cast<std::size_t>(i)] >= fullHex) continue;
        openAt[static_cast<std::size_t>(i)] = openCount;
        open[static_cast<std::size_t>(openCount++)] = i;
    }
    trail.clear();
    candidates.clear();
    seenKind.assign(kinds.size(), 0);
    seenStamp = 0;
}

// Places a copy of the placement's kind: every placement that no longer fits
// beside it is taken out (it itself among them), and so is its kind's every placement when
// this was the last copy.
void ConstrainedSearch::State::place(int placement) {
    const auto pu = static_cast<std::size_t>(placement);
    for (int c = cellFirst[pu]; c < cellFirst[pu + 1]; ++c) {
        const int q = cellPlace[static_cast<std::size_t>(c)];
        const int mask = cellInfo[static_cast<std::size_t>(c)].mask;
        // Two cells share a hexagon only when it started empty and their masks complete it.
        const bool sharable = start0[static_cast<std::size_t>(q)] == 0;
        for (int i = placeLists.count(q) - 1; i >= 0; --i) {
            const CellInfo& other = cellInfo[static_cast<std::size_t>(placeLists.at(q, i))];
            if (sharable && mask + other.mask == fullHex) continue;
            takeOut(other.placement);
        }
    }
    for (int c = cellFirst[pu]; c < cellFirst[pu + 1]; ++c) {
        const int q = cellPlace[static_cast<std::size_t>(c)];
        const auto qu = static_cast<std::size_t>(q);
        byte[qu] = static_cast<std::uint8_t>(byte[qu] + cellInfo[static_cast<std::size_t>(c)].mask);
        const int position = placePosition[qu];
        cells[static_cast<std::size_t>(position)] = byte[qu];
        if (byte[qu] == fullHex) closePlace(q);
    }
    const int kind = placementKind[pu];
    if (--remaining[static_cast<std::size_t>(kind)] == 0)
        while (kindLists.count(kind) > 0)
            takeOut(kindLists.at(kind, kindLists.count(kind) - 1));
    pieceArea -= kinds[static_cast<std::size_t>(kind)].triangles;
}

void ConstrainedSearch::State::unplace(int placement, std::size_t mark) {
    const auto pu = static_cast<std::size_t>(placement);
    const int kind = placementKind[pu];
    pieceArea += kinds[static_cast<std::size_t>(kind)].triangles;
    ++remaining[static_cast<std::size_t>(kind)];
    for (int c = cellFirst[pu + 1] - 1; c >= cellFirst[pu]; --c) {
        const int q = cellPlace[static_cast<std::size_t>(c)];
        const auto qu = static_cast<std::size_t>(q);
        if (byte[qu] == fullHex) reopenPlace();
        byte[qu] = static_cast<std::uint8_t>(byte[qu] - cellInfo[static_cast<std::size_t>(c)].mask);
        cells[static_cast<std::size_t>(placePosition[qu])] = byte[qu];
    }
    undoTo(mark);
}

void ConstrainedSearch::State::record(int placement, int copy) {
    TSolution& s = ctx->solution;
    s.count += 1;
    TStein& slot = s.slots[s.count];
    const auto pu = static_cast<std::size_t>(placement);
    int m = 0;
    for (int c = cellFirst[pu]; c < cellFirst[pu + 1]; ++c) {
        const auto cu = static_cast<std::size_t>(c);
        const LatticePos pos = board->koos(placementBase[pu] + cellOffset[cu]);
        slot.cells[++m] = {pos.x, pos.y, cellInfo[cu].mask};
    }
    slot.number = copy;
    slot.count = m;
}

void ConstrainedSearch::State::poll() {
    nextPoll = counter + pollEvery;
    ctx->host.processEvents();
    if (ctx->host.stopRequested()) stop = true;
}

// The tests every node makes before it chooses; false when the node goes no further.
bool ConstrainedSearch::State::entersNode(int d, int covered) {
    if (voidOn &&
        !voidChecker.check(cells.data(), 0, ctx->set.totals.minarea, ctx->set.totals.maxarea))
        return false;
    deepest = std::max(deepest, d);
    mostCovered = std::max(mostCovered, covered);
    if (covered >= target) {
        stop = true;
        return false;
    }
    if (limited && budget > 0 && counter > budget) {
        stop = true;
        cut = true;
        return false;
    }
    if (counter >= nextPoll) {
        poll();
        if (stop) return false;
    }
    // The pieces left cannot reach the target whatever goes where.
    return covered + pieceArea >= target;
}

// The most constrained choice: the place with the fewest placements (and one more where it
// may stay uncovered). When the pieces left are just what the target still needs, every one
// of them must be placed, so a piece is a choice too: a piece that fits nowhere ends the
// branch, and one with fewer placements than any place is placed first (a piece kind is
// named by -1 - kind). Ties are broken at random, so that runs from other seeds go other
// ways. Returns noChoice when some place or piece has no way left.
int ConstrainedSearch::State::mostConstrained(int covered) {
    int fewest = -1;
    ties.clear();
    auto consider = [&](int choices, int id) {
        if (fewest < 0 || choices < fewest) {
            fewest = choices;
            ties.clear();
        }
        if (choices == fewest) ties.push_back(id);
    };
    for (int i = 0; i < openCount; ++i) {
        const int q = open[static_cast<std::size_t>(i)];
        consider(placeLists.count(q) + (slack > 0 && mayLeave(q) ? 1 : 0), q);
    }
    if (covered + pieceArea == target)
        for (std::size_t k = 0; k < kinds.size(); ++k)
            if (remaining[k] > 0)
                consider(kindLists.count(static_cast<int>(k)), -1 - static_cast<int>(k));
    if (fewest <= 0) return noChoice;
    return ties.size() == 1 ? ties.front()
                            : ties[ctx->rng.below(static_cast<std::uint32_t>(ties.size()))];
}

// The placements on `place` as candidates from `first` on, in random order; a limited run
// keeps those of at most `breadth` kinds (and notes that it left some out, so that the run
// is not taken for a search of the whole tree).
void ConstrainedSearch::State::gatherPlaceCandidates(int place, std::size_t first) {
    for (int i = 0; i < placeLists.count(place); ++i) {
        const int c = placeLists.at(place, i);
        candidates.push_back(cellInfo[static_cast<std::size_t>(c)].placement);
    }
    for (std::size_t i = candidates.size() - first; i >= 2; --i) {
        const std::size_t r = ctx->rng.below(static_cast<std::uint32_t>(i));
        std::swap(candidates[first + r], candidates[first + i - 1]);
    }
    if (!limited) return;
    // A new stamp stands for clearing seenKind, which would be a pass over every kind.
    ++seenStamp;
    int kindsSeen = 0;
    std::size_t kept = first;
    for (std::size_t i = first; i < candidates.size(); ++i) {
        const auto kind =
            static_cast<std::size_t>(placementKind[static_cast<std::size_t>(candidates[i])]);
        if (seenKind[kind] != seenStamp) {
            if (kindsSeen == breadth) continue;
            seenKind[kind] = seenStamp;
            ++kindsSeen;
        }
        candidates[kept++] = candidates[i];
    }
    if (kept < candidates.size()) {
        cut = true;
        candidates.resize(kept);
    }
}

// The branch in which `place` stays uncovered (a partial target only): nothing may cover it
// later, so every placement on it is taken out, and its free triangles count as lost.
void ConstrainedSearch::State::leaveUncovered(int d, int covered, int place) {
    const std::size_t mark = trail.size();
    while (placeLists.count(place) > 0) {
        const int c = placeLists.at(place, placeLists.count(place) - 1);
        takeOut(cellInfo[static_cast<std::size_t>(c)].placement);
    }
    const int left = freeTriangles(place);
    lost += left;
    closePlace(place);
    node(d, covered);
    if (stop) return;
    reopenPlace();
    lost -= left;
    undoTo(mark);
}

void ConstrainedSearch::State::node(int d, int covered) {
    if (!entersNode(d, covered)) return;
    const int chosen = mostConstrained(covered);
    if (chosen == noChoice) return;
    if (chosen < 0) {
        pieceNode(d, covered, -1 - chosen);
        return;
    }
    const std::size_t first = candidates.size();
    gatherPlaceCandidates(chosen, first);
    if (tryCandidates(first, d, covered)) return;
    if (slack > 0 && mayLeave(chosen)) leaveUncovered(d, covered, chosen);
}

// Tries the candidates from `first` on, in their order; true when the run stopped (the
// placement on the path is then recorded). The candidates are dropped afterwards.
bool ConstrainedSearch::State::tryCandidates(std::size_t first, int d, int covered) {
    for (std::size_t i = first; i < candidates.size(); ++i) {
        const int placement = candidates[i];
        const int kind = placementKind[static_cast<std::size_t>(placement)];
        const Kind& k = kinds[static_cast<std::size_t>(kind)];
        const int copy = k.copies[k.copies.size() - static_cast<std::size_t>(
                                                        remaining[static_cast<std::size_t>(kind)])];
        const std::size_t mark = trail.size();
        place(placement);
        ++counter;
        node(d + 1, covered + k.triangles);
        if (stop) {
            record(placement, copy);
            return true;
        }
        unplace(placement, mark);
    }
    candidates.resize(first);
    return false;
}

// The most constrained choice was a piece every packing must hold: its placements, in random
// order.
void ConstrainedSearch::State::pieceNode(int d, int covered, int kind) {
    const std::size_t first = candidates.size();
    for (int i = 0; i < kindLists.count(kind); ++i)
        candidates.push_back(kindLists.at(kind, i));
    for (std::size_t i = candidates.size() - first; i >= 2; --i) {
        const std::size_t r = ctx->rng.below(static_cast<std::uint32_t>(i));
        std::swap(candidates[first + r], candidates[first + i - 1]);
    }
    tryCandidates(first, d, covered);
}

ConstrainedSearch::ConstrainedSearch() : s_(std::make_unique<State>()) {}
ConstrainedSearch::~ConstrainedSearch() = default;

bool ConstrainedSearch::searchedWholeTree() const {
    return s_->exhausted && !s_->cut;
}

bool ConstrainedSearch::run(Tbaustelle& b, SearchContext& context, std::int64_t budget,
                            int& remainingArea) {
    State& s = *s_;
    PieceSet& set = context.set;
    if (const std::string refusal = constrainedRefusal(context.options); !refusal.empty())
        throw InputError(refusal);
    remainingArea = 0;
    b.report.runStarted = false;
    b.report.placementCounter = 0;
    s.exhausted = false;
    s.cut = false;
    context.solution.count = 0;
    if (b.partialArea != 0) b.targetArea = b.partialArea;
    s.target = b.targetArea;
    s.limited = !b.completeSearch;
    if (s.limited && b.breadth < 1) throw InputError("Input Error");

    std::vector<int> freePositions;
    for (int j = 1; j <= set.piececount; ++j)
        if (set.locked[j] == 0) freePositions.push_back(j);
    const FreeTotals& totals = set.totals;
    if (s.target > totals.freearea) {
        context.host.message("Number of free pieces is too small.");
        return true;
    }
    if (totals.minarea == totals.maxarea && totals.maxarea > 0 && s.target % totals.maxarea != 0 &&
        !b.areaQuestionAnswered) {
        if (!context.host.askYesNo("Area isn't a multiple of piece size. Go on anyway?"))
            return true;
        b.areaQuestionAnswered = true;
    }
    b.report.runStarted = true;

    const bool parity = context.attributes.paritymode != 0;
    if (!s.sameInputs(b, freePositions, parity)) s.build(b, set, context.attributes, freePositions);
    s.reset();
    s.board = &b;
    s.ctx = &context;
    std::copy(b.cells.begin(), b.cells.end(), s.cells.begin());
    s.breadth = b.breadth;
    s.budget = budget;
    s.counter = 0;
    s.nextPoll = pollEvery;
    s.deepest = 0;
    s.mostCovered = 0;
    s.stop = false;
    s.lost = 0;
    int freeInArea = 0;
    for (std::uint8_t v : s.start0)
        freeInArea += popcount6(fullHex - v);
    s.slack = std::max(0, freeInArea - s.target);

    s.voidOn = context.options.voidCheck;
    if (s.voidOn) {
        for (int j : freePositions)
            s.voidOn = s.voidOn && voidCheckHolds(set.piece(j));
        for (std::uint8_t v : s.start0)
            s.voidOn = s.voidOn && voidCheckHoldsForPlace(v);
        if (!s.voidOn && !b.voidCheckNoticeGiven) {
            b.voidCheckNoticeGiven = true;
            context.host.message("The void check is off for this search: it holds only for "
                                 "pieces and areas of whole and half hexagons whose cells meet "
                                 "along an edge.");
        }
    }

    s.node(1, 0);
    s.undoTo(0);
    s.listsWhole = true;

    std::copy(s.cells.begin(), s.cells.end(), b.cells.begin());
    b.report.placementCounter = s.counter;
    b.report.lastRunDepth = s.deepest;
    context.maxPlacedOverall = std::max(context.maxPlacedOverall, s.deepest);
    s.exhausted = !s.stop;
    b.report.runExhausted = s.exhausted;
    remainingArea = s.target - s.mostCovered;
    context.solution.xRange = context.areaXmax * context.halfWidth + 40;
    return s.mostCovered >= s.target;
}

} // namespace korvallo
