// Fill orders that follow the area's shape: they only reorder the places, "Along the Short
// Side" runs band by band along the lattice lines it should, and "From the Tightest Place"
// picks, step by step, what a plain recount of the placements says it must.

#include "base/errors.h"
#include "pattern/fill_order.h"
#include "pattern/hexagon_area.h"
#include "support/search_util.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace korvallo {
namespace {

using testing::areaOf;
using testing::Place;

struct Cell {
    int x, y;
};

Cell cellAt(const Tflaeche& a, int i) {
    const TPlace p = a.fillOrder[i];
    return {p.column, 2 * p.row + p.column % 2};
}

// An area from lattice cells, in the given order.
Tflaeche areaOfCells(const std::vector<Cell>& cells, int halfAt = -1) {
    std::vector<Place> places;
    for (std::size_t i = 0; i < cells.size(); ++i)
        places.push_back({cells[i].x, (cells[i].y - cells[i].x % 2) / 2,
                          static_cast<int>(i) == halfAt ? 7 : 63});
    return areaOf(places);
}

// Everything but the fill order is as before, and the fill order names the same places.
void expectSamePlaces(const Tflaeche& before, const Tflaeche& after) {
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.area, before.area);
    EXPECT_EQ(after.xmax, before.xmax);
    EXPECT_EQ(after.ymax, before.ymax);
    EXPECT_TRUE(after.maskData == before.maskData);
    std::set<std::pair<int, int>> a, b;
    for (int i = 1; i <= before.count; ++i) {
        a.insert({before.fillOrder[i].column, before.fillOrder[i].row});
        b.insert({after.fillOrder[i].column, after.fillOrder[i].row});
    }
    EXPECT_EQ(a, b);
}

TEST(FillOrder, RuleNames) {
    for (FillOrderRule r :
         {FillOrderRule::asDrawn, FillOrderRule::shortSide, FillOrderRule::tightest})
        EXPECT_EQ(fillOrderRuleNamed(fillOrderRuleName(r)), r);
    EXPECT_EQ(fillOrderRuleName(FillOrderRule::shortSide), "short-side");
    try {
        fillOrderRuleNamed("diagonal");
        ADD_FAILURE();
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "'diagonal' is no fill order: as-drawn, short-side or tightest");
    }
}

TEST(FillOrder, AlongTheShortSideFollowsTheShortestLines) {
    // Each line direction: what is constant along its lines, and what grows along them.
    struct Direction {
        const char* name;
        int (*band)(Cell);
        int (*along)(Cell);
    };
    const Direction east{"east", [](Cell c) { return c.y; }, [](Cell c) { return c.x; }};
    const Direction southEast{"south-east", [](Cell c) { return c.x - c.y; },
                              [](Cell c) { return c.y; }};
    const Direction northEast{"north-east", [](Cell c) { return c.x + c.y; },
                              [](Cell c) { return -c.y; }};
    auto rows = [](int length, int count, int shift) { // rows shifted by `shift` cells each
        std::vector<Cell> cells;
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < length; ++c)
                cells.push_back({20 + shift * r + 2 * c, r});
        return cells;
    };
    std::vector<Cell> standing; // a rhombus of north-east and south-east sides, 10 by 3
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 3; ++b)
            standing.push_back({a + b, 10 + b - a});
    std::vector<Cell> hexagon;
    {
        const Tflaeche h = hexagonArea(3);
        for (int i = 1; i <= h.count; ++i)
            hexagon.push_back(cellAt(h, i));
    }
    const struct {
        const char* name;
        std::vector<Cell> cells;
        Direction direction;
    } cases[] = {
        // Rows of 15 drawn in reading order: the short side and the short diagonal hold 11
        // places a line; the diagonal has more lines.
        {"15 by 11, rows shifted right", rows(15, 11, 1), northEast},
        {"15 by 11, rows shifted left", rows(15, 11, -1), southEast},
        {"22 by 5", rows(22, 5, 1), northEast},
        {"standing rhombus", standing, east},
        {"hexagon, all lines alike", hexagon, east},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tflaeche before = areaOfCells(c.cells, 3);
        Tflaeche area = before;
        fillAlongShortSide(area);
        expectSamePlaces(before, area);
        for (int i = 2; i <= area.count; ++i) {
            const Cell p = cellAt(area, i - 1), q = cellAt(area, i);
            const int bp = c.direction.band(p), bq = c.direction.band(q);
            ASSERT_LE(bp, bq) << "place " << i;
            if (bp == bq) {
                ASSERT_LT(c.direction.along(p), c.direction.along(q)) << "place " << i;
            }
        }
    }
}

TEST(FillOrder, EmptyAreasStayEmpty) {
    Tflaeche area;
    area.parallelogram(0, 2);
    const Tflaeche before = area;
    fillAlongShortSide(area);
    fillFromTightestPlace(area, PlacementCover{});
    EXPECT_TRUE(area == before);
}

// The tightest order recounted plainly at every step: the placements touching no ordered
// place, per place; the first pick the least counted place, every later one the least
// counted among the places next to an ordered one (all places when none is), ties to the
// earlier place.
std::vector<int> tightestByRecount(const Tflaeche& area, const std::vector<std::vector<int>>& p) {
    const int n = area.count;
    std::map<std::pair<int, int>, int> index;
    for (int i = 1; i <= n; ++i)
        index[{cellAt(area, i).x, cellAt(area, i).y}] = i;
    std::vector<bool> ordered(static_cast<std::size_t>(n) + 1, false);
    std::vector<int> order;
    while (static_cast<int>(order.size()) < n) {
        std::vector<int> count(static_cast<std::size_t>(n) + 1, 0);
        for (const auto& places : p)
            if (std::none_of(places.begin(), places.end(),
                             [&](int q) { return ordered[static_cast<std::size_t>(q)]; }))
                for (int q : places)
                    ++count[static_cast<std::size_t>(q)];
        auto touches = [&](int i) {
            const Cell c = cellAt(area, i);
            for (int k = 0; k < 6; ++k) {
                auto it = index.find({c.x + neighbourDx[k], c.y + neighbourDy[k]});
                if (it != index.end() && ordered[static_cast<std::size_t>(it->second)]) return true;
            }
            return false;
        };
        int pick = 0;
        for (const bool nextToOrdered : {true, false}) {
            for (int i = 1; i <= n; ++i)
                if (!ordered[static_cast<std::size_t>(i)] && (!nextToOrdered || touches(i)) &&
                    (pick == 0 ||
                     count[static_cast<std::size_t>(i)] < count[static_cast<std::size_t>(pick)]))
                    pick = i;
            if (pick != 0) break;
        }
        ordered[static_cast<std::size_t>(pick)] = true;
        order.push_back(pick);
    }
    return order;
}

TEST(FillOrder, FromTheTightestPlaceAgreesWithAPlainRecount) {
    std::mt19937 g(5);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Up to 30 places, in two parts now and then, and placements of one to four places
        // that lie near each other.
        std::vector<Cell> cells;
        std::set<std::pair<int, int>> taken;
        const int n = 5 + static_cast<int>(g() % 26);
        while (static_cast<int>(cells.size()) < n) {
            const int x = static_cast<int>(g() % 12), r = static_cast<int>(g() % 5);
            if (taken.insert({x, r}).second) cells.push_back({x, 2 * r + x % 2});
        }
        const Tflaeche before = areaOfCells(cells);
        std::vector<std::vector<int>> placements;
        PlacementCover cover;
        const int count = static_cast<int>(g() % 120);
        for (int k = 0; k < count; ++k) {
            std::set<int> places{1 + static_cast<int>(g() % static_cast<unsigned>(n))};
            const int size = 1 + static_cast<int>(g() % 4);
            while (static_cast<int>(places.size()) < size)
                places.insert(std::clamp(*places.begin() + static_cast<int>(g() % 7) - 3, 1, n));
            placements.emplace_back(places.begin(), places.end());
            cover.places.insert(cover.places.end(), places.begin(), places.end());
            cover.start.push_back(static_cast<std::int32_t>(cover.places.size()));
        }
        Tflaeche area = before;
        fillFromTightestPlace(area, cover);
        expectSamePlaces(before, area);
        const std::vector<int> expected = tightestByRecount(before, placements);
        for (int i = 1; i <= n; ++i)
            ASSERT_EQ(area.fillOrder[i],
                      before.fillOrder[expected[static_cast<std::size_t>(i - 1)]])
                << "place " << i;
    }
}

TEST(FillOrder, ACoverOutsideTheAreaIsRefused) {
    Tflaeche area = areaOf({{0, 0}, {2, 0}});
    const Tflaeche before = area;
    PlacementCover cover;
    cover.places = {1, 3};
    cover.start = {0, 2};
    EXPECT_THROW(fillFromTightestPlace(area, cover), RangeError);
    EXPECT_TRUE(area == before);
}

} // namespace
} // namespace korvallo
