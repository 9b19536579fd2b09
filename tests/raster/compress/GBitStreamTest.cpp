/*
 * Checks bit-level writing and reading over standard streams. Bits are packed from the highest bit
 * of each byte down, and a partly filled byte stays pending until close or the destructor pads it
 * with zeros. The write tests therefore end the writer, or fill whole bytes, before they look at
 * the output. The remaining tests cover running out of input or room and using a stream in the
 * wrong direction.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/kit/KitFixedBufferStream.h"
#include "raster/compress/GBitStream.h"
#include "tests/support/HexBytes.h"

namespace {
std::vector<std::uint8_t> bytesOf(const std::ostringstream& stream) {
    const std::string text = stream.str();
    return {text.begin(), text.end()};
}
} // namespace

TEST(GBitStream, WritesHighestBitFirstAndPadsTheLastByteWithZeros) {
    std::ostringstream out;
    {
        GBitStream bits(out);
        EXPECT_TRUE(bits.writeBit(1));
        // The value is written in exactly nine bits, leading zeros included: 0x041 gives
        // 001000001.
        EXPECT_TRUE(bits.writeBits(0x041, 9));
        EXPECT_TRUE(bits.writeBits(0x5, 3));
        EXPECT_TRUE(bits.close());
    }
    // 1 001000001 101, then zero bits
    EXPECT_EQ(hexString(bytesOf(out)), "90 68");

    std::ostringstream none;
    GBitStream empty(none);
    EXPECT_TRUE(empty.close());
    EXPECT_EQ(none.str(), "");
}

TEST(GBitStream, TheDestructorCompletesAPendingByte) {
    std::ostringstream out;
    {
        GBitStream bits(out);
        bits.writeBits(0x3, 2);
    }
    EXPECT_EQ(hexString(bytesOf(out)), "C0");
}

TEST(GBitStream, ReadsBackWhatWasWrittenAndStopsAtTheEnd) {
    const auto stored = hexBytes("90 68");
    KitFixedBufferStream in(static_cast<const void*>(stored.data()), stored.size());
    GBitStream bits(static_cast<std::istream&>(in));
    unsigned bit = 9;
    std::uint32_t value = 0;
    EXPECT_TRUE(bits.readBit(bit));
    EXPECT_EQ(bit, 1u);
    EXPECT_TRUE(bits.readBits(value, 9));
    EXPECT_EQ(value, 0x041u);
    // The last six bits are 101 and the three padding zeros, 101000 or 0x28. A reader can't tell
    // padding from data.
    EXPECT_TRUE(bits.readBits(value, 6));
    EXPECT_EQ(value, 0x28u);
    // Past the end: ok is gone for good.
    EXPECT_FALSE(bits.readBit(bit));
    EXPECT_EQ(bit, 0u);
    EXPECT_FALSE(bits.readBits(value, 1));
    EXPECT_TRUE(bits.close());
}

TEST(GBitStream, AReadThatRunsOutPartWayFails) {
    const auto stored = hexBytes("FF");
    KitFixedBufferStream in(static_cast<const void*>(stored.data()), stored.size());
    GBitStream bits(static_cast<std::istream&>(in));
    std::uint32_t value = 0;
    // Eight bits are there and nine are asked for, so the whole read fails.
    EXPECT_FALSE(bits.readBits(value, 9));
}

TEST(GBitStream, AFullOutputEndsWritingWithFalse) {
    char room[1] = {0};
    KitFixedBufferStream out(room, sizeof room);
    GBitStream bits(static_cast<std::ostream&>(out));
    EXPECT_TRUE(bits.writeBits(0xAB, 8));
    EXPECT_FALSE(bits.writeBits(0xCD, 8));
    EXPECT_FALSE(bits.writeBit(1));
    EXPECT_FALSE(bits.close());
    EXPECT_EQ(static_cast<std::uint8_t>(room[0]), 0xAB);

    // A pending byte that cannot be put fails the close.
    char full[1] = {0};
    KitFixedBufferStream tight(full, sizeof full);
    GBitStream padded(static_cast<std::ostream&>(tight));
    // Eight bits fill the one-byte room and the ninth stays pending, so the write still succeeds
    // and the lack of room shows at close.
    EXPECT_TRUE(padded.writeBits(0x1FF, 9));
    EXPECT_FALSE(padded.close());
}

TEST(GBitStream, WithoutAStreamOfThatDirectionNothingHappens) {
    GBitStream unopened;
    unsigned bit = 0;
    EXPECT_FALSE(unopened.writeBit(1));
    EXPECT_FALSE(unopened.readBit(bit));
    EXPECT_TRUE(unopened.close());

    std::istringstream in("x");
    std::ostringstream out;
    GBitStream reading(in);
    EXPECT_FALSE(reading.writeBits(1, 1));
    GBitStream writing(out);
    std::uint32_t value = 0;
    EXPECT_FALSE(writing.readBits(value, 1));
    // Opening for the other direction starts afresh.
    EXPECT_TRUE(reading.openOutput(out));
    EXPECT_TRUE(reading.writeBits(0xFF, 8));
    EXPECT_FALSE(reading.readBit(bit));
    EXPECT_EQ(out.str(), "\xFF");
}
