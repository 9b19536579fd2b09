/*
 * Checks how text advances are split into x and y arrays for a rotated baseline, and how extra
 * space is shared out over characters and breaks. The escapement tests build an object from
 * advances and an angle, read it back through bounded accessors, and send it through the stored
 * forms, whole and damaged. An axis without movement has no array, and the accessors and the
 * stored layout both depend on that. The justification tests call the extra functions repeatedly,
 * since each call uses up state in a record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/GTextEscapements.h"
#include "fonts/GTextJustification.h"
#include "tests/fonts/TextStoreFixture.h"
#include "tests/support/HexBytes.h"

namespace {
using Advances = std::vector<std::int16_t>;

// The buffer is allocated here and not freed here: ownership passes to the returned array. The
// length is cut to 16 bits.
GShortArray owned(const Advances& advances) {
    auto* buffer = new std::int16_t[advances.size()];
    std::copy(advances.begin(), advances.end(), buffer);
    return GShortArray(buffer, static_cast<std::uint16_t>(advances.size()), true, 0);
}

// An absent array gives an empty result, so callers that must tell it from a present one test the
// pointer as well.
Advances xOf(const GTextEscapements& e) {
    Advances out;
    for (std::uint16_t i = 0; e.xAdvances() != nullptr && i < e.count(); ++i) {
        out.push_back(e.xAt(i));
    }
    return out;
}
Advances yOf(const GTextEscapements& e) {
    Advances out;
    for (std::uint16_t i = 0; e.yAdvances() != nullptr && i < e.count(); ++i) {
        out.push_back(e.yAt(i));
    }
    return out;
}

class GTextEscapementsTest : public TextStoreTest {};

// Rounding is applied to the running position, not to the single advance, so errors do not add up.
// At 45 degrees three advances of 5 reach 3.54, 7.07 and 10.61, which round to 4, 7 and 11, and
// the differences are 4, 3 and 4. Upward movement is negative in y.
TEST_F(GTextEscapementsTest, AdvancesTurnedByTheAngle) {
    struct Case {
        Advances advances;
        float degrees;
        Advances x; // empty: no array
        Advances y;
    };
    const Case cases[] = {
        {{5, 5, 5}, 45.0f, {4, 3, 4}, {-4, -3, -4}},
        {{10, 10, 10}, 90.0f, {}, {-10, -10, -10}},
        {{10, -2, 7}, 0.0f, {10, -2, 7}, {}},
        {{10, -2, 7}, 180.0f, {-10, 2, -7}, {}},
        {{10, -2, 7}, 270.0f, {}, {10, -2, 7}},
        {{0, 0}, 0.0f, {}, {}},
        {{0, 0}, 30.0f, {}, {}},
        // 0.5 is added before the negation: Y(0) = trunc(-(10 * sin 30 + 0.5)) = -5.
        {{10, 10}, 30.0f, {9, 8}, {-5, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        GTextEscapements e(owned(c.advances), GAngle(c.degrees));
        // The count comes from the advances given, so it stays 2 for {0, 0} even though neither
        // array exists.
        EXPECT_EQ(e.count(), c.advances.size());
        EXPECT_EQ(xOf(e), c.x);
        EXPECT_EQ(yOf(e), c.y);
        EXPECT_EQ(e.xAdvances() == nullptr, c.x.empty());
        EXPECT_EQ(e.yAdvances() == nullptr, c.y.empty());
    }
}

TEST_F(GTextEscapementsTest, StoredFormAndRoundTrip) {
    GTextEscapements up(owned({10, 10, 10}), GAngle(90.0f));
    // After the leading four bytes come the count 3, the x flag 0 with no data, the y flag 1 and
    // three times -10, stored as F6 FF. A second array of three adds 6 bytes, hence 22 below.
    EXPECT_EQ(hexString(ownPart(up)),
              hexString(hexBytes("01 00 00 00 03 00 00 00 01 00 F6 FF F6 FF F6 FF")));
    EXPECT_EQ(up.binaryStoreSize(), rootSize(up) + 16);
    GTextEscapements both(owned({5, 5, 5}), GAngle(45.0f));
    EXPECT_EQ(both.binaryStoreSize(), rootSize(both) + 22);
    for (const GTextEscapements* object : {&up, &both}) {
        for (short kind : kKinds) {
            SCOPED_TRACE(kind);
            bool failed = true;
            std::unique_ptr<MPersistent> back = restoreAs(kind, storeAs(kind, object), &failed);
            ASSERT_NE(back, nullptr);
            EXPECT_FALSE(failed);
            EXPECT_TRUE(back->isEqual(object));
            const auto& read = static_cast<const GTextEscapements&>(*back);
            EXPECT_EQ(xOf(read), xOf(*object));
            EXPECT_EQ(yOf(read), yOf(*object));
        }
    }
}

// Patch offsets count back from the end of the 16-byte form: 8 is the y flag, 12 the count and 16
// the version.
TEST_F(GTextEscapementsTest, HostileStoredForms) {
    const GTextEscapements stored(owned({10, 10, 10}), GAngle(90.0f));
    bool failed = false;
    // y presence 2: the array stays absent (its advances are then not read).
    std::unique_ptr<MPersistent> back =
        restoreAs(kBinaryFileKind, patched(stored, 8, 2, 6), &failed);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<GTextEscapements&>(*back).yAdvances(), nullptr);
    EXPECT_EQ(static_cast<GTextEscapements&>(*back).yAt(0), 0);
    // A count beyond the data fails the restore.
    for (std::uint16_t count : {4, 0xFFFF}) {
        restoreAs(kBinaryFileKind, patched(stored, 12, count), &failed);
        EXPECT_TRUE(failed) << count;
    }
    // Version 2 stops the object: no arrays, count 0.
    back = restoreAs(kBinaryFileKind, patched(stored, 16, 2), &failed);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<GTextEscapements&>(*back).count(), 0);
    EXPECT_EQ(static_cast<GTextEscapements&>(*back).yAdvances(), nullptr);
}

TEST_F(GTextEscapementsTest, AccessorsAreBoundedAndSettersMakeArrays) {
    GTextEscapements e(owned({1, 2}), GAngle(0.0f));
    EXPECT_EQ(e.xAt(2), 0);
    EXPECT_EQ(e.yAt(0), 0);
    // An absent array already reads as 0, so writing 0 creates nothing. The -3 that follows makes
    // an array of the full count, with 0 in the other place.
    e.setYAt(1, 0);
    EXPECT_EQ(e.yAdvances(), nullptr);
    e.setYAt(1, -3);
    EXPECT_EQ(yOf(e), (Advances{0, -3}));
    e.setXAt(0, 9);
    EXPECT_EQ(xOf(e), (Advances{9, 2}));
    // Arrays shorter than the count read and store as 0 past their end.
    GShortArray shortX = owned({4});
    GTextEscapements uneven(&shortX, nullptr, 3);
    EXPECT_EQ(uneven.xAt(2), 0);
    EXPECT_EQ(hexString(ownPart(uneven)),
              hexString(hexBytes("01 00 00 00 03 00 01 00 04 00 00 00 00 00 00 00")));
}

TEST(GTextJustification, BreakAndCharacterExtras) {
    // The record shares 11 units over 3 breaks: 3 each, with the remainder of 2 going to the first
    // two. Once the breaks are used up, further calls give 0.
    GTextJustification breaks({0, 1, 0, 0, 0}, {3, 1, 2, 3, 3}, 0, 0);
    std::vector<int> got;
    for (int i = 0; i < 5; ++i) {
        got.push_back(breaks.breakExtra());
    }
    EXPECT_EQ(got, (std::vector<int>{4, 4, 3, 0, 0}));

    // With a fixed extra the constructor replaces the other fields, 7, 5, 0 and 0, by a neutral
    // set, so the extra stays 2 and does not run out.
    GTextJustification fixed({2, 7, 5, 0, 0}, {}, 1, 1);
    const GTextJustification::Record reset = fixed.characterRecord();
    EXPECT_EQ((std::vector<int>{reset.quotient, reset.error, reset.remainder, reset.remaining,
                                reset.divisor}),
              (std::vector<int>{2, 1, 0, 1, 1}));
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(fixed.characterExtra(), 2);
    }
    // A break character takes the character extra too only with the flag 1.
    GTextJustification takes({2, 1, 0, 1, 1}, {5, 1, 0, 1, 1}, 0, 1);
    EXPECT_EQ(takes.breakExtra(), 7);
    GTextJustification apart({2, 1, 0, 1, 1}, {5, 1, 0, 1, 1}, 0, 2);
    EXPECT_EQ(apart.breakExtra(), 5);

    // A quotient and remainder of 0 add no space even with items remaining. A remainder of 1 alone
    // is enough to make the object active.
    EXPECT_FALSE(GTextJustification({0, 1, 0, 4, 4}, {0, 1, 0, 4, 4}, 0, 1).isActive());
    EXPECT_TRUE(GTextJustification({0, 1, 1, 4, 4}, {}, 0, 1).isActive());
    EXPECT_FALSE(GTextJustification().isActive());
}

TEST(GTextJustification, HostileRecordsEnd) {
    // Divisor 0 and negative values: no division, every item answers and the items run out.
    const GTextJustification::Record records[] = {
        {3, 1, 2, 3, 0}, {-5, -1, -7, 2, -3}, {1, 0, 0, -1, 0}, {32767, 1, 32767, 2, -32768}};
    for (const auto& record : records) {
        GTextJustification j({}, record, 0, 0);
        // More calls than a 16-bit item count can hold, so even the record with 32767 items has
        // run out before the last check.
        for (int i = 0; i < 70000; ++i) {
            j.breakExtra();
        }
        EXPECT_EQ(j.breakExtra(), 0);
    }
}
} // namespace
