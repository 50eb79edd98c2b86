/*
 * Maps the fill-order rules to and from their command-line names and carries out the two rules
 * that reorder an area's fill order by its shape. Each rule builds a permutation of the present
 * fill indices 1..count and hands it to reorder, so the places and masks stay as they are.
 * fillAlongShortSide picks one of three lattice line directions and sorts places by line, then by
 * position along it. fillFromTightestPlace turns the placement cover into a list of placements per
 * place and grows the order one place at a time, always taking the place with the fewest remaining
 * choices. Both map places to lattice cells through cellOf.
 */
#include "pattern/fill_order.h"

#include "base/errors.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>

namespace korvallo {

// asDrawn breaks out to the trailing return, so the default name is also what an out-of-range
// value gets.
std::string fillOrderRuleName(FillOrderRule rule) {
    switch (rule) {
    case FillOrderRule::shortSide:
        return "short-side";
    case FillOrderRule::tightest:
        return "tightest";
    case FillOrderRule::asDrawn:
        break;
    }
    return "as-drawn";
}

// Names are compared exactly (case-sensitive), so the names that are accepted are just the names
// fillOrderRuleName produces.
FillOrderRule fillOrderRuleNamed(const std::string& name) {
    for (FillOrderRule r :
         {FillOrderRule::asDrawn, FillOrderRule::shortSide, FillOrderRule::tightest})
        if (fillOrderRuleName(r) == name) return r;
    throw InputError("'" + name + "' is no fill order: as-drawn, short-side or tightest");
}

namespace {

// The lattice cell of an area place.
struct Cell {
    int x = 0;
    int y = 0;
};

// Odd columns sit half a row lower: place (2, 2) is cell (2, 4), place (3, 2) is cell (3, 5).
Cell cellOf(TPlace p) {
    return {p.column, 2 * p.row + p.column % 2};
}

// A direction of lattice lines: `band` is constant along a line, `along` orders a line.
struct LineDirection {
    int (*band)(Cell);
    int (*along)(Cell);
};

// East lines keep y and run by x. South-east lines keep x − y and run downward by y. North-east
// lines keep x + y and run upward by −y.
constexpr std::array<LineDirection, 3> lineDirections{{
    {[](Cell c) { return c.y; }, [](Cell c) { return c.x; }},        // east
    {[](Cell c) { return c.x - c.y; }, [](Cell c) { return c.y; }},  // south-east
    {[](Cell c) { return c.x + c.y; }, [](Cell c) { return -c.y; }}, // north-east
}};

// Puts the places of `order` (indices into the present fill order, 1-based) in that order.
void reorder(Tflaeche& area, const std::vector<int>& order) {
    // Takes a snapshot first, because `order` indexes the present order and writing in place would
    // overwrite places not yet read. `order` must hold count entries, each from 1..count.
    std::vector<TPlace> old(static_cast<std::size_t>(area.count) + 1);
    for (int i = 1; i <= area.count; ++i)
        old[static_cast<std::size_t>(i)] = area.fillOrder[i];
    for (int k = 1; k <= area.count; ++k)
        area.fillOrder[k] = old[static_cast<std::size_t>(order[static_cast<std::size_t>(k - 1)])];
}

} // namespace

void fillAlongShortSide(Tflaeche& area) {
    const int n = area.count;
    if (n == 0) return;
    // The longest line and the number of lines of each direction.
    std::size_t best = 0;
    std::pair<int, int> bestSize{0, 0};
    for (std::size_t d = 0; d < lineDirections.size(); ++d) {
        std::map<int, int> lines;
        for (int i = 1; i <= n; ++i)
            ++lines[lineDirections[d].band(cellOf(area.fillOrder[i]))];
        int longest = 0;
        for (const auto& [band, places] : lines)
            longest = std::max(longest, places);
        // The shortest longest line, then the most lines: their mean is the shortest.
        const std::pair<int, int> size{longest, -static_cast<int>(lines.size())};
        if (d == 0 || size < bestSize) {
            best = d;
            bestSize = size;
        }
    }
    const LineDirection& dir = lineDirections[best];
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    // Bands ascend, so the lowest band value comes first, and inside a band `along` sets the
    // direction of travel.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Cell ca = cellOf(area.fillOrder[a]);
        const Cell cb = cellOf(area.fillOrder[b]);
        return std::pair(dir.band(ca), dir.along(ca)) < std::pair(dir.band(cb), dir.along(cb));
    });
    reorder(area, order);
}

void fillFromTightestPlace(Tflaeche& area, const PlacementCover& cover) {
    const int n = area.count;
    if (n == 0) return;
    const int placements = cover.size();
    // The placements covering each place, and how many of them touch no ordered place yet.
    std::vector<int> count(static_cast<std::size_t>(n) + 1, 0);
    // Counts the placements covering each place. A bad index throws before the area is touched.
    for (int place : cover.places) {
        if (place < 1 || place > n) throw RangeError("placement places", place, 1, n);
        ++count[static_cast<std::size_t>(place)];
    }
    // Prefix sums: the placements covering place i fill covering[first[i] .. first[i+1]−1]. Counts
    // 2, 0, 1 give first = 0, 2, 2, 3 from index 1 on.
    std::vector<int> first(static_cast<std::size_t>(n) + 2, 0);
    for (int i = 1; i <= n; ++i)
        first[static_cast<std::size_t>(i) + 1] =
            first[static_cast<std::size_t>(i)] + count[static_cast<std::size_t>(i)];
    std::vector<int> covering(cover.places.size());
    {
        // `next` is a write cursor per place. Walking the placements in ascending order keeps each
        // place's list ascending.
        std::vector<int> next(first.begin(), first.end());
        for (int p = 0; p < placements; ++p)
            for (int c = cover.start[static_cast<std::size_t>(p)];
                 c < cover.start[static_cast<std::size_t>(p) + 1]; ++c)
                covering[static_cast<std::size_t>(
                    next[static_cast<std::size_t>(cover.places[static_cast<std::size_t>(c)])]++)] =
                    p;
    }
    // The places next to each place, through the six lattice directions.
    std::map<std::pair<int, int>, int> indexOf;
    // Maps a lattice cell back to its fill index, for the neighbour lookup below.
    for (int i = 1; i <= n; ++i) {
        const Cell c = cellOf(area.fillOrder[i]);
        indexOf[{c.x, c.y}] = i;
    }
    std::vector<char> ordered(static_cast<std::size_t>(n) + 1, 0);
    std::vector<char> touched(static_cast<std::size_t>(n) + 1, 0); // next to an ordered place
    std::vector<char> alive(static_cast<std::size_t>(placements), 1);
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(n));
    while (static_cast<int>(order.size()) < n) {
        int pick = 0;
        // The first pass only considers unordered places next to an ordered one. When there are
        // none (at the start, or in a part not reached yet), the second pass considers every
        // unordered place. The strict < keeps the lowest index on ties.
        for (const bool nextToOrdered : {true, false}) {
            for (int i = 1; i <= n; ++i) {
                const auto u = static_cast<std::size_t>(i);
                if (ordered[u] || (nextToOrdered && !touched[u])) continue;
                if (pick == 0 || count[u] < count[static_cast<std::size_t>(pick)]) pick = i;
            }
            if (pick != 0) break;
        }
        const auto u = static_cast<std::size_t>(pick);
        ordered[u] = 1;
        order.push_back(pick);
        // Placements over the new place no longer count for the places after it.
        for (int c = first[u]; c < first[u + 1]; ++c) {
            const int p = covering[static_cast<std::size_t>(c)];
            if (!alive[static_cast<std::size_t>(p)]) continue;
            alive[static_cast<std::size_t>(p)] = 0;
            for (int k = cover.start[static_cast<std::size_t>(p)];
                 k < cover.start[static_cast<std::size_t>(p) + 1]; ++k)
                --count[static_cast<std::size_t>(cover.places[static_cast<std::size_t>(k)])];
        }
        const Cell c = cellOf(area.fillOrder[pick]);
        // Only neighbours that are places of the area are in indexOf; lattice cells off the area
        // are skipped.
        for (int k = 0; k < 6; ++k) {
            const auto it = indexOf.find({c.x + neighbourDx[k], c.y + neighbourDy[k]});
            if (it != indexOf.end()) touched[static_cast<std::size_t>(it->second)] = 1;
        }
    }
    reorder(area, order);
}

} // namespace korvallo
