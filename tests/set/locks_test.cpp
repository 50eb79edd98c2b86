/*
 * Checks the lock operations on a PieceSet. locked marks pieces by set position, clicklocked marks
 * those locked by a click, and freetotals sums only the unlocked pieces. The fixture holds three
 * pieces, the first and third symmetric. Positions 0 and 2001 raise RangeError and leave the flags
 * as they were.
 */
#include "set/locks.h"
#include "set/setedit.h"
#include "support/pieces_util.h"

#include <gtest/gtest.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

class Locks : public ::testing::Test {
  protected:
    void SetUp() override {
        addpiece(set, hexes({{0, 0}, {2, 0}, {4, 0}}));                 // symmetric
        addpiece(set, hexes({{0, 0}, {2, 0}, {4, 0}, {5, 1}, {7, 1}})); // not symmetric
        addpiece(set, hexes({{0, 0}, {2, 0}, {3, 1}}));                 // symmetric
    }
    // Lock flags of positions 1 to upTo, so a prefix of the array can be compared in one
    // expectation.
    std::vector<int> lockedOf(int upTo) {
        std::vector<int> v;
        for (int i = 1; i <= upTo; ++i)
            v.push_back(set.locked[i]);
        return v;
    }
    PieceSet set;
};

} // namespace

TEST_F(Locks, InvertLockingStaysInsideTheSetAndClearsClickMarks) {
    set.locked[2] = 1;
    set.clicklocked[2] = 1;
    // Position 1999 lies outside the three-piece set, yet its click mark must be cleared too;
    // locked is only flipped at positions 1 to 3, so 4 and 5 stay 0.
    set.clicklocked[1999] = 1;
    invertLocking(set);
    EXPECT_EQ(lockedOf(5), (std::vector<int>{1, 0, 1, 0, 0}));
    for (int i = 1; i <= storeSlots; ++i)
        ASSERT_EQ(set.clicklocked[i], 0) << i;
}

TEST_F(Locks, UnlockAllClearsEveryPosition) {
    set.locked[2] = set.locked[2000] = 1;
    set.clicklocked[1] = 1;
    unlockAll(set);
    for (int i = 1; i <= storeSlots; ++i) {
        ASSERT_EQ(set.locked[i], 0) << i;
        ASSERT_EQ(set.clicklocked[i], 0) << i;
    }
}

TEST_F(Locks, ToggleByClick) {
    toggleLock(set, 2);
    EXPECT_EQ(set.locked[2], 1);
    EXPECT_EQ(set.clicklocked[2], 1);
    toggleLock(set, 2);
    EXPECT_EQ(set.locked[2], 0);
    EXPECT_EQ(set.clicklocked[2], 0);
    EXPECT_THROW(toggleLock(set, 0), RangeError);
    EXPECT_THROW(toggleLock(set, 2001), RangeError);
}

TEST_F(Locks, LockUsedPieces) {
    set.clicklocked[1] = 1;
    // Position 3 given twice locks it once, and the click mark already on position 1 stays.
    lockUsedPieces(set, {3, 1, 3});
    EXPECT_EQ(lockedOf(3), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(set.clicklocked[1], 1);
    unlockAll(set);
    // Position 2 must still be unlocked after the throw on 2001, so the whole list is checked
    // before anything is locked.
    EXPECT_THROW(lockUsedPieces(set, {2, 2001}), RangeError);
    EXPECT_THROW(lockUsedPieces(set, {0}), RangeError);
    EXPECT_EQ(lockedOf(3), (std::vector<int>{0, 0, 0})); // a bad number locks nothing
}

TEST_F(Locks, LockSymmetricPieces) {
    lockSymmetricPieces(set, {});
    EXPECT_EQ(lockedOf(3), (std::vector<int>{1, 0, 1}));
    // Locking never unlocks.
    set.locked[2] = 1;
    lockSymmetricPieces(set, {});
    EXPECT_EQ(lockedOf(3), (std::vector<int>{1, 1, 1}));
}

TEST_F(Locks, FreeTotalsFollowTheLocks) {
    // Zeroed first so the checks show that freetotals computes the mean: (18 + 30 + 18) / 3 = 66 /
    // 3 = 22.
    set.totals.meanarea = 0;
    set.freetotals();
    EXPECT_EQ(set.totals.freecount, 3);
    EXPECT_EQ(set.totals.minarea, 18);
    EXPECT_EQ(set.totals.maxarea, 30);
    EXPECT_EQ(set.totals.meanarea, 22);
    // Two inversions bring every lock back to 0 before all three pieces are locked by number.
    invertLocking(set);
    invertLocking(set);
    lockUsedPieces(set, {1, 2, 3});
    set.freetotals();
    EXPECT_EQ(set.totals.freecount, 0);
    EXPECT_EQ(set.totals.freearea, 0);
    EXPECT_EQ(set.totals.minarea, 100);
    EXPECT_EQ(set.totals.maxarea, 0);
    EXPECT_EQ(set.totals.meanarea, 22); // kept from before
}
