/*
 * Checks a budget whose reservations and releases both answer what is left, and which clamps
 * instead of failing: used stops at the total on one side and at zero on the other.
 */
#include "fonts/GDriverWorkSpace.h"

#include <gtest/gtest.h>

TEST(GDriverWorkSpace, ReservationsFillTheBudgetAndReleasesStopAtZero) {
    GDriverWorkSpace budget;
    EXPECT_EQ(budget.total(), 0x100000u);
    EXPECT_EQ(budget.flag(), 1);
    EXPECT_EQ(budget.reserve(0x100000), 0u);
    EXPECT_EQ(budget.available(), 0u);
    EXPECT_EQ(budget.reserve(1), 0u);
    EXPECT_EQ(budget.used(), 0x100000u);

    GDriverWorkSpace over;
    // One over the total is cut to the total, so 0 is answered both for an exact fit and for an
    // overrun.
    EXPECT_EQ(over.reserve(0x100001), 0u);
    EXPECT_EQ(over.used(), 0x100000u);

    GDriverWorkSpace used4;
    EXPECT_EQ(used4.reserve(4), 0x100000u - 4);
    EXPECT_EQ(used4.release(10), 0x100000u);
    EXPECT_EQ(used4.used(), 0u);

    GDriverWorkSpace small(100);
    EXPECT_EQ(small.reserve(4), 96u);
    EXPECT_EQ(small.release(10), 100u);
    EXPECT_EQ(small.used(), 0u);
    EXPECT_EQ(small.reserve(30), 70u);
    EXPECT_EQ(small.release(10), 80u);
}

TEST(GDriverWorkSpace, ResetClearAndEquality) {
    GDriverWorkSpace budget;
    budget.reset(0);
    EXPECT_EQ(budget.available(), 0u);
    EXPECT_EQ(budget.reserve(1), 0u);
    EXPECT_EQ(budget.used(), 0u);
    budget.reset(500);
    budget.reserve(200);
    EXPECT_EQ(budget.clearUsed(), 500u);
    EXPECT_EQ(budget.available(), 500u);
    // Equal because the flag is still 1 in both and clearUsed brought used back to 0.
    GDriverWorkSpace other(500);
    EXPECT_EQ(budget, other);
    other.setFlag(3);
    EXPECT_NE(budget, other);
}
