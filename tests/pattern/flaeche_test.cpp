/*
 * Checks the area type Tflaeche through its ways of being filled and changed: built as a
 * parallelogram, reduced by the cells of a packing, turned into a piece, and moved to and from the
 * grid of the pattern editor. A full place has mask 63 and counts 6 to the area, a half place
 * counts 3, so area is six per full place. The tests compare the whole area with its earlier copy
 * after a refused call, which holds every method to changing nothing when it throws.
 */
#include "base/errors.h"
#include "pattern/flaeche.h"
#include "solution/solution.h"
#include "support/search_util.h"

#include <gtest/gtest.h>

namespace korvallo {
namespace {

using testing::areaOf;

// Ten by five gives 2 * 10 * 5 = 100 places; the box ends at column 2 * 10 + 5 - 2 = 23 and row 5
// - 1 = 4. The fill order climbs one column and one row per place for the first five places, then
// starts again at column 1, row 0.
TEST(Flaeche, StartUpParallelogram) {
    Tflaeche a;
    a.parallelogram(10, 5);
    EXPECT_EQ(a.count, 100);
    EXPECT_EQ(a.area, 600);
    EXPECT_EQ(a.xmax, 23);
    EXPECT_EQ(a.ymax, 4);
    const TPlace expected[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 0}};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(a.fillOrder[i], expected[i - 1]) << i;
    // Column 0, row 1 lies outside the parallelogram, so its mask is 0; column 23, row 4 is its
    // far corner.
    EXPECT_EQ(a.mask(0, 0), 63);
    EXPECT_EQ(a.mask(0, 1), 0);
    EXPECT_EQ(a.mask(23, 4), 63);
}

// Zero by three has no places yet still gets a box from the same formulas: 0 + 3 - 2 = 1 and 3 - 1
// = 2.
TEST(Flaeche, ParallelogramEdges) {
    Tflaeche a;
    a.parallelogram(0, 3);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.area, 0);
    EXPECT_EQ(a.xmax, 1);
    EXPECT_EQ(a.ymax, 2);
    a.parallelogram(10, 5);
    const Tflaeche before = a;
    // 2 * 40 * 26 places are more than an area holds; 2 * 70 + 20 - 2 columns too.
    EXPECT_THROW(a.parallelogram(40, 26), InputError);
    EXPECT_THROW(a.parallelogram(70, 20), InputError);
    EXPECT_TRUE(a == before);
}

TEST(Flaeche, ParallelogramSidesOutsideTheGridAreRefused) {
    const std::string fits = " does not fit: an area holds at most 2000 places in columns 0..150 "
                             "and rows 0..49.";
    const std::string negative = " has no shape: its sides must not be negative.";
    const struct {
        int a, b;
        std::string says;
    } cases[] = {
        {-1, 5, negative},     {5, -1, negative},     {-2000000000, 1, negative}, // 2a would wrap
        {2000000000, 1, fits}, {1, 2000000000, fits}, {2147483647, 2147483647, fits},
        {0, 51, fits},  // empty, but its box has 51 rows
        {77, 0, fits},  // empty, but its box reaches column 152
        {0, 153, fits}, // and column 151
    };
    // Every refused case starts from the same ten by five area, which must come out equal to the
    // copy taken here.
    Tflaeche a;
    a.parallelogram(10, 5);
    const Tflaeche before = a;
    for (const auto& c : cases) {
        try {
            a.parallelogram(c.a, c.b);
            ADD_FAILURE() << c.a << " by " << c.b << " was made";
        } catch (const InputError& e) {
            EXPECT_EQ(e.what(), "A parallelogram of " + std::to_string(c.a) + " by " +
                                    std::to_string(c.b) + c.says);
        }
        EXPECT_TRUE(a == before);
    }
    // Empty blocks at the edges of the grid are areas, with their boxes.
    const struct {
        // The box formulas hold for empty blocks too: 0 by 0 gives -2 and -1, 76 by 0 gives 2 * 76
        // - 2 = 150, 0 by 50 gives 48 and 49.
        int a, b, xmax, ymax;
    } empty[] = {{0, 0, -2, -1}, {76, 0, 150, -1}, {0, 50, 48, 49}};
    for (const auto& e : empty) {
        a.parallelogram(e.a, e.b);
        EXPECT_EQ(a.count, 0);
        EXPECT_EQ(a.xmax, e.xmax) << e.a << " by " << e.b;
        EXPECT_EQ(a.ymax, e.ymax) << e.a << " by " << e.b;
    }
}

// Cells use the lattice y of 2 * row + column % 2, so {1, 1, 7} takes the triangles of mask 7 from
// place (1, 0). That leaves mask 56 there and an area of 6 + 3 + 6 = 15.
TEST(Flaeche, RestflaecheKeepsTheUncoveredPlacesInOrder) {
    Tflaeche a = areaOf({{0, 0}, {2, 0}, {1, 0}, {3, 0}});
    TSolution s;
    s.count = 2;
    s.slots[1].count = 1;
    s.slots[1].cells[1] = {2, 0, 63}; // place (2, 0)
    s.slots[2].count = 1;
    s.slots[2].cells[1] = {1, 1, 7}; // half of place (1, 0)
    a.restflaeche(s);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.fillOrder[1], (TPlace{0, 0}));
    EXPECT_EQ(a.fillOrder[2], (TPlace{1, 0}));
    EXPECT_EQ(a.fillOrder[3], (TPlace{3, 0}));
    EXPECT_EQ(a.mask(1, 0), 56);
    EXPECT_EQ(a.area, 15);
    EXPECT_EQ(a.xmax, 3);

    // A complete packing leaves nothing; an empty one only recomputes the area.
    s.count = 3;
    s.slots[1].cells[1] = {0, 0, 63};
    s.slots[2].cells[1] = {1, 1, 56};
    s.slots[3].count = 1;
    s.slots[3].cells[1] = {3, 1, 63};
    // The copy starts from the three remaining places, and the new packing covers each of them,
    // with 56 taking the other half of place (1, 0).
    Tflaeche b = a;
    b.restflaeche(s);
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.area, 0);
    TSolution empty;
    // The area is set wrong on purpose: an empty packing must still recount it to 15 from the
    // masks.
    a.area = 1;
    a.restflaeche(empty);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.area, 15);
}

TEST(Flaeche, RestflaecheRefusesAPackingOffTheArea) {
    const Tflaeche original = areaOf({{0, 0}, {2, 0}});
    struct Case {
        const char* what;
        TCell cell;
    };
    for (const Case& c :
         {Case{"a place not in the area", {4, 0, 63}}, Case{"triangles already gone", {0, 0, 63}},
          Case{"off the grid", {-2, 0, 63}}, Case{"off the lattice", {1, 0, 63}}}) {
        Tflaeche a = original;
        TSolution s;
        s.count = 2;
        s.slots[1].count = 1;
        s.slots[1].cells[1] = {2, 0, 63};
        s.slots[2].count = 1;
        s.slots[2].cells[1] = c.cell;
        // Here the first slot takes mask 7 of place (0, 0) first, so the full place the second
        // slot asks for has triangles already removed.
        if (std::string(c.what) == "triangles already gone") s.slots[1].cells[1] = {0, 0, 7};
        EXPECT_THROW(a.restflaeche(s), InputError) << c.what;
        EXPECT_TRUE(a == original) << c.what;
    }
}

TEST(Flaeche, ToPieceHoldsAtMostSixteenPlaces) {
    Tflaeche a;
    a.parallelogram(8, 1);
    auto p = a.toPiece();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->count, 16);
    EXPECT_EQ(p->cells[1], (TCell{0, 0, 63}));
    EXPECT_EQ(p->cells[2], (TCell{1, 1, 63}));
    // The seventeenth place is added by hand, keeping mask, fill order, count and box in step, to
    // pass the sixteen that toPiece accepts.
    a.mask(16, 0) = 63;
    a.fillOrder[++a.count] = {16, 0};
    a.xmax = 16;
    EXPECT_EQ(a.toPiece(), nullptr);
}

// The grid is indexed by column then row; a number of -1 marks a place with no fill position, and
// area and lastNumber are kept as getfreepattern reads them.
FreePatternGrid gridWith(std::initializer_list<std::tuple<int, int, int, int>> places) {
    FreePatternGrid g;
    for (auto [c, r, number, mask] : places) {
        g.number[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = number;
        g.mask[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = mask;
        g.area += mask == 63 ? 6 : 3;
        g.lastNumber = std::max(g.lastNumber, number);
    }
    return g;
}

TEST(Flaeche, GetfreepatternMovesByAnEvenNumberOfColumns) {
    Tflaeche a;
    // Column 5 is odd, so the shift is four columns, not five, which keeps each column's lattice
    // parity. Rows 3 and 4 become 0 and 1, and the area is 6 + 3 + 6 = 15.
    a.getfreepattern(gridWith({{5, 3, -1, 63}, {6, 3, -1, 28}, {7, 4, -1, 63}}));
    EXPECT_EQ(a.xmax, 3); // 7 - 5, plus one for the odd leftmost column
    EXPECT_EQ(a.ymax, 1);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.area, 15);
    EXPECT_EQ(a.mask(1, 0), 63);
    EXPECT_EQ(a.mask(2, 0), 28);
    EXPECT_EQ(a.mask(3, 1), 63);
    // Scan order: columns outer, rows inner.
    EXPECT_EQ(a.fillOrder[1], (TPlace{1, 0}));
    EXPECT_EQ(a.fillOrder[2], (TPlace{2, 0}));
    EXPECT_EQ(a.fillOrder[3], (TPlace{3, 1}));
}

TEST(Flaeche, GetfreepatternKeepsOnlyACompleteFillOrder) {
    Tflaeche a;
    // Numbers 3, 1, 2 cover 1..3 exactly, so they decide the order: the place numbered 1, grid (4,
    // 0), comes first as (2, 0) after the two-column shift.
    a.getfreepattern(gridWith({{2, 0, 3, 63}, {4, 0, 1, 63}, {6, 1, 2, 63}}));
    EXPECT_EQ(a.fillOrder[1], (TPlace{2, 0}));
    EXPECT_EQ(a.fillOrder[2], (TPlace{4, 1}));
    EXPECT_EQ(a.fillOrder[3], (TPlace{0, 0}));
    // One place without a number, or numbers that are not 1..count, give the scan order.
    for (auto g : {gridWith({{2, 0, 3, 63}, {4, 0, -1, 63}, {6, 1, 2, 63}}),
                   gridWith({{2, 0, 3, 63}, {4, 0, 3, 63}, {6, 1, 2, 63}}),
                   gridWith({{2, 0, 7, 63}, {4, 0, 1, 63}, {6, 1, 2, 63}})}) {
        a.getfreepattern(g);
        EXPECT_EQ(a.count, 3);
        EXPECT_EQ(a.fillOrder[1], (TPlace{0, 0}));
        EXPECT_EQ(a.fillOrder[2], (TPlace{2, 0}));
        EXPECT_EQ(a.fillOrder[3], (TPlace{4, 1}));
    }
}

TEST(Flaeche, EmptyGridAndTooLargeGrid) {
    Tflaeche a;
    a.getfreepattern(FreePatternGrid{});
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.area, 0);
    EXPECT_EQ(a.xmax, -80);
    EXPECT_EQ(a.ymax, -30);

    // The fill tool in an empty grid occupies all 2511 places.
    FreePatternGrid full;
    for (auto& column : full.number)
        column.fill(-1);
    for (auto& column : full.mask)
        column.fill(63);
    // The fill tool marks all 2511 places; the refusal must leave the parallelogram intact.
    full.area = 6 * 2511;
    a.parallelogram(10, 5);
    const Tflaeche before = a;
    try {
        a.getfreepattern(full);
        FAIL() << "no error";
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "The pattern has 2511 places, but an area holds at most 2000. "
                               "The area was not changed.");
    }
    EXPECT_TRUE(a == before);
}

TEST(Flaeche, SetfreepatternThenGetfreepatternGivesTheAreaBack) {
    Tflaeche a;
    a.parallelogram(10, 5);
    FreePatternGrid g;
    // A stale number outside the written area; setfreepattern must clear it to 0.
    g.number[70][20] = 5;
    a.setfreepattern(g);
    EXPECT_TRUE(g.fillorderOn);
    EXPECT_EQ(g.lastNumber, 100);
    EXPECT_EQ(g.area, 600);
    // The area is written at an offset of two columns and two rows, so place (0, 0) lands at grid
    // [2][2].
    EXPECT_EQ(g.number[2][2], 1);
    EXPECT_EQ(g.number[3][3], 2);
    EXPECT_EQ(g.number[70][20], 0);
    EXPECT_EQ(g.mask[2][2], 63);
    Tflaeche b;
    // The numbers 1..100 written above form a complete order, so reading the grid back gives an
    // area equal to the first.
    b.getfreepattern(g);
    EXPECT_TRUE(a == b);

    // Places beyond column 78 or row 28 do not fit into the editor; the grid stays.
    Tflaeche wide;
    wide.parallelogram(40, 1);
    const FreePatternGrid before = g;
    EXPECT_THROW(wide.setfreepattern(g), InputError);
    EXPECT_EQ(g.number, before.number);
    EXPECT_EQ(g.lastNumber, before.lastNumber);
}

} // namespace
} // namespace korvallo
