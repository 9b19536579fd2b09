// Value, 32-bit value, range and transform attributes: stored forms, corrections, equality,
// merge and composition.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/GRangeAttribute.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValue32Attribute.h"
#include "foundation/GValueAttribute.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PersistentRoundTrip.h"

namespace {
// Checks how small attributes are stored, corrected, compared, merged and composed, by building
// them in memory and setting the results against exact bytes and numbers. Stored-form tests clear
// the serial numbers first, because the expected forms hold zero there. Multi-byte fields in the
// file form are little-endian. The constructor, the setters and a restore from a file must all
// bring a range to a valid state.
class GValueAttributeTest : public FoundationRegistryTest {};
} // namespace

TEST_F(GValueAttributeTest, StoredOutermostOnTheFile) {
    GValueAttribute value(5, 0x12);
    value.clearSerialNumbers();
    EXPECT_EQ(hexString(storeOnFile(&value)),
              "88 88 00 00 FB 02 01 00 00 00 12 00 00 00 00 00 00 00 01 00 00 00 01 00 01 00 00 "
              "00 05 00");
    // The file form above is 30 bytes: 4 leading bytes, a 2-byte class id and 24 of content. The
    // content is 12 for the root, 6 for version and flag, and 6 for version and value.
    EXPECT_EQ(value.binaryStoreSize(), 24u);
}

TEST_F(GValueAttributeTest, SignedFieldsGoThroughTheSignedPortableOutput) {
    // A negative value tells signed from unsigned output: -2 written unsigned from 16 bits would
    // read 65534.
    GValueAttribute value(-2, 1);
    value.clearSerialNumbers();
    // ':763', '\[', root 1 1 0, attribute 1 1, own 1 -2, '\]'.
    std::vector<std::uint8_t> bytes = storeOnStream(kKitPortableStream, &value);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ":763\n\\[1\n1\n0\n1\n1\n1\n-2\n\\]");
}

TEST_F(GValueAttributeTest, FlagsAndSetters) {
    GValueAttribute value(-1, 3);
    EXPECT_TRUE(value.isSet());
    EXPECT_EQ(value.changedFlag(), 1);
    value.setChangedFlag(0);
    value.setFlag(5);
    EXPECT_EQ(value.value(), 1);
    value.setValue(0);
    EXPECT_TRUE(value.isClear());
    EXPECT_EQ(value.changedFlag(), 0) << "setters leave the flag alone";
}

TEST_F(GValueAttributeTest, EqualityComparesIdAndValueButNotTheFlag) {
    GValueAttribute a(4, 7), b(4, 7), c(5, 7), d(4, 8);
    b.setChangedFlag(0);
    // Same value and id as a, so the class alone makes it unequal.
    GValue32Attribute wide(4, 7);
    EXPECT_TRUE(a.isEqualTo(b));
    EXPECT_FALSE(a.isEqualTo(c));
    EXPECT_FALSE(a.isEqualTo(d));
    EXPECT_FALSE(a.isEqualTo(wide)) << "another class";
}

TEST_F(GValueAttributeTest, MergeTakesFlagIdAndSerialOfADifferentOther) {
    GValueAttribute mine(1, 10), other(2, 11);
    other.setChangedFlag(0);
    other.setSerialNumber(99);
    mine.mergeFrom(&other);
    EXPECT_EQ(mine.value(), 1) << "the value stays";
    EXPECT_EQ(mine.objectId(), 11);
    EXPECT_EQ(mine.serialNumber(), 99u);
    EXPECT_EQ(mine.changedFlag(), 0);

    // By now mine has value 1 and id 11 and so equals same, which is why the merge must not bring
    // over serial number 99.
    GValueAttribute same(1, 11);
    same.setSerialNumber(5);
    mine.setChangedFlag(1);
    same.mergeFrom(&mine);
    EXPECT_EQ(same.serialNumber(), 5u) << "equal in value: nothing happens";
    same.mergeFrom(nullptr);
}

TEST_F(GValueAttributeTest, RangeCorrections) {
    struct Case {
        std::int16_t min, max, step, value;
        std::int16_t wantMin, wantMax, wantStep, wantValue;
    } cases[] = {
        {10, 5, 0, 7, 10, 10, 1, 10},
        {0, 100, 5, -3, 0, 100, 5, 0},
        {0, 100, 5, 101, 0, 100, 5, 100},
        {-5, 5, -2, 0, -5, 5, -2, 0},
    };
    // The minimum is the fixed point of the correction: for 10, 5, 0, 7 the maximum rises to 10,
    // the zero step becomes 1 and the value 7 is lifted to 10. A negative step is kept.
    for (const Case& c : cases) {
        GRangeAttribute range(c.min, c.max, c.step, c.value, 1);
        EXPECT_EQ(range.minimum(), c.wantMin);
        EXPECT_EQ(range.maximum(), c.wantMax);
        EXPECT_EQ(range.step(), c.wantStep);
        EXPECT_EQ(range.value(), c.wantValue);
    }
    GRangeAttribute range(0, 100, 30, 50, 1);
    range.setValue(-3);
    EXPECT_EQ(range.value(), 0);
    EXPECT_TRUE(range.contains(100));
    EXPECT_FALSE(range.contains(101));
    EXPECT_EQ(range.stepUp(), 30);
    range.setValue(90);
    EXPECT_EQ(range.stepUp(), 100) << "clamped";
    range.setMaximum(-20);
    EXPECT_EQ(range.maximum(), 0) << "never below the minimum";
    EXPECT_EQ(range.value(), 0);

    // 32767 + 32767 is 65534, which a 16-bit sum cannot hold, so clamping after a narrow addition
    // would be too late.
    GRangeAttribute wide(-32768, 32767, 32767, 32767, 1);
    EXPECT_EQ(wide.stepUp(), 32767) << "no wrap-around";
}

TEST_F(GValueAttributeTest, StoredRangeFromOutsideIsCorrected) {
    // min 10, max 5, step 0, value 7 written as such.
    std::vector<std::uint8_t> bytes =
        hexBytes("88 88 00 00 FA 02 01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 01 00"
                 "01 00 00 00 0A 00 05 00 00 00 07 00");
    // Restoring must repeat the constructor's corrections, since stored fields need not come from
    // a valid range.
    std::unique_ptr<MPersistent> back = restoreFromFile(bytes);
    auto* range = dynamic_cast<GRangeAttribute*>(back.get());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->maximum(), 10);
    EXPECT_EQ(range->step(), 1);
    EXPECT_EQ(range->value(), 10);
}

TEST_F(GValueAttributeTest, TransformStoredFormAndComposition) {
    GTransformAttribute transform(90, GPoint{100, 50}, GScalePair{0.5f, 0.5f});
    transform.clearSerialNumbers();
    EXPECT_EQ(hexString(saveGutsOnFile(transform)),
              "01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 01 00 01 00 00 00 5A 00 64 00 32 "
              "00 00 00 00 3F 00 00 00 3F");
    EXPECT_EQ(transform.binaryStoreSize(), 36u);

    GTransformAttribute other(0, GPoint{30, -30}, GScalePair{2.0f, 2.0f});
    // The other origin is scaled by this transform and then added: 100 + 30 * 0.5 = 115 and 50 -
    // 30 * 0.5 = 35. The angle of 90 does not turn it.
    GTransformAttribute composed = transform.compose(other);
    EXPECT_EQ(composed.angle(), 90);
    EXPECT_EQ(composed.origin(), (GPoint{115, 35}));
    EXPECT_EQ(composed.scale(), (GScalePair{1.0f, 1.0f}));
    EXPECT_EQ(composed.objectId(), 0);
    EXPECT_EQ(composed.changedFlag(), 1);

    // 3 * 0.5 is 1.5 and -3 * 0.5 is -1.5; they become 1 and -1 before the addition, giving 101
    // and 49. Truncating the sum 48.5 instead would give 48.
    GTransformAttribute small(3, GPoint{3, -3}, GScalePair{});
    GTransformAttribute moved = transform.compose(small);
    EXPECT_EQ(moved.origin(), (GPoint{101, 49})) << "truncation toward zero";
    EXPECT_EQ(moved.angle(), 93);
}
