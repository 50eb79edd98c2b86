/*
 * Tests the piece generators: whole families of polyhexes by cell count; additions of a hexagon,
 * dohex, half hexagon or pattern to every piece; renormalising to other attributes; and
 * concatenated families. Pieces are compared through describeSet, which lists each piece's cells
 * as (x, y, mask), with 63 for a whole hexagon. Whole sets are compared through snapshot. A family
 * keeps its smaller generations in the lower store slots, so firstslot and lastslot bound the
 * current pieces, which piece(i) numbers from 1. Steps that would overflow the store or a piece
 * throw RangeError and must leave the snapshot unchanged.
 */
#include "app/workspace.h"
#include "set/generate.h"
#include "support/pieces_util.h"
#include "support/set_inspect.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Double-sided is the default-constructed record, and one-sided sets only the first field.
const TSetAttributes doubleSided{};
const TSetAttributes oneSided{1, 0, 0, 0};

// Builds a fresh set for each call, so no earlier generation leaks into the result.
std::vector<std::string> family(int count, const TSetAttributes& a = doubleSided) {
    PieceSet set;
    generateFamily(set, a, count);
    return describeSet(set);
}

// For comparing sets that reach the same shapes in a different order.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(Generate, FamilySizes) {
    struct Case {
        int count;
        int doubleSidedSize;
        int oneSidedSize;
    };
    // One-sided sets count mirror images apart, so they grow past the double-sided count once
    // pieces have four cells: 10 against 7, and 33 against 22.
    for (Case c : {Case{1, 1, 1}, {2, 1, 1}, {3, 3, 3}, {4, 7, 10}, {5, 22, 33}}) {
        EXPECT_EQ(family(c.count, doubleSided).size(), size_t(c.doubleSidedSize)) << c.count;
        EXPECT_EQ(family(c.count, oneSided).size(), size_t(c.oneSidedSize)) << c.count;
    }
}

TEST(Generate, TrihexesAndTetrahexesComeInTheirOrder) {
    // Within a row neighbours lie two columns apart, and (1, 1) sits between them on the next row.
    // The order listed is the generator's own.
    EXPECT_EQ(family(3), (std::vector<std::string>{
                             "(0, 0, 63), (2, 0, 63), (4, 0, 63)",
                             "(0, 0, 63), (2, 0, 63), (1, 1, 63)",
                             "(0, 0, 63), (2, 0, 63), (3, 1, 63)",
                         }));
    EXPECT_EQ(family(4), (std::vector<std::string>{
                             "(0, 0, 63), (2, 0, 63), (4, 0, 63), (6, 0, 63)",
                             "(0, 0, 63), (2, 0, 63), (4, 0, 63), (1, 1, 63)",
                             "(0, 0, 63), (2, 0, 63), (4, 0, 63), (5, 1, 63)",
                             "(0, 0, 63), (2, 0, 63), (1, 1, 63), (3, 1, 63)",
                             "(0, 0, 63), (2, 0, 63), (3, 1, 63), (5, 1, 63)",
                             "(0, 0, 63), (2, 0, 63), (3, 1, 63), (2, 2, 63)",
                             "(0, 0, 63), (1, 1, 63), (3, 1, 63), (0, 2, 63)",
                         }));
}

TEST(Generate, PentahexesKeepEveryGenerationInTheStore) {
    PieceSet set;
    generateFamily(set, doubleSided, 5);
    // Slots 1 and 2 hold the monohex and dohex, 3 to 5 the trihexes and 6 to 12 the tetrahexes.
    // The 22 pentahexes therefore take 13 to 34.
    EXPECT_EQ(set.firstslot, 13);
    EXPECT_EQ(set.lastslot, 34);
    EXPECT_EQ(set.piececount, 22);
    EXPECT_EQ(describe(*set.store[1]), "(0, 0, 63)");
    EXPECT_EQ(describe(*set.store[2]), "(0, 0, 63), (2, 0, 63)");
    EXPECT_EQ(describe(*set.store[6]), "(0, 0, 63), (2, 0, 63), (4, 0, 63), (6, 0, 63)");
    EXPECT_FALSE(set.store[35]);
    EXPECT_EQ(describe(set.piece(1)), "(0, 0, 63), (2, 0, 63), (4, 0, 63), (6, 0, 63), (8, 0, 63)");
    EXPECT_EQ(describe(set.piece(22)),
              "(0, 0, 63), (2, 0, 63), (3, 1, 63), (0, 2, 63), (2, 2, 63)");

    // A family command starts anew: the earlier generations are freed.
    generateFamily(set, doubleSided, 2);
    // The dohex is the only piece, so first and last slot coincide, and nothing survives above it.
    EXPECT_EQ(set.firstslot, 2);
    EXPECT_EQ(set.lastslot, 2);
    EXPECT_FALSE(set.store[3]);
}

TEST(Generate, FinishNumbersMeasuresUnlocksAndTotals) {
    PieceSet set;
    // Both lock arrays are set before generating, one at a high index, to show that every slot up
    // to storeSlots is cleared.
    set.locked[5] = 1;
    set.clicklocked[1999] = 1;
    generateFamily(set, doubleSided, 3);
    for (int i = 1; i <= storeSlots; ++i) {
        ASSERT_EQ(set.locked[i], 0) << i;
        ASSERT_EQ(set.clicklocked[i], 0) << i;
    }
    const int edging[] = {3, 2, 2}, connection[] = {2, 3, 2};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(set.piece(i).number, i);
        // Three whole hexagons of six triangles each give 18. The free area is 3 × 18 = 54, and
        // the edging sum is 3 + 2 + 2 = 7.
        EXPECT_EQ(set.piece(i).triangles, 18);
        EXPECT_EQ(set.piece(i).edging, edging[i - 1]) << i;
        EXPECT_EQ(set.piece(i).connection, connection[i - 1]) << i;
    }
    EXPECT_EQ(set.totals.freecount, 3);
    EXPECT_EQ(set.totals.freearea, 54);
    EXPECT_EQ(set.totals.edgingsum, 7);
    EXPECT_EQ(set.tablecount, 3);
}

TEST(Generate, AddHexagonAndAddDohexOnTheHexagon) {
    PieceSet set;
    generateFamily(set, doubleSided, 1);
    // A hexagon added to the monohex can only make the dohex, however it is joined.
    addToSet(set, doubleSided, kindHexagon);
    EXPECT_EQ(describeSet(set), std::vector<std::string>{"(0, 0, 63), (2, 0, 63)"});

    generateFamily(set, doubleSided, 1);
    // The three trihexes come out with the last two in the opposite order to family(3).
    addToSet(set, doubleSided, kindDohex);
    EXPECT_EQ(describeSet(set), (std::vector<std::string>{
                                    "(0, 0, 63), (2, 0, 63), (4, 0, 63)",
                                    "(0, 0, 63), (2, 0, 63), (3, 1, 63)",
                                    "(0, 0, 63), (2, 0, 63), (1, 1, 63)",
                                }));
}

TEST(Generate, AdditionsReachThePentahexesInAnotherOrder) {
    std::vector<std::string> pentahexes = family(5);
    PieceSet fromTetra;
    generateFamily(fromTetra, doubleSided, 4);
    addToSet(fromTetra, doubleSided, kindHexagon);
    PieceSet fromTri;
    generateFamily(fromTri, doubleSided, 3);
    addToSet(fromTri, doubleSided, kindDohex);
    // Both paths reach exactly the 22 pentahexes, but neither in the family's order.
    for (const PieceSet* s : {&fromTetra, &fromTri}) {
        EXPECT_EQ(s->piececount, 22);
        EXPECT_EQ(sorted(describeSet(*s)), sorted(pentahexes));
    }
    EXPECT_NE(describeSet(fromTetra), pentahexes);
    EXPECT_NE(describeSet(fromTri), pentahexes);
}

TEST(Generate, AddHalfhexOnTheHexagon) {
    PieceSet set;
    generateFamily(set, doubleSided, 1);
    addToSet(set, doubleSided, kindHalfhex);
    // Double-sided, the two halves are 7 and 35. One-sided, the mask 49 is added as a third, its
    // mirror image.
    EXPECT_EQ(describeSet(set),
              (std::vector<std::string>{"(0, 0, 7), (2, 0, 63)", "(0, 0, 35), (2, 0, 63)"}));
    addToSet(set, doubleSided, kindHalfhex);
    ASSERT_EQ(set.piececount, 22);
    EXPECT_EQ(describe(set.piece(14)), "(0, 0, 63), (2, 0, 63)"); // the completed half hexagon

    PieceSet one;
    generateFamily(one, oneSided, 1);
    addToSet(one, oneSided, kindHalfhex);
    EXPECT_EQ(describeSet(one),
              (std::vector<std::string>{"(0, 0, 7), (2, 0, 63)", "(0, 0, 35), (2, 0, 63)",
                                        "(0, 0, 49), (2, 0, 63)"}));
}

TEST(Generate, TetrahexesPlusHalfhex) {
    PieceSet set;
    generateFamily(set, doubleSided, 4);
    // The lock on piece 3 must be cleared by the addition, like a family command clears it.
    set.locked[3] = 1;
    addToSet(set, doubleSided, kindHalfhex);
    EXPECT_EQ(set.piececount, 150);
    EXPECT_EQ(set.firstslot, 13);
    // The 150 new pieces follow the twelve slots kept for the smaller generations: 13 + 150 − 1 =
    // 162.
    EXPECT_EQ(set.lastslot, 162);
    EXPECT_EQ(set.tablecount, 150);
    EXPECT_EQ(set.locked[3], 0);
    EXPECT_EQ(set.piece(150).number, 150);
}

TEST(Generate, PentahexesPlusHalfhex) {
    PieceSet set;
    generateFamily(set, doubleSided, 5);
    addToSet(set, doubleSided, kindHalfhex);
    EXPECT_EQ(set.piececount, 741);
    // The pentahexes end at slot 34, so 741 more end at 775.
    EXPECT_EQ(set.lastslot, 34 + 741);
}

TEST(Generate, AStepBeyondTheStoreLeavesEverythingAsItWas) {
    PieceSet set;
    generateFamily(set, doubleSided, 4);
    addToSet(set, doubleSided, kindHalfhex);
    // The locks and totals are set before the snapshot, so the throw must also keep them.
    set.locked[7] = 1;
    set.clicklocked[7] = 1;
    set.freetotals();
    const std::string before = snapshot(set);
    EXPECT_THROW(addToSet(set, doubleSided, kindHalfhex), RangeError);
    EXPECT_EQ(snapshot(set), before);
    EXPECT_EQ(set.piececount, 150);
}

TEST(Generate, ASeventeenthCellLeavesEverythingAsItWas) {
    PieceSet set;
    generateFamily(set, doubleSided, 1);
    std::vector<std::pair<int, int>> cells;
    // Four rows of four hexagons, with odd rows shifted one column. Adding a hexagon to this
    // sixteen-cell piece would need a seventeenth cell.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            cells.push_back({2 * c + (r % 2), r});
    // The sixteen-cell piece joins the set the way a loaded set would bring it.
    set.store[2] = std::make_unique<TStein>(hexes(cells));
    set.store[2]->number = 2;
    // Slot 2 is filled by hand, so lastslot, piececount and the tables are set to match it before
    // the step.
    set.lastslot = 2;
    set.piececount = 2;
    buildtables(set, doubleSided);
    const std::string before = snapshot(set);
    EXPECT_THROW(addToSet(set, doubleSided, kindHexagon), RangeError);
    EXPECT_EQ(snapshot(set), before);
}

TEST(Generate, AddPattern) {
    // With a half hexagon as the pattern the loops are those of "Add Halfhex".
    PieceSet halfhex, pattern;
    generateFamily(halfhex, doubleSided, 3);
    generateFamily(pattern, doubleSided, 3);
    addToSet(halfhex, doubleSided, kindHalfhex);
    addPatternToSet(pattern, doubleSided, std::make_unique<TStein>(pieceOf({{0, 0, 7}})));
    EXPECT_EQ(describeSet(pattern), describeSet(halfhex));
    EXPECT_EQ(pattern.tablecount, pattern.piececount);

    // The dohex as the pattern reaches the same shapes as "Add Dohex".
    PieceSet dohex, dohexPattern;
    generateFamily(dohex, doubleSided, 2);
    generateFamily(dohexPattern, doubleSided, 2);
    addToSet(dohex, doubleSided, kindDohex);
    addPatternToSet(dohexPattern, doubleSided, std::make_unique<TStein>(hexes({{0, 0}, {2, 0}})));
    EXPECT_EQ(sorted(describeSet(dohexPattern)), sorted(describeSet(dohex)));

    // No piece (an area of more than 16 cells): nothing happens.
    const std::string before = snapshot(dohexPattern);
    // A null pattern leaves the set and its pattern slot untouched.
    addPatternToSet(dohexPattern, doubleSided, nullptr);
    EXPECT_FALSE(dohexPattern.patternpiece);
    EXPECT_EQ(snapshot(dohexPattern), before);

    // An empty area gives an empty set; additions on an empty set keep it empty.
    addPatternToSet(dohexPattern, doubleSided, std::make_unique<TStein>());
    EXPECT_EQ(dohexPattern.piececount, 0);
    addToSet(dohexPattern, doubleSided, kindHexagon);
    EXPECT_EQ(dohexPattern.piececount, 0);
    EXPECT_EQ(dohexPattern.tablecount, 0);
}

TEST(Generate, RenormalisingSplitsAndMergesInOrderOfFirstAppearance) {
    PieceSet set;
    generateFamily(set, doubleSided, 4);
    generateSet(set, 0, kindRenormalise, oneSided);
    EXPECT_EQ(set.piececount, 10);
    // The ten one-sided pieces reuse the tetrahexes' slots from 6, ending at 15 with slot 16 still
    // empty.
    EXPECT_EQ(set.firstslot, 6); // the store does not grow
    EXPECT_EQ(set.lastslot, 15);
    EXPECT_FALSE(set.store[16]);
    generateSet(set, 0, kindRenormalise, doubleSided);
    // Merging back keeps each shape at its first appearance, which is the family's original order.
    EXPECT_EQ(describeSet(set), family(4));

    // Polarized one-sided: each shape splits into its orientations up to a half turn.
    PieceSet dohex;
    generateFamily(dohex, doubleSided, 2);
    // Orientation 2 one-sided makes the dohex three pieces, one for each direction of its axis.
    generateSet(dohex, 0, kindRenormalise, TSetAttributes{1, 0, 0, 2});
    EXPECT_EQ(describeSet(dohex),
              (std::vector<std::string>{"(0, 0, 63), (2, 0, 63)", "(2, 0, 63), (1, 1, 63)",
                                        "(0, 0, 63), (1, 1, 63)"}));
}

TEST(Generate, StartUpHasTheTetrahexesWithTables) {
    Workspace ws(1u);
    EXPECT_EQ(describeSet(ws.set), family(4));
    EXPECT_EQ(ws.set.tablecount, 7);
    EXPECT_EQ(ws.set.totals.freecount, 7);
    // Seven tetrahexes of four hexagons, 24 triangles each.
    EXPECT_EQ(ws.set.totals.freearea, 7 * 24);
}

TEST(UseFamilies, ConcatenatesFamiliesNumberedFromOne) {
    PieceSet set;
    set.locked[2] = 1;
    // The lock on piece 2 is set beforehand to check that useFamilies clears it.
    useFamilies(set, TSetAttributes{}, {3, 4});
    ASSERT_EQ(set.piececount, 10);
    EXPECT_EQ(set.tablecount, 10);
    EXPECT_EQ(describe(set.piece(1)), "(0, 0, 63), (2, 0, 63), (4, 0, 63)");
    EXPECT_EQ(describe(set.piece(4)), "(0, 0, 63), (2, 0, 63), (4, 0, 63), (6, 0, 63)");
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(set.piece(i).number, i);
    EXPECT_EQ(set.locked[2], 0);
    // Three trihexes of 18 triangles and seven tetrahexes of 24 give 54 + 168 = 222.
    EXPECT_EQ(set.totals.freearea, 3 * 18 + 7 * 24);
}

// A generation reports how far it got, rising to the whole, and the report changes nothing.
TEST(Generate, ReportsItsProgressWithoutChangingTheSet) {
    // Each run is checked against a twin built without a callback, so the reports must not change
    // the pieces generated.
    for (const int kind : {int{kindFamily}, int{kindHalfhex}, int{kindDohex}}) {
        SCOPED_TRACE(kind);
        PieceSet plain;
        PieceSet watched;
        generateFamily(plain, doubleSided, 3);
        generateFamily(watched, doubleSided, 3);
        std::vector<double> fractions;
        if (kind == kindFamily) {
            generateFamily(plain, doubleSided, 5);
            generateFamily(watched, doubleSided, 5, [&](double f) { fractions.push_back(f); });
        } else {
            addToSet(plain, doubleSided, kind);
            addToSet(watched, doubleSided, kind, [&](double f) { fractions.push_back(f); });
        }
        EXPECT_EQ(describeSet(watched), describeSet(plain));
        // At least three reports, never falling, starting above zero and ending at exactly 1.
        ASSERT_GE(fractions.size(), 3u);
        EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
        EXPECT_GT(fractions.front(), 0);
        EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    }
}
