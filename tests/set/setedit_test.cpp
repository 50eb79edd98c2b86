/*
 * Checks the edits on a PieceSet: appending, copying, removing, removing the locked pieces and
 * taking a pattern as a piece. After each edit the pieces must be numbered 1 to piececount in
 * slots firstslot to lastslot. Each position's lock flags and orientation table must move with its
 * piece. A bad position or a full store must throw RangeError and leave the set as snapshot
 * rendered it before. The fixture's three pieces already have tables, so table counts can be read
 * after every edit.
 */
#include "set/setedit.h"
#include "support/pieces_util.h"
#include "support/set_inspect.h"

#include <gtest/gtest.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Cell lists as describe prints them for the hexagon, dohex, triangle and straight trihex, each
// cell as (x, y, mask).
const std::string A = "(0, 0, 63)";
const std::string B = "(0, 0, 63), (2, 0, 63)";
const std::string C = "(0, 0, 63), (2, 0, 63), (1, 1, 63)";
const std::string D = "(0, 0, 63), (2, 0, 63), (4, 0, 63)";

// A set of distinct pieces with their tables; the numbers of orientations tell them apart
// (hexagon 1, dohex 3, triangle 2, straight trihex 3).
class SetEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        addpiece(set, hexes({{0, 0}}));
        addpiece(set, hexes({{0, 0}, {2, 0}}));
        addpiece(set, hexes({{0, 0}, {2, 0}, {1, 1}}));
        buildtables(set, {});
    }
    // Holds after every edit: the piece at position i carries number i, and the slots in use are
    // exactly as many as the pieces.
    void expectNumbered() {
        for (int i = 1; i <= set.piececount; ++i)
            EXPECT_EQ(set.piece(i).number, i);
        EXPECT_EQ(set.piececount, set.lastslot - set.firstslot + 1);
    }
    int lagecount(int i) { return set.tables[i]->lagecount; }
    PieceSet set;
};

} // namespace

TEST_F(SetEdit, AddpieceTakesMeasuresAndKeepsTheFlags) {
    set.locked[4] = 1;
    // Given at (5, 3) and (7, 3), the piece is moved so its first cell sits at (0, 0), and the
    // lock set beforehand on position 4 survives the append.
    addpiece(set, pieceOf({{5, 3, 63}, {7, 3, 35}}));
    EXPECT_EQ(set.piececount, 4);
    EXPECT_EQ(describe(set.piece(4)), "(0, 0, 63), (2, 0, 35)"); // corner position
    EXPECT_EQ(set.piece(4).triangles, 9);
    EXPECT_EQ(set.piece(4).edging, 1);
    EXPECT_EQ(set.locked[4], 1);
    expectNumbered();
}

TEST_F(SetEdit, AddAnotherCopyInsertsInFrontAndUnlocksAll) {
    set.locked[2] = 1;
    set.clicklocked[2] = 1;
    set.locked[1500] = 1;
    set.piece(2).frequency = 5;
    set.piece(2).color = 3;
    // The copy takes position 2 with frequency and colour reset to 0. The original moves to 3,
    // keeping its frequency 5, and the triangle moves to 4. Locks anywhere in the store, position
    // 1500 included, are cleared.
    addcopy(set, 2);
    EXPECT_EQ(describeSet(set), (std::vector<std::string>{A, B, B, C}));
    expectNumbered();
    EXPECT_EQ(set.piece(2).frequency, 0);
    EXPECT_EQ(set.piece(2).color, 0);
    EXPECT_EQ(set.piece(3).frequency, 5);
    EXPECT_EQ(set.piece(2).edging, set.piece(3).edging);
    EXPECT_EQ(set.piece(2).connection, set.piece(3).connection);
    EXPECT_EQ(set.piece(2).triangles, set.piece(3).triangles);
    EXPECT_EQ(set.tablecount, 4);
    EXPECT_EQ(lagecount(2), 3);
    EXPECT_EQ(lagecount(3), 3);
    EXPECT_EQ(lagecount(4), 2);
    EXPECT_NE(set.tables[2].get(), set.tables[3].get()); // an independent copy
    for (int i = 1; i <= storeSlots; ++i) {
        ASSERT_EQ(set.locked[i], 0) << i;
        ASSERT_EQ(set.clicklocked[i], 0) << i;
    }
}

TEST_F(SetEdit, RemovePieceMovesFlagsAndTablesWithThePieces) {
    set.locked[3] = 1;
    set.clicklocked[3] = 1;
    // Removing position 1 shifts the dohex and the triangle down by one, moving the flags from 3
    // to 2 together with their tables, and frees tables[3].
    removepiece(set, 1);
    EXPECT_EQ(describeSet(set), (std::vector<std::string>{B, C}));
    expectNumbered();
    EXPECT_EQ(set.tablecount, 2);
    EXPECT_EQ(lagecount(1), 3);
    EXPECT_EQ(lagecount(2), 2);
    EXPECT_FALSE(set.tables[3]);
    EXPECT_EQ(set.locked[2], 1);
    EXPECT_EQ(set.clicklocked[2], 1);
    // The former last position keeps its flag: the next piece appended there starts locked.
    EXPECT_EQ(set.locked[3], 1);
    // patternToSet appends at position 3, the slot whose flag was left behind.
    patternToSet(set, {}, std::make_unique<TStein>(hexes({{0, 0}, {2, 0}, {4, 0}})));
    EXPECT_EQ(set.piececount, 3);
    EXPECT_EQ(set.locked[3], 1);
    EXPECT_EQ(set.tablecount, 3);
}

TEST_F(SetEdit, RemoveLockedPieces) {
    addpiece(set, hexes({{0, 0}, {2, 0}, {4, 0}}));
    buildtables(set, {});
    set.locked[2] = 1;
    set.locked[3] = 1;
    // Keeps the hexagon and the trihex. The trihex's table, with 3 orientations, moves to position
    // 2, and both remaining positions end up unlocked.
    removeLockedPieces(set);
    EXPECT_EQ(describeSet(set), (std::vector<std::string>{A, D}));
    expectNumbered();
    EXPECT_EQ(set.locked[1], 0);
    EXPECT_EQ(set.locked[2], 0);
    EXPECT_EQ(lagecount(2), 3);

    // Everything locked: the set becomes empty.
    set.locked[1] = set.locked[2] = 1;
    removeLockedPieces(set);
    EXPECT_EQ(set.piececount, 0);
    EXPECT_EQ(set.tablecount, 0);
}

TEST_F(SetEdit, PatternToSet) {
    // More than 16 cells: no piece, nothing else happens.
    set.patternpiece = std::make_unique<TStein>(hexes({{0, 0}}));
    const std::string before = snapshot(set);
    // Only patternpiece is reset; everything else matches the snapshot taken before.
    patternToSet(set, {}, nullptr);
    EXPECT_FALSE(set.patternpiece);
    EXPECT_EQ(snapshot(set), before);

    // The piece keeps the orientation and cell order it came with; the empty pattern gives
    // a piece without cells.
    patternToSet(set, {}, std::make_unique<TStein>(pieceOf({{4, 2, 63}, {3, 3, 63}})));
    EXPECT_EQ(describe(set.piece(4)), "(2, 0, 63), (1, 1, 63)");
    ASSERT_TRUE(set.patternpiece);
    EXPECT_EQ(describe(*set.patternpiece), "(4, 2, 63), (3, 3, 63)");
    patternToSet(set, {}, std::make_unique<TStein>());
    EXPECT_EQ(set.piececount, 5);
    EXPECT_EQ(set.piece(5).count, 0);
    EXPECT_EQ(set.tablecount, 5);
    EXPECT_EQ(lagecount(5), 1);
}

TEST_F(SetEdit, BadPositionsAndAFullStoreChangeNothing) {
    const std::string before = snapshot(set);
    // 4 is one past the last piece, 0 and -1 lie below the first position, and 2001 lies past the
    // store.
    for (int p : {0, 4, -1, 2001}) {
        EXPECT_THROW(addcopy(set, p), RangeError) << p;
        EXPECT_THROW(removepiece(set, p), RangeError) << p;
        EXPECT_EQ(snapshot(set), before) << p;
    }

    PieceSet full;
    // The only piece sits in the last store slot, so there is no slot after lastslot for an append
    // or a copy.
    full.firstslot = full.lastslot = storeSlots;
    full.store[storeSlots] = std::make_unique<TStein>(hexes({{0, 0}}));
    full.store[storeSlots]->number = 1;
    full.piececount = 1;
    buildtables(full, {});
    const std::string fullBefore = snapshot(full);
    EXPECT_THROW(addpiece(full, hexes({{0, 0}})), RangeError);
    EXPECT_THROW(addcopy(full, 1), RangeError);
    EXPECT_EQ(snapshot(full), fullBefore);
}
