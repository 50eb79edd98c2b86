#include "search/bounds.h"

#include <gtest/gtest.h>

namespace korvallo {
namespace {

TEST(Bounds, EdgingBoundRejectsFromTheLimitOnWhileEnoughAreaRemains) {
    SearchOptions o;
    o.edgingBound = true;
    o.edgingC = 5;
    o.edgingA = 500;
    o.edgingR = 90;
    struct Case {
        long long sum;
        int edging, d, remaining;
        bool rejected;
    };
    for (const Case& c :
         {Case{0, 10, 1, 90, true}, Case{0, 10, 1, 200, true}, Case{0, 10, 1, 89, false},
          Case{0, 9, 1, 200, false}, Case{10, 10, 2, 200, true}, Case{5, 9, 2, 200, false}}) {
        EXPECT_EQ(edgingBoundRejects(o, c.sum, c.edging, c.d, c.remaining), c.rejected)
            << c.sum << " + " << c.edging << " at depth " << c.d << ", r " << c.remaining;
    }
    o.edgingBound = false;
    EXPECT_FALSE(edgingBoundRejects(o, 0, 10, 1, 200));
}

TEST(Bounds, ShareBoundsCountPiecesAboveTheLimit) {
    SearchOptions o;
    o.frequencyBound = o.connectionBound = true;
    o.frequencyL = o.connectionL = 2;
    o.frequencyS = o.connectionS = 50;
    o.frequencyR = o.connectionR = 0;
    struct Case {
        int value, d, above;
        bool rejected;
    };
    // Frequency 3 pieces at depths 1 and 2 pass; a third at depth 3 is over the share; at
    // depth 4 (the depth-3 piece was at or below L) the share allows it again.
    for (const Case& c : {Case{3, 1, 0, false}, Case{3, 2, 1, false}, Case{3, 3, 2, true},
                          Case{3, 4, 2, false}, Case{2, 3, 2, false}}) {
        EXPECT_EQ(frequencyBoundRejects(o, c.value, c.d, c.above, 0), c.rejected) << c.d;
        EXPECT_EQ(connectionBoundRejects(o, c.value, c.d, c.above, 0), c.rejected) << c.d;
    }
    // S = 100 never rejects; S = 0 admits the first piece above L only.
    o.frequencyS = 100;
    EXPECT_FALSE(frequencyBoundRejects(o, 9, 5, 5, 0));
    o.frequencyS = 0;
    EXPECT_FALSE(frequencyBoundRejects(o, 9, 1, 0, 0));
    EXPECT_TRUE(frequencyBoundRejects(o, 9, 2, 1, 0));
    // Below R the bound holds no more.
    o.frequencyR = 60;
    EXPECT_FALSE(frequencyBoundRejects(o, 9, 2, 1, 59));
}

} // namespace
} // namespace korvallo
