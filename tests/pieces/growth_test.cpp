/*
 * Checks how erweitern, addhex and ergmoeglich grow a TStein by one hexagon or by a second piece.
 * Each returns the grown piece in one fixed orientation, or null when the growth is not possible.
 * A growth that would need a seventeenth cell throws RangeError.
 */
#include "pieces/stein.h"
#include "support/pieces_util.h"

#include <gtest/gtest.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {
const TSetAttributes freeDouble{};
// Turns a result into text, with "nothing" for null, so that each case compares plain strings.
std::string grown(const std::unique_ptr<TStein>& p) {
    return p ? describe(*p) : "nothing";
}
} // namespace

TEST(Growth, ErweiternOnTheHexagonGivesTheDohexOnEverySide) {
    TStein h = hexes({{0, 0}});
    // All six sides give the same text because the result is brought to one orientation and
    // corner.
    for (int side = 0; side < 6; ++side)
        EXPECT_EQ(grown(h.erweitern(1, side, freeDouble)), "(0, 0, 63), (2, 0, 63)");
}

TEST(Growth, ErweiternTowardAPartialCellGivesNothing) {
    TStein p = pieceOf({{0, 0, 63}, {2, 0, 7}});
    EXPECT_EQ(grown(p.erweitern(1, 0, freeDouble)), "nothing");
}

TEST(Growth, AddhexNeedsTheTriangleAndAFreeTarget) {
    TStein p = pieceOf({{0, 0, 7}, {2, 0, 63}});
    // Only k = 1 and k = 2 succeed, and their results come back reoriented, so the half cell
    // appears with mask 35 or 56.
    const char* expected[6] = {"nothing",
                               "(0, 0, 35), (2, 0, 63), (1, 1, 63)",
                               "(0, 0, 63), (2, 0, 56), (3, 1, 63)",
                               "nothing",
                               "nothing",
                               "nothing"};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(grown(p.addhex(1, k, freeDouble)), expected[k]) << k;
    EXPECT_EQ(p.count, 2); // the grown piece is never changed
}

TEST(Growth, ErgmoeglichHalfHexagonOnTheHexagon) {
    TStein h = hexes({{0, 0}});
    TStein half = pieceOf({{0, 0, 7}});
    const char* expected[7] = {"nothing",
                               "nothing",
                               "nothing",
                               "(0, 0, 7), (2, 0, 63)",
                               "(0, 0, 35), (2, 0, 63)",
                               "(0, 0, 7), (2, 0, 63)",
                               "nothing"};
    for (int mode = 0; mode <= 6; ++mode)
        EXPECT_EQ(grown(h.ergmoeglich(half, 1, 1, mode, freeDouble)), expected[mode]) << mode;
}

TEST(Growth, ErgmoeglichCompletesAndMerges) {
    TStein half = pieceOf({{0, 0, 7}});
    // 56 and 7 share no bit and add up to 63, so the half cell becomes a whole hexagon: the count
    // stays 2 and the area is 2 × 6 = 12.
    auto r = pieceOf({{0, 0, 56}, {2, 0, 63}}).ergmoeglich(half, 1, 1, 6, freeDouble);
    ASSERT_TRUE(r);
    EXPECT_EQ(describe(*r), "(0, 0, 63), (2, 0, 63)");
    EXPECT_EQ(r->count, 2);
    EXPECT_EQ(r->area(), 12);

    TStein lower = pieceOf({{0, 0, 56}});
    // 28 and 56 share the bits 8 and 16, so the join fails, while 7 fits exactly into the gap that
    // 56 leaves.
    EXPECT_EQ(grown(pieceOf({{0, 0, 63}, {2, 0, 28}}).ergmoeglich(lower, 1, 1, 0, freeDouble)),
              "nothing");
    EXPECT_EQ(grown(pieceOf({{0, 0, 63}, {2, 0, 7}}).ergmoeglich(lower, 1, 1, 0, freeDouble)),
              "(0, 0, 63), (2, 0, 63)");
}

TEST(Growth, ErgmoeglichWithTheDohex) {
    TStein h = hexes({{0, 0}});
    TStein dohex = hexes({{0, 0}, {2, 0}});
    EXPECT_EQ(grown(h.ergmoeglich(dohex, 1, 1, 0, freeDouble)),
              "(0, 0, 63), (2, 0, 63), (4, 0, 63)");
    EXPECT_EQ(grown(h.ergmoeglich(dohex, 1, 2, 0, freeDouble)), "nothing");
}

TEST(Growth, SeventeenthCellIsARangeErrorButACompletionIsNot) {
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            cells.push_back({2 * c + (r % 2), r});
    TStein full = hexes(cells);
    EXPECT_THROW(full.erweitern(1, 1, freeDouble), RangeError);

    std::vector<TCell> withHalf;
    for (auto [x, y] : cells)
        withHalf.push_back({x, y, 63});
    withHalf[0].mask = 56;
    TStein p = pieceOf(withHalf);
    // Completing the 56 cell adds no new cell, so the count stays 16 and the area reaches 16 × 6 =
    // 96.
    auto r = p.ergmoeglich(pieceOf({{0, 0, 7}}), 1, 1, 6, freeDouble);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->count, 16);
    EXPECT_EQ(r->area(), 96);
}
