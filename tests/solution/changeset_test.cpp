/*
 * Checks changeSet, which matches each placed piece of a solution against the pieces of a set.
 * Each placed piece gets the number of the first set piece in store order that has the same shape
 * and is not yet taken. Shapes match when moved or turned, and when mirrored only if the set is
 * two-sided. It returns whether every placed piece found a match. When any piece fails, no number
 * changes, and cells never change.
 */
#include "solution/changeset.h"
#include "support/pieces_util.h"
#include "support/set_util.h"

#include <gtest/gtest.h>
#include <memory>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Copies the pieces into slots 1 to count and stamps each with number 99, so a number that stayed
// unchanged shows up as 99.
std::unique_ptr<TSolution> solutionOf(const std::vector<TStein>& pieces) {
    auto s = std::make_unique<TSolution>();
    s->count = static_cast<int>(pieces.size());
    for (int i = 1; i <= s->count; ++i) {
        s->slots[i] = pieces[static_cast<std::size_t>(i - 1)];
        s->slots[i].number = 99;
    }
    return s;
}

std::vector<int> numbersOf(const TSolution& s) {
    std::vector<int> n;
    for (int i = 1; i <= s.count; ++i)
        n.push_back(s.slots[i].number);
    return n;
}

// Shapes in set form, and the same shapes as placed in a packing: moved and turned.
const TStein bar = hexes({{0, 0}, {2, 0}, {4, 0}});
const TStein bend = hexes({{0, 0}, {2, 0}, {3, 1}});
const TStein zigzag = hexes({{0, 0}, {2, 0}, {3, 1}, {5, 1}});
const TStein triangle = hexes({{0, 0}, {2, 0}, {1, 1}});
const TStein placedBar = hexes({{5, 3}, {6, 4}, {7, 5}}); // turned, off the corner
const TStein placedBend = hexes({{10, 2}, {12, 2}, {13, 3}});
const TStein placedZigzagMirror = hexes({{14, 0}, {16, 0}, {11, 1}, {13, 1}});

} // namespace

TEST(ChangeSet, RelabelsWithTheFirstUntakenEqualPieceInStoreOrder) {
    struct Case {
        const char* name;
        std::vector<TStein> set;
        TSetAttributes attributes;
        std::vector<TStein> placed;
        bool matches;
        std::vector<int> numbers;
    };
    TSetAttributes onesided{1, 0, 0, 0};
    // In the two-copies case the set holds bar at 1 and 3: the first placed bar takes 1, and the
    // second skips it as taken and gets 3.
    const Case cases[] = {
        {"empty packing", {bar}, {}, {}, true, {}},
        {"turned and moved", {triangle, bend, bar}, {}, {placedBar, placedBend}, true, {3, 2}},
        {"mirror image, two-sided", {bar, zigzag}, {}, {placedZigzagMirror}, true, {2}},
        {"mirror image, one-sided", {bar, zigzag}, onesided, {placedZigzagMirror}, false, {99}},
        {"two equal pieces, one copy", {bar, bend}, {}, {placedBar, placedBar}, false, {99, 99}},
        {"two equal pieces, two copies",
         {bar, bend, bar},
         {},
         {placedBar, placedBar},
         true,
         {1, 3}},
        {"missing shape", {bar}, {}, {placedBar, triangle}, false, {99, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = setOf(c.set, c.attributes);
        auto s = solutionOf(c.placed);
        // Cells of the first placed piece, kept to show that relabelling leaves them where they
        // were.
        auto cellsBefore = s->count > 0 ? describe(s->slots[1]) : "";
        EXPECT_EQ(changeSet(*s, *set, c.attributes), c.matches);
        EXPECT_EQ(numbersOf(*s), c.numbers);
        if (s->count > 0) {
            EXPECT_EQ(describe(s->slots[1]), cellsBefore);
        }
    }
}

TEST(ChangeSet, SetPiecesAreComparedAsStored) {
    // A set piece stored away from its canonical form matches nothing.
    auto set = setOf({placedBar}, {}, false);
    auto s = solutionOf({placedBar});
    EXPECT_FALSE(changeSet(*s, *set, {}));
}

TEST(ChangeSet, WalksTheStoreSlotsOfTheSet) {
    // A set living in store slots 11..12: the numbers come from the pieces, not the slots.
    auto set = setOf({bend, bar});
    set->store[11] = std::move(set->store[1]);
    set->store[12] = std::move(set->store[2]);
    set->firstslot = 11;
    set->lastslot = 12;
    auto s = solutionOf({placedBar, placedBend});
    EXPECT_TRUE(changeSet(*s, *set, {}));
    EXPECT_EQ(numbersOf(*s), (std::vector<int>{2, 1}));
}
