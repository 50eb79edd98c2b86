#include "solver/baustelle.h"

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

} // namespace
} // namespace korvallo
