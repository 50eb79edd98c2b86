/*
 * Checks the edging and connection that maxrand sets for a table of small shapes, where maxrand
 * puts the cells, its range check on the grid, and the width and height from ausdehnung.
 */
#include "pieces/stein.h"
#include "support/pieces_util.h"

#include <gtest/gtest.h>

using namespace korvallo;
using namespace korvallo::testing;

TEST(Measures, EdgingAndConnectionTable) {
    std::vector<std::pair<int, int>> bar8;
    for (int i = 0; i < 8; ++i)
        bar8.push_back({2 * i, 0});
    std::vector<std::pair<int, int>> bar9 = bar8;
    bar9.push_back({16, 0});
    struct Row {
        TStein piece;
        int edging, connection;
    } rows[] = {
        {hexes({{0, 0}}), 1, 0},
        {hexes({{0, 0}, {2, 0}}), 2, 1},
        {hexes({{0, 0}, {2, 0}, {4, 0}}), 3, 2},
        {hexes({{0, 0}, {2, 0}, {1, 1}}), 2, 3},
        {hexes({{0, 0}, {2, 0}, {3, 1}}), 2, 2},
        {pieceOf({{0, 0, 7}}), 0, 0},
        {pieceOf({{0, 0, 63}, {2, 0, 35}, {4, 0, 63}}), 1, 0},
        {hexes(bar8), 8, 7},
        // A bar of nine has an open run in row 0; only its other turns count.
        {hexes(bar9), 1, 8},
    };
    for (Row& row : rows) {
        TStein p = row.piece;
        p.maxrand();
        EXPECT_EQ(p.edging, row.edging) << describe(row.piece);
        EXPECT_EQ(p.connection, row.connection) << describe(row.piece);
    }
}

TEST(Measures, MaxrandLeavesCornerPositionOrientationAndOrder) {
    // The cells are moved by three columns and three rows to the corner and keep the order they
    // were given in.
    TStein p = hexes({{5, 3}, {3, 3}, {4, 4}});
    p.maxrand();
    EXPECT_EQ(describe(p), "(2, 0, 63), (0, 0, 63), (1, 1, 63)");
}

TEST(Measures, CellOutsideTheGridIsARangeError) {
    std::vector<std::pair<int, int>> bar12;
    // Twelve hexagons in a row reach column 22, which is out of range; the bar of nine above
    // reaches column 16 and still fits.
    for (int i = 0; i < 12; ++i)
        bar12.push_back({2 * i, 0});
    TStein p = hexes(bar12);
    EXPECT_THROW(p.maxrand(), RangeError);
}

TEST(Measures, Ausdehnung) {
    TStein p = hexes({{0, 0}, {2, 0}, {3, 1}, {0, 2}});
    int w = -1, h = -1;
    p.ausdehnung(w, h);
    // Here the cells span columns 0..3 and rows 0..2.
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
}
