#include "search/baustelle.h"
#include "search/voidcheck.h"
#include "support/pieces_util.h"

#include <gtest/gtest.h>

namespace korvallo {
namespace {

// A board with every position outside, and the given positions set to the given bytes.
Tbaustelle boardWith(std::initializer_list<std::pair<int, int>> bytes) {
    Tbaustelle b(6, 6, 151);
    b.cells.fill(255);
    for (auto [p, v] : bytes)
        b.cells[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(v);
    return b;
}

TEST(VoidCheck, RegionSizeAgainstFreePieces) {
    const Tbaustelle probe(6, 6, 151);
    const int p = probe.index(0, 0);
    // Four empty hexagons in a row: one region of 24 triangles.
    const Tbaustelle b = boardWith({{p, 0}, {p + 1, 0}, {p + 2, 0}, {p + 3, 0}});
    struct Case {
        int minarea, maxarea;
        bool passes;
    };
    for (const Case& c : {Case{24, 24, true}, Case{12, 12, true}, Case{18, 18, false},
                          Case{30, 30, false}, Case{18, 24, true}, Case{6, 30, true}})
        EXPECT_EQ(b.lueckentest(p, c.minarea, c.maxarea), c.passes)
            << c.minarea << ".." << c.maxarea;
    const auto before = b.cells;
    (void)b.lueckentest(p, 30, 30);
    EXPECT_EQ(b.cells, before);
}

TEST(VoidCheck, PartlyCoveredPositionsJoinButCountByTheirKind) {
    const Tbaustelle probe(6, 6, 151);
    const int p = probe.index(2, 0);
    // Two covered triangles everywhere: the region is there but has size 0.
    const Tbaustelle twoCovered = boardWith({{p, 3}, {p + 1, 3}});
    EXPECT_FALSE(twoCovered.lueckentest(p, 6, 24));
    EXPECT_TRUE(twoCovered.lueckentest(p, 0, 24));
    // A free half hexagon (triangles 0, 4, 5) that touches the empty hexagon south-west of
    // it through triangle 4: one region of 3 + 6 triangles.
    const Tbaustelle half = boardWith({{p, 14}, {p + 75, 0}});
    EXPECT_TRUE(half.lueckentest(p, 9, 9));
    EXPECT_FALSE(half.lueckentest(p, 6, 6)); // 9 is no multiple of 6
    EXPECT_FALSE(half.lueckentest(p, 12, 18));
    // The same half hexagon with its free triangles facing away is a region of its own.
    const Tbaustelle apart = boardWith({{p, 49}, {p + 75, 0}});
    EXPECT_FALSE(apart.lueckentest(p, 6, 12)); // the half alone has 3 triangles
    EXPECT_TRUE(apart.lueckentest(p, 3, 12));
}

TEST(VoidCheck, RegionsBeforeTheStartAreNotExamined) {
    const Tbaustelle probe(6, 6, 151);
    const int p = probe.index(0, 0);
    // A lone hexagon first, then a region of 12 triangles two columns further on.
    const Tbaustelle b = boardWith({{p, 0}, {p + 3, 0}, {p + 4, 0}});
    EXPECT_FALSE(b.lueckentest(p, 12, 12));
    EXPECT_TRUE(b.lueckentest(p + 3, 12, 12));
    // Blocked last-quarter places (value + 130) are not free.
    const Tbaustelle blocked = boardWith({{p, 0}, {p + 1, 130}});
    EXPECT_TRUE(blocked.lueckentest(p, 6, 6));
    EXPECT_FALSE(blocked.lueckentest(p, 12, 12));
}

// The check may judge a region by its size only when every piece lies in one region as it
// is placed and every region counts its free triangles.
TEST(VoidCheck, HoldsOnlyForPiecesJoinedAlongEdgesOfWholeAndHalfHexagons) {
    struct Case {
        std::vector<TCell> cells;
        bool holds;
    };
    const Case cases[] = {
        {{{0, 0, 63}}, true},
        {{{0, 0, 63}, {2, 0, 63}}, true},
        {{{0, 0, 63}, {1, 1, 7}}, true},   // triangle 2 of the half faces the hexagon
        {{{0, 0, 63}, {1, 1, 56}}, false}, // the two meet only at a corner
        {{{0, 0, 7}, {2, 0, 63}}, true},
        {{{0, 0, 56}, {2, 0, 63}}, false},
        {{{0, 0, 63}, {4, 0, 63}}, false}, // apart
        {{{0, 0, 1}}, false},              // a single triangle: regions would undercount
        {{{0, 0, 7}, {0, 0, 56}}, false},  // two cells on one position
    };
    for (const Case& c : cases)
        EXPECT_EQ(voidCheckHolds(testing::pieceOf(c.cells)), c.holds)
            << testing::describe(testing::pieceOf(c.cells));
    for (int byte : {0, 7, 56, 35, 63})
        EXPECT_TRUE(voidCheckHoldsForPlace(byte)) << byte;
    for (int byte : {1, 3, 62})
        EXPECT_FALSE(voidCheckHoldsForPlace(byte)) << byte;
}

} // namespace
} // namespace korvallo
