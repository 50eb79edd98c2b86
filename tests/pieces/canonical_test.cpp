/*
 * Checks the orientation operations of TStein and the canonical form that normlage gives under
 * each TSetAttributes setting. drehe, klappe, ecke and ordne are first tested on their own.
 * rawOrientations then collects twelve images of one shape, and the tests count how many distinct
 * descriptions those images collapse to. symmetric and vergleich are checked last.
 */
#include "pieces/stein.h"
#include "support/pieces_util.h"

#include <gtest/gtest.h>
#include <set>
#include <tuple>

using namespace korvallo;
using namespace korvallo::testing;

namespace {
// Builds a setting from its two byte fields; freeDouble, with both fields zero, is the setting
// used for plain turning and flipping.
TSetAttributes attrs(int onesided, int orientation) {
    TSetAttributes a;
    a.onesided = static_cast<std::uint8_t>(onesided);
    a.orientation = static_cast<std::uint8_t>(orientation);
    return a;
}
const TSetAttributes freeDouble = attrs(0, 0);
} // namespace

TEST(Orientation, DohexTurnsIntoCornerPositionUnsorted) {
    TStein d = hexes({{0, 0}, {2, 0}});
    TStein n = d;
    n.normlage(freeDouble);
    EXPECT_TRUE(n.sameCells(d));
    d.drehe();
    EXPECT_EQ(describe(d), "(1, 1, 63), (2, 0, 63)");
    // drehe leaves the cells in the order it produced them, and ordne sorts them so that the row-0
    // cell comes first.
    d.ordne();
    EXPECT_EQ(describe(d), "(2, 0, 63), (1, 1, 63)");
}

TEST(Orientation, EckeKeepsLatticeParity) {
    TStein p = hexes({{3, 1}, {2, 2}});
    p.ecke();
    EXPECT_EQ(describe(p), "(2, 0, 63), (1, 1, 63)");
}

TEST(Orientation, HalfHexagonMasksUnderTurnsAndMirrors) {
    TStein h = pieceOf({{0, 0, 7}});
    // Each drehe moves the three-bit run one place left within six bits: 7 = 000111, 14 = 001110,
    // 28 = 011100, and after six steps it wraps back to 7.
    const int cycle[] = {7, 14, 28, 56, 49, 35, 7};
    for (int t = 1; t <= 6; ++t) {
        h.drehe();
        EXPECT_EQ(h.cells[1].mask, cycle[t]) << "after turn " << t;
    }
    TStein lr = pieceOf({{0, 0, 7}});
    lr.klappe(attrs(0, 0));
    EXPECT_EQ(lr.cells[1].mask, 14);
    TStein tb = pieceOf({{0, 0, 7}});
    tb.klappe(attrs(0, 3));
    EXPECT_EQ(tb.cells[1].mask, 49);
}

TEST(Orientation, SixTurnsAndTwoFlipsAreIdentities) {
    TStein p = pieceOf({{0, 0, 63}, {2, 0, 35}, {3, 1, 63}, {5, 1, 14}});
    p.ecke();
    TStein q = p;
    for (int t = 0; t < 6; ++t)
        q.drehe();
    EXPECT_TRUE(q.sameCells(p));
    // Orientations 0 and 3 are the two settings that gave klappe different masks above, so both
    // are checked to undo themselves.
    for (int o : {0, 3}) {
        TStein f = p;
        f.ordne();
        TStein g = f;
        g.klappe(attrs(0, o));
        g.klappe(attrs(0, o));
        EXPECT_TRUE(g.sameCells(f)) << "orientation " << o;
    }
}

// The twelve raw orientations of a shape: six turns, and six turns of its left-right mirror.
static std::vector<TStein> rawOrientations(TStein p) {
    std::vector<TStein> out;
    p.ecke();
    for (int flip = 0; flip < 2; ++flip) {
        for (int t = 0; t < 6; ++t) {
            p.drehe();
            out.push_back(p);
        }
        p.klappe(freeDouble);
    }
    return out;
}

static std::string canonical(TStein p, const TSetAttributes& a) {
    p.normlage(a);
    return describe(p);
}

// How many distinct pieces the twelve orientations of an asymmetric pentahex make under
// each attribute setting: free turning merges turns, double-sided merges mirror images,
// polarized merges half turns, magnetized merges no turns.
TEST(CanonicalForm, ClassesUnderEveryAttributeSetting) {
    const TStein asym = hexes({{0, 0}, {2, 0}, {4, 0}, {5, 1}, {7, 1}});
    struct Row {
        int onesided, orientation, classes;
    } rows[] = {{0, 0, 1}, {1, 0, 2}, {0, 1, 6}, {1, 1, 12},
                {0, 2, 3}, {1, 2, 6}, {0, 3, 6}, {1, 3, 12}};
    for (const Row& row : rows) {
        TSetAttributes a = attrs(row.onesided, row.orientation);
        std::set<std::string> forms;
        for (const TStein& o : rawOrientations(asym)) {
            std::string c = canonical(o, a);
            forms.insert(c);
            TStein twice = o;
            twice.normlage(a);
            EXPECT_EQ(canonical(twice, a), c) << "normlage is not idempotent";
        }
        EXPECT_EQ(forms.size(), static_cast<size_t>(row.classes))
            << "onesided " << row.onesided << " orientation " << row.orientation;
    }
}

TEST(CanonicalForm, MirrorImagesMergeOnlyInDoubleSidedSets) {
    TStein p = hexes({{0, 0}, {2, 0}, {4, 0}, {5, 1}, {7, 1}});
    TStein m = p;
    m.klappe(freeDouble);
    EXPECT_EQ(canonical(p, attrs(0, 0)), canonical(m, attrs(0, 0)));
    EXPECT_NE(canonical(p, attrs(1, 0)), canonical(m, attrs(1, 0)));
    // A shape that equals its own mirror gives one form even in a one-sided set.
    TStein s = hexes({{0, 0}, {2, 0}, {3, 1}}); // mirror-symmetric
    TStein sm = s;
    sm.klappe(freeDouble);
    EXPECT_EQ(canonical(s, attrs(1, 0)), canonical(sm, attrs(1, 0)));
}

TEST(CanonicalForm, MagnetizedOneSidedIsJustTheSortedPiece) {
    TStein p = hexes({{3, 1}, {0, 0}, {2, 0}});
    for (int o : {1, 3}) {
        TStein q = p;
        q.normlage(attrs(1, o));
        EXPECT_EQ(describe(q), "(0, 0, 63), (2, 0, 63), (3, 1, 63)");
    }
}

TEST(Symmetric, TableOfShapes) {
    struct Row {
        TStein piece;
        bool symmetric;
    } rows[] = {
        {hexes({{0, 0}, {2, 0}, {4, 0}}), true},
        {hexes({{0, 0}, {2, 0}, {3, 1}}), true},
        {hexes({{0, 0}, {2, 0}, {1, 1}}), true},
        {hexes({{0, 0}, {2, 0}, {4, 0}, {5, 1}, {7, 1}}), false},
    };
    for (const Row& row : rows) {
        TStein before = row.piece;
        // Also checks that symmetric leaves the piece it examines unchanged.
        EXPECT_EQ(row.piece.symmetric(freeDouble), row.symmetric) << describe(row.piece);
        EXPECT_TRUE(row.piece.sameCells(before));
    }
}

TEST(Vergleich, OrdersByCountThenCellKeys) {
    TStein a = hexes({{0, 0}, {2, 0}});
    TStein b = hexes({{0, 0}, {1, 1}});
    TStein c = hexes({{0, 0}, {2, 0}, {4, 0}});
    // (2, 0) sorts before (1, 1), the same order ordne gave above, and the piece with fewer cells
    // comes first whatever its cells are.
    EXPECT_EQ(a.vergleich(b), -1);
    EXPECT_EQ(b.vergleich(a), 1);
    EXPECT_EQ(a.vergleich(c), -1);
    EXPECT_EQ(a.vergleich(a), 0);
}
