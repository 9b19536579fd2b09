/*
 * Pins down small foundation helpers: box intersection, angle reduction, a fixed array that either
 * owns its elements or views a caller's buffer, and the version, list and string functions. The
 * tests share no state. The box and angle tests run tables of cases, while the array tests are
 * sequences in which later checks depend on earlier writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/FoundationVersion.h"
#include "foundation/GAngle.h"
#include "foundation/GBox.h"
#include "foundation/ListTests.h"
#include "foundation/SystemString.h"
#include "foundation/TFixedArray.h"

TEST(GBox, IntersectionIsEmptyUnlessBothSidesOverlap) {
    struct Case {
        GBox a, b, expected;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
        {{-20, -20, -5, -5}, {-10, -30, 0, -6}, {-10, -20, -5, -6}},
        {{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 0, 0}},
    };
    // Boxes that only touch along an edge give the all-zero box, not one of zero width. The third
    // case takes the larger starting numbers, max(-20, -10) = -10 and max(-20, -30) = -20, and the
    // smaller ending ones, -5 and -6.
    for (const Case& c : cases) {
        EXPECT_EQ(GBox::intersection(c.a, c.b), c.expected);
    }
}

TEST(GAngle, ReducesIntoZeroTo360) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, out;
    } cases[] = {
        {725, 5},
        {-90, 270},
        {-360, 0},
        {-725, 355},
        {359.5f, 359.5f},
        {360, 0},
        {0, 0},
        {inf, 0},
        {-inf, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e30f, std::fmod(1e30f, 360.0f)},
        {-1e-10f, 0},
    };
    // -725 becomes 355 because -725 + 3 * 360 = 355. Infinities and NaN become 0. For -1e-10f,
    // adding 360 in float rounds to exactly 360, which lies outside the half-open range, so 0 is
    // expected.
    for (const Case& c : cases) {
        EXPECT_EQ(GAngle(c.in).degrees(), c.out) << c.in;
        GAngle assigned;
        assigned = c.in;
        EXPECT_EQ(assigned.degrees(), c.out) << c.in;
        EXPECT_GE(assigned.degrees(), 0.0f);
        EXPECT_LT(assigned.degrees(), 360.0f);
    }
    EXPECT_NEAR(GAngle(90).sine(), 1.0, 1e-7);
    EXPECT_NEAR(GAngle(60).cosine(), 0.5, 1e-7);
}

TEST(TFixedArray, ViewsOwnersAndCopyOnWrite) {
    TFixedArray<GPoint> owner(5);
    EXPECT_TRUE(owner.ownsData());
    EXPECT_EQ(owner.length(), 5);
    EXPECT_EQ(*owner.at(4), GPoint{});
    TFixedArray<GPoint> empty(0);
    EXPECT_TRUE(empty.ownsData());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.data(), nullptr);

    GPoint points[5] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    // The last argument is the start index: 5 elements less the 2 skipped leave 3, beginning at
    // points[2]. A start past the end, such as 6 of 5, gives an empty view.
    TFixedArray<GPoint> view(points, 5, false, 2);
    EXPECT_EQ(view.length(), 3);
    EXPECT_EQ(view.data(), &points[2]);
    EXPECT_TRUE(TFixedArray<GPoint>(points, 5, false, 6).isEmpty());
    EXPECT_TRUE(TFixedArray<GPoint>(points, 0, false, 0).isEmpty());

    TFixedArray<GPoint> shared(view);
    EXPECT_EQ(shared.data(), view.data()) << "a copy of a view shares";
    shared.setAt(0, {9, 9});
    EXPECT_NE(shared.data(), view.data()) << "writing makes it private";
    EXPECT_EQ(points[2], (GPoint{3, 3}));
    EXPECT_TRUE(shared.ownsData());

    TFixedArray<GPoint> copy(shared);
    EXPECT_NE(copy.data(), shared.data()) << "a copy of an owner is private at once";
    copy.setAt(0, {7, 7});
    EXPECT_EQ(*shared.at(0), (GPoint{9, 9}));
    EXPECT_FALSE(copy == shared);
    copy.setAt(0, {9, 9});
    EXPECT_TRUE(copy == shared);
}

TEST(TFixedArray, DropAndEquality) {
    auto* bytes = new unsigned char[4]{1, 2, 3, 4};
    TFixedArray<unsigned char> owner(bytes, 4, true, 0);
    // Dropping narrows the visible elements from {1, 2, 3, 4} to {2, 3}.
    owner.dropFirst();
    owner.dropLast();
    EXPECT_EQ(owner.length(), 2);
    EXPECT_EQ(*owner.begin(), 2);
    EXPECT_EQ(*owner.last(), 3);
    // Destroying the owner frees the whole buffer it was made with (checked under ASan).

    unsigned short longer[3] = {1, 2, 3};
    // Both views start at the same address, so only their lengths, 3 and 2, can make them unequal.
    TFixedArray<unsigned short> a(longer, 3, false, 0);
    TFixedArray<unsigned short> b(longer, 2, false, 0);
    EXPECT_FALSE(a == b) << "a prefix is not equal";
    EXPECT_TRUE(TFixedArray<unsigned short>() == TFixedArray<unsigned short>(0));
}

TEST(TFixedArray, AssignmentFromItselfOrAViewOfItsOwnBuffer) {
    GShortArray owner(4);
    for (std::uint16_t i = 0; i < 4; ++i) {
        owner.setAt(i, static_cast<std::int16_t>(10 + i));
    }
    owner = owner;
    EXPECT_EQ(owner.length(), 4);
    EXPECT_EQ(*owner.at(3), 13);

    // The view starts at index 1 of the owner's own buffer, so it sees 11, 12, 13. An assignment
    // that freed the old buffer before copying would read freed memory here.
    GShortArray view(owner.writableData(), 4, false, 1);
    owner = view; // the view's elements outlive the freed buffer as a private copy
    ASSERT_EQ(owner.length(), 3);
    EXPECT_EQ(*owner.at(0), 11);
    EXPECT_EQ(*owner.at(2), 13);
    EXPECT_TRUE(owner.ownsData());
}

TEST(FoundationHelpers, VersionListsAndStringHooks) {
    std::uint32_t high = 0, low = 0;
    getVersionNumbers(high, low);
    EXPECT_EQ(high, 0x40002u);
    EXPECT_EQ(low, 0x10008u);
    EXPECT_STREQ(getBuildDate(), "Jun 29 2001");
    EXPECT_STREQ(getBuildTime(), "20:21:10");

    const std::int16_t shorts[] = {3, -1, 7};
    EXPECT_TRUE(isInShortList(shorts, 3, 7));
    EXPECT_FALSE(isInShortList(shorts, 2, 7)) << "only the first count values";
    const char* const strings[] = {"Letter", "A4"};
    EXPECT_TRUE(isInStringList(strings, 2, "A4"));
    EXPECT_FALSE(isInStringList(strings, 2, "a4"));
    EXPECT_FALSE(isInStringList(strings, 2, "A"));

    std::string out;
    EXPECT_TRUE(toSystemString("name", out));
    EXPECT_EQ(out, "name");
    EXPECT_TRUE(fromSystemString("back", out));
    EXPECT_EQ(out, "back");
}
