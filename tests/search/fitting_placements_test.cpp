// The placements that fit a board as belegemitfolge left it: each once, on the area's places,
// by the search's fit rule and parity rule; locked pieces take none.

#include "app/workspace.h"
#include "base/errors.h"
#include "search/fitting_placements.h"
#include "support/pieces_util.h"
#include "support/search_util.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace korvallo {
namespace {

using testing::areaOf;
using testing::hexes;
using testing::pieceOf;
using testing::Place;
using testing::useSet;

// Each placement as the sorted places it covers, with the piece.
std::multiset<std::vector<int>> covers(const FittingPlacements& f) {
    std::multiset<std::vector<int>> out;
    for (const FittingPlacement& p : f.placements) {
        std::vector<int> places{-p.position};
        for (int m = 0; m < p.cellCount; ++m)
            places.push_back(f.cells[static_cast<std::size_t>(p.firstCell + m)].place);
        std::sort(places.begin() + 1, places.end());
        out.insert(places);
    }
    return out;
}

FittingPlacements on(Workspace& ws, const std::vector<TStein>& pieces,
                     const std::vector<Place>& places, const TSetAttributes& a = {}) {
    useSet(ws, pieces, a);
    ws.area = areaOf(places);
    ws.board.belegemitfolge(ws.area);
    return fittingPlacements(ws.board, ws.set, ws.setAttributes);
}

TEST(FittingPlacements, EachPlacementOnceOnTheAreasPlaces) {
    Workspace ws(1);
    const TStein dohex = hexes({{0, 0}, {2, 0}});
    // A line of three places (fill indices 1, 2, 3 from the left) and a compact triangle.
    EXPECT_EQ(covers(on(ws, {dohex}, {{0, 0}, {2, 0}, {4, 0}})),
              (std::multiset<std::vector<int>>{{-1, 1, 2}, {-1, 2, 3}}));
    EXPECT_EQ(covers(on(ws, {dohex}, {{0, 0}, {2, 0}, {1, 0}})),
              (std::multiset<std::vector<int>>{{-1, 1, 2}, {-1, 1, 3}, {-1, 2, 3}}));
    // Two monohexes and a locked third: one placement per place for each free one.
    useSet(ws, {hexes({{0, 0}}), hexes({{0, 0}}), hexes({{0, 0}})});
    ws.set.locked[2] = 1;
    ws.area = areaOf({{0, 0}, {2, 0}});
    ws.board.belegemitfolge(ws.area);
    EXPECT_EQ(covers(fittingPlacements(ws.board, ws.set, ws.setAttributes)),
              (std::multiset<std::vector<int>>{{-1, 1}, {-1, 2}, {-3, 1}, {-3, 2}}));
}

TEST(FittingPlacements, AHalfHexagonPlaceTakesOnlyTheCellThatCompletesIt) {
    Workspace ws(1);
    const TStein whole = hexes({{0, 0}});
    const TStein half7 = pieceOf({{0, 0, 7}});
    const TStein half56 = pieceOf({{0, 0, 56}});
    TSetAttributes magnetized; // no turning: each half keeps its mask
    magnetized.orientation = 1;
    const FittingPlacements f = on(ws, {whole, half7, half56}, {{0, 0, 7}}, magnetized);
    // The place holds triangles 0..2 (mask 7): the board byte is 56, so only 7 completes it.
    EXPECT_EQ(covers(f), (std::multiset<std::vector<int>>{{-2, 1}}));
    EXPECT_EQ(f.cells[0].mask, 7);
}

TEST(FittingPlacements, TheParityRuleHalvesTheRow) {
    Workspace ws(1);
    TSetAttributes parity;
    parity.paritymode = 1;
    const std::vector<Place> row{{0, 0}, {2, 0}, {4, 0}, {6, 0}};
    std::set<int> even, odd;
    for (const int p : {0, 1}) {
        TStein monohex = hexes({{0, 0}});
        monohex.parity = static_cast<std::uint8_t>(p);
        for (const auto& c : covers(on(ws, {monohex}, row, parity)))
            (p == 0 ? even : odd).insert(c[1]);
    }
    // Neighbouring places of a row lie on neighbouring board positions.
    EXPECT_EQ(even.size(), 2u);
    EXPECT_EQ(odd.size(), 2u);
    std::set<int> all = even;
    all.insert(odd.begin(), odd.end());
    EXPECT_EQ(all, (std::set<int>{1, 2, 3, 4}));
}

TEST(FittingPlacements, RefusesPiecesTheSearchCannotPlace) {
    Workspace ws(1);
    useSet(ws, {hexes({{0, 0}})});
    ws.set.store[1]->append({0, 0, 63}); // a second cell on the first one's position
    ws.area = areaOf({{0, 0}, {2, 0}});
    ws.board.belegemitfolge(ws.area);
    try {
        fittingPlacements(ws.board, ws.set, ws.setAttributes);
        ADD_FAILURE();
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(),
                     "Piece 1 has two cells on one position (0, 0); the search cannot place it.");
    }
}

} // namespace
} // namespace korvallo
