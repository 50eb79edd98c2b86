/*
 * Checks the Tbaustelle board on a 6×6 start-up board of row stride 151: how column and row map to
 * a cell index and back, how belegemitfolge loads an area into cells, fill order and target area,
 * and that an area past the last usable column is refused with the board kept.
 */
#include "base/errors.h"
#include "pattern/flaeche.h"
#include "search/baustelle.h"
#include "support/search_util.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace korvallo {
namespace {

using testing::areaOf;

TEST(Baustelle, IndexOfStartUpBoard) {
    const Tbaustelle b(6, 6, 151);
    EXPECT_EQ(b.originIndex, 909);
    struct Row {
        int c, r, index;
    };
    // The numbers show the layout: even column 2 is one past column 0, odd column 1 sits 76
    // further on, and the next row is 151 further.
    for (const Row& row : {Row{0, 0, 909}, Row{1, 0, 985}, Row{2, 0, 910}, Row{0, 1, 1060}})
        EXPECT_EQ(b.index(row.c, row.r), row.index) << row.c << ", " << row.r;
    EXPECT_EQ(b.lastAreaColumn(), 144);
}

TEST(Baustelle, KoosInvertsIndex) {
    const Tbaustelle b(6, 6, 151);
    EXPECT_EQ(b.koos(985), (LatticePos{1, 1}));
    for (int c : {0, 1, 2, 7, 100, 144})
        for (int r : {0, 1, 3, 49}) {
            const LatticePos p = b.koos(b.index(c, r));
            // koos returns lattice coordinates, so row r of an odd column comes back as 2r+1.
            EXPECT_EQ(p, (LatticePos{c, 2 * r + c % 2})) << c << ", " << r;
        }
}

TEST(Baustelle, BelegemitfolgeOfParallelogram) {
    Tbaustelle b(6, 6, 151);
    Tflaeche area;
    area.parallelogram(10, 5);
    b.breadth = 7;
    b.areaQuestionAnswered = true;
    b.belegemitfolge(area);
    // Area places hold 0 free triangles and every other cell holds 255; 100 places of 6 triangles
    // give the target 600.
    EXPECT_EQ(std::count(b.cells.begin(), b.cells.end(), 0), 100);
    EXPECT_EQ(std::count(b.cells.begin(), b.cells.end(), 255), boardSize - 100);
    EXPECT_EQ(b.fillCount, 100);
    EXPECT_EQ(b.targetArea, 600);
    // The fill order is read from slot 1.
    EXPECT_EQ(b.fillOrder[1], b.index(0, 0));
    EXPECT_EQ(b.fillOrder[6], b.index(1, 0));
    // Options and the answered question stay.
    EXPECT_EQ(b.breadth, 7);
    EXPECT_TRUE(b.areaQuestionAnswered);
}

TEST(Baustelle, HalfHexagonPlacesHoldTheCoveredHalf) {
    Tbaustelle b(6, 6, 151);
    b.belegemitfolge(areaOf({{0, 0, 7}, {2, 0, 63}, {4, 0, 49}}));
    // A place stores 63 minus its mask, so mask 7 gives 56 and mask 49 gives 14; the target is
    // 3+6+3 = 12.
    EXPECT_EQ(b.cells[static_cast<std::size_t>(b.index(0, 0))], 56);
    EXPECT_EQ(b.cells[static_cast<std::size_t>(b.index(2, 0))], 0);
    EXPECT_EQ(b.cells[static_cast<std::size_t>(b.index(4, 0))], 14);
    EXPECT_EQ(b.targetArea, 12);
}

TEST(Baustelle, AreaBeyondTheBoardColumnsIsRefusedAndBoardKept) {
    Tbaustelle b(6, 6, 151);
    b.belegemitfolge(areaOf({{0, 0}, {1, 0}}));
    const auto before = b.cells;
    const int fillCountBefore = b.fillCount;
    // Column 144 is the last one that stays on the board; 145 would wrap into another row.
    EXPECT_NO_THROW(Tbaustelle(6, 6, 151).belegemitfolge(areaOf({{144, 0}})));
    try {
        b.belegemitfolge(areaOf({{0, 0}, {145, 3}}));
        FAIL() << "no error";
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "The area reaches column 145, but the search can pack areas only in "
                               "columns 0..144.");
    }
    // The refused call leaves the earlier loaded area untouched.
    EXPECT_EQ(b.cells, before);
    EXPECT_EQ(b.fillCount, fillCountBefore);
}

} // namespace
} // namespace korvallo
