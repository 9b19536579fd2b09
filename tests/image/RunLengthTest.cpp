// Run-length bitmaps are decoded once, when the body is made.
#include <gtest/gtest.h>

#include <vector>

#include "image/GBitmap.h"
#include "image/RunLengthDecoder.h"
#include "tests/support/HexBytes.h"

namespace {

// A body made from run-length data (borrowed), with the given kind, size and alignment.
GBitmap decoded(std::uint16_t compression, std::vector<std::uint8_t>& data, std::int16_t width,
                std::int16_t height, std::uint8_t alignment) {
    return GBitmap(0, data.data(), static_cast<std::uint32_t>(data.size()), alignment,
                   GBox{0, 0, width, height}, compression == 1 ? 4 : 8, 1, 0, compression, nullptr,
                   0, 0, 0, 0, 0, 0, 0, 0, 0);
}

std::string bitsOf(const GBitmap& bitmap) {
    return hexString({bitmap.bits(), bitmap.bits() + bitmap.byteSize()});
}

TEST(RunLength, FourBitRunsAndAbsoluteRuns) {
    std::vector<std::uint8_t> data = hexBytes("03 12 00 03 34 50 00 01");
    GBitmap bitmap = decoded(1, data, 6, 1, 4);
    EXPECT_EQ(bitsOf(bitmap), "12 13 45 00 00 00 00 00");
    EXPECT_EQ(bitmap.byteSize(), 8u);
    EXPECT_EQ(bitmap.compression(), 0);
    EXPECT_EQ(bitmap.imp()->ownsBits(), 1);
    EXPECT_NE(bitmap.bits(), data.data());
}

TEST(RunLength, EightBitEndOfLineAndEvenAlignment) {
    std::vector<std::uint8_t> data = hexBytes("03 05 00 00 00 03 01 02 03 00 00 01");
    GBitmap bitmap = decoded(2, data, 4, 2, 4);
    EXPECT_EQ(bitsOf(bitmap), "05 05 05 00 01 02 03 00 00 00 00 00");
}

TEST(RunLength, DeltaMovesDownThenRight) {
    // Row 0: 7 at x 0; delta (2, 1) to x 3 of row 1; 9 there; end of line; 4 at row 2.
    std::vector<std::uint8_t> data = hexBytes("01 07 00 02 02 01 01 09 00 00 01 04 00 01");
    GBitmap bitmap = decoded(2, data, 4, 3, 1);
    EXPECT_EQ(bitsOf(bitmap), "07 00 00 00 00 00 00 09 04 00 00 00 00 00 00 00");
}

TEST(RunLength, OddWidthRowsStartAtPaddedOffsets) {
    // 5 pixels per row, rows padded to 4 bytes: the run wraps into the next padded row.
    std::vector<std::uint8_t> data = hexBytes("07 AB 00 01");
    GBitmap bitmap = decoded(1, data, 5, 2, 4);
    EXPECT_EQ(bitsOf(bitmap), "AB AB A0 00 BA 00 00 00 00 00 00 00");
}

TEST(RunLength, DataWithoutEndDecodesToItsLastByte) {
    std::vector<std::uint8_t> data = hexBytes("02 11 00 00 01 22");
    GBitmap bitmap = decoded(2, data, 2, 3, 1);
    EXPECT_EQ(bitsOf(bitmap), "11 11 22 00 00 00 00 00");
}

// Malformed data: pixels that would fall outside the rows are dropped, reads stop at the end
// of the input, and what the data does not draw stays 0 (checked under the sanitizers too).
TEST(RunLength, MalformedDataStaysInsideItsRows) {
    const struct {
        const char* what;
        std::uint16_t compression;
        const char* data;
        const char* bits;
    } cases[] = {
        {"delta past the bottom", 2, "00 02 00 FF 05 07", "00 00 00 00 00 00"},
        {"delta past the right edge", 2, "00 02 03 00 01 06", "00 00 00 06 00 00"},
        {"run on the last row", 2, "00 02 00 01 FF 03", "00 00 03 03 00 00"},
        {"4-bit run on the last row", 1, "00 02 00 01 FF 9A", "00 9A 00"},
        {"absolute run cut by the end", 2, "01 04 00 05 01 02", "04 00 00 00 00 00"},
        {"4-bit absolute run cut by the end", 1, "00 05 12", "00 00 00"},
        {"delta cut by the end", 2, "01 04 00 02 01", "04 00 00 00 00 00"},
        {"odd final byte", 2, "01 04 07", "04 00 00 00 00 00"},
        {"no data", 2, "", "00 00 00 00 00 00"},
        {"end of line at column 0", 2, "00 00 01 03", "03 00 00 00 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> data = hexBytes(c.data);
        GBitmap bitmap = decoded(c.compression, data, 2, 2, 1);
        EXPECT_EQ(bitsOf(bitmap), c.bits);
    }
}

TEST(RunLength, OtherCompressionCodesAreKept) {
    std::vector<std::uint8_t> data = hexBytes("01 02 03 04");
    GBitmap bitmap(0, data.data(), 4, 1, GBox{0, 0, 4, 1}, 8, 1, 0, 3, nullptr, 0, 0, 0, 0, 0, 0, 0,
                   0, 0);
    EXPECT_EQ(bitmap.compression(), 3);
    EXPECT_TRUE(bitmap.isCompressed());
    EXPECT_EQ(bitmap.bits(), data.data());
    EXPECT_EQ(bitmap.dataSize(), 8u);
}

TEST(RunLength, RowsTooNarrowForTheKindDecodeNothing) {
    // 8-bit data in a 1-bit body: the rows have no room for a byte per pixel.
    std::vector<std::uint8_t> out(4, 0);
    const std::vector<std::uint8_t> data = hexBytes("10 FF");
    decodeRunLength(false, data.data(), 2, 16, 1, 2, out.data());
    EXPECT_EQ(hexString(out), "00 00 00 00");
}

} // namespace
