// The capability bit set: bit numbering, the stored form, a count of 0 and a cut vector.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/GCapabilities.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PersistentRoundTrip.h"

namespace {
class GCapabilitiesTest : public FoundationRegistryTest {};

// The second number, 0x70, is the object id that the tests pass to the constructor; the third is
// the cleared serial number.
const char* const kRoot = "01 00 00 00 70 00 00 00 00 00 00 00 ";
} // namespace

TEST_F(GCapabilitiesTest, TenBitsWithBitsZeroAndNine) {
    // Bits are numbered from the lowest bit of the first byte: bit 0 gives 01, and bit 9 is bit 1
    // of the second byte, giving 02. Ten bits need two bytes, after a 16-bit count.
    GCapabilities capabilities(0x70, 10, {0, 9});
    capabilities.clearSerialNumbers();
    EXPECT_EQ(hexString(saveGutsOnFile(capabilities)),
              std::string(kRoot) + "01 00 00 00 0A 00 01 02");
    EXPECT_TRUE(capabilities.isSet(9));
    EXPECT_TRUE(capabilities.isSet(0));
    EXPECT_FALSE(capabilities.isSet(1));
    EXPECT_FALSE(capabilities.isSet(10));
    EXPECT_EQ(capabilities.binaryStoreSize(), 20u);
    EXPECT_EQ(GCapabilities(0x70).binaryStoreSize(), 18u);
}

TEST_F(GCapabilitiesTest, BitsBeyondTheCountReadAsClear) {
    // Both bytes are full, so bits 10 to 15 are set in the input; only the count of 10 makes them
    // read as clear.
    KitBinaryFile file(hexBytes(std::string(kRoot) + "01 00 00 00 0A 00 FF FF"));
    GCapabilities capabilities;
    ASSERT_TRUE(capabilities.restoreGuts(file));
    EXPECT_TRUE(capabilities.isSet(9));
    EXPECT_FALSE(capabilities.isSet(10));
    EXPECT_FALSE(capabilities.isSet(15));
}

TEST_F(GCapabilitiesTest, ACountOfZeroKeepsTheBitsAndACutVectorFails) {
    GCapabilities capabilities(0x70, 16, {3});
    KitBinaryFile zero(hexBytes(std::string(kRoot) + "01 00 00 00 00 00"));
    EXPECT_TRUE(capabilities.restoreGuts(zero));
    EXPECT_EQ(capabilities.bitCount(), 16);
    EXPECT_TRUE(capabilities.isSet(3));

    // A count of 65535 needs 8192 bytes and two are there. The failed read must leave the earlier
    // 16 bits as they were.
    KitBinaryFile cut(hexBytes(std::string(kRoot) + "01 00 00 00 FF FF 01 02"));
    EXPECT_FALSE(capabilities.restoreGuts(cut));
    EXPECT_TRUE(cut.failed());
    EXPECT_EQ(capabilities.bitCount(), 16);
    EXPECT_TRUE(capabilities.isSet(3));
}

TEST_F(GCapabilitiesTest, EqualityNeedsTheSameBits) {
    // The last set has the same bits as the first but a count of 11, which is enough to make them
    // unequal.
    GCapabilities a(1, 10, {0, 9}), b(1, 10, {0, 9}), c(1, 10, {0}), d(1, 11, {0, 9});
    EXPECT_TRUE(a.isEqualTo(b));
    EXPECT_FALSE(a.isEqualTo(c));
    EXPECT_FALSE(a.isEqualTo(d));
    GCapabilities copy(a);
    EXPECT_EQ(copy.serialNumber(), a.serialNumber());
    EXPECT_TRUE(copy.isEqualTo(a));
}
