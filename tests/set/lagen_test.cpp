/*
 * Checks the orientation tables that buildtables derives for a set. It covers how many
 * orientations a shape gets under each kind of set attributes, and the cell offsets, masks and
 * parity stored per orientation. It also checks that a rebuild drops the tables of positions no
 * longer in the set. Each check fills a PieceSet with addpiece, calls buildtables, then reads
 * set.tables, which is indexed by set position from 1.
 */
#include "set/lagen.h"
#include "set/pieceset.h"
#include "set/setedit.h"
#include "support/pieces_util.h"

#include <gtest/gtest.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Puts the piece alone at position 1, so its table is tables[1], and returns the number of
// orientations buildtables found under attributes a.
int orientations(const TStein& piece, const TSetAttributes& a) {
    PieceSet set;
    addpiece(set, piece);
    buildtables(set, a);
    return set.tables[1]->lagecount;
}

} // namespace

TEST(Lagen, OrientationCounts) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cells;
        int doubleFree, oneFree, polarized;
    };
    const Case cases[] = {
        {"hexagon", {{0, 0}}, 1, 1, 1},
        {"dohex", {{0, 0}, {2, 0}}, 3, 3, 1},
        {"straight trihex", {{0, 0}, {2, 0}, {4, 0}}, 3, 3, 1},
        {"triangle", {{0, 0}, {2, 0}, {1, 1}}, 2, 2, 2},
        {"bent trihex", {{0, 0}, {2, 0}, {3, 1}}, 6, 6, 4},
        {"pentahex", {{0, 0}, {2, 0}, {4, 0}, {5, 1}, {7, 1}}, 12, 6, 4},
    };
    for (const Case& c : cases) {
        TStein p = hexes(c.cells);
        // The first attribute field makes the set one-sided and the fourth chooses the orientation
        // mode: 0 for the free counts, 2 for polarized, 1 and 3 for the magnetized kinds below.
        EXPECT_EQ(orientations(p, {0, 0, 0, 0}), c.doubleFree) << c.name;
        EXPECT_EQ(orientations(p, {1, 0, 0, 0}), c.oneFree) << c.name;
        EXPECT_EQ(orientations(p, {0, 0, 0, 2}), c.polarized) << c.name;
        // Magnetized: no turning; a mirror image at most for double-sided sets.
        for (std::uint8_t kind : {std::uint8_t{1}, std::uint8_t{3}}) {
            EXPECT_EQ(orientations(p, {1, 0, 0, kind}), 1) << c.name;
            EXPECT_LE(orientations(p, {0, 0, 0, kind}), 2) << c.name;
        }
    }
    // A half hexagon has six orientations in either kind of set.
    EXPECT_EQ(orientations(pieceOf({{0, 0, 7}}), {0, 0, 0, 0}), 6);
    EXPECT_EQ(orientations(pieceOf({{0, 0, 7}}), {1, 0, 0, 0}), 6);
}

TEST(Lagen, DohexOffsetsAndParity) {
    PieceSet set;
    TStein dohex = hexes({{0, 0}, {2, 0}});
    // The piece's parity 1 must reach lageparity of each of the three orientations.
    dohex.parity = 1;
    addpiece(set, dohex);
    buildtables(set, {});
    const Tsteinlagen& t = *set.tables[1];
    ASSERT_EQ(t.lagecount, 3);
    // Expected offsets of cells 1 and 2 for orientations 1 to 3; lage is indexed from 1 both by
    // orientation and by cell.
    const int expected[3][2] = {{0, 1}, {1, 76}, {0, 76}};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(t.lage[k][1].offset, expected[k - 1][0]) << k;
        EXPECT_EQ(t.lage[k][2].offset, expected[k - 1][1]) << k;
        EXPECT_EQ(t.lage[k][1].mask, 63);
        EXPECT_EQ(t.lageparity[k], 1);
    }
}

TEST(Lagen, EmptyPieceGetsOneOrientationWithoutCells) {
    EXPECT_EQ(orientations(TStein{}, {}), 1);
    EXPECT_EQ(orientations(TStein{}, {1, 0, 0, 2}), 1);
}

TEST(Lagen, RebuildingDiscardsTheOldTables) {
    PieceSet set;
    addpiece(set, hexes({{0, 0}}));
    addpiece(set, hexes({{0, 0}, {2, 0}}));
    buildtables(set, {});
    EXPECT_EQ(set.tablecount, 2);
    // Shrinking the set to its first piece by hand and rebuilding must release the table that
    // position 2 held.
    set.piececount = set.lastslot = 1;
    buildtables(set, {});
    EXPECT_EQ(set.tablecount, 1);
    EXPECT_FALSE(set.tables[2]);
}
