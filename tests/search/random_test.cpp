// The generator is pinned: a seed must give the same draws on every machine and with every
// standard library, or a saved seed no longer reproduces its packing.

#include "search/random.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvallo {
namespace {

TEST(Random, SeedsGiveTheSameDrawsEverywhere) {
    Random r(7);
    std::vector<std::uint32_t> drawn;
    for (std::uint32_t n : {1u, 2u, 6u, 12u, 35u, 1000u, 4294967295u})
        drawn.push_back(r.below(n));
    EXPECT_EQ(drawn, (std::vector<std::uint32_t>{0, 0, 1, 2, 8, 347, 3107259287u}));

    Random s(20261216);
    drawn.clear();
    for (int i = 0; i < 6; ++i)
        drawn.push_back(s.below(100));
    EXPECT_EQ(drawn, (std::vector<std::uint32_t>{93, 77, 67, 37, 1, 90}));
}

TEST(Random, DrawsStayInRangeAndReachBothEnds) {
    Random r(3);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t v = r.below(5);
        ASSERT_LT(v, 5u);
        ++seen[v];
    }
    for (int count : seen)
        EXPECT_GT(count, 100); // uniform: about 200 each
}

} // namespace
} // namespace korvallo
