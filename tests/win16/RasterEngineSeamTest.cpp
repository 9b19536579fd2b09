/*
 * Tests the functions the raster engine seam offers for memory bitmaps: which raster operations
 * need a source, how a colour is mapped, how an empty DIB of a bitmap's size is allocated, and how
 * a brush is realised and drawn. The bitmaps are bare header bytes made by bitmapHeader, and the
 * drawing test adds a row width and a far reference to its pixels.
 */
#include "win16/RasterEngineSeam.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/GlobalMemory.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// A memory-bitmap header of the given size and format.
std::vector<std::uint8_t> bitmapHeader(std::uint16_t width, std::uint16_t height,
                                       std::uint8_t planes, std::uint8_t bitsPerPixel) {
    // What is not set below stays zero, the row width and the address of the bits included, so a
    // test that draws has to fill those in itself.
    std::vector<std::uint8_t> header(32, 0);
    kitEncodeU16(header.data() + 2, width);
    kitEncodeU16(header.data() + 4, height);
    header[8] = planes;
    header[9] = bitsPerPixel;
    return header;
}

TEST(RasterEngineSeamTest, OnlyOperationsOfPatternAndDestinationIgnoreTheSource) {
    // An operation ignores the source when bits 0 and 1 of each hex digit equal bits 2 and 3,
    // which leaves the digits 0, 5, A and F. 240 is F0, pattern copy, and is listed; 204 is CC,
    // source copy, and is not.
    const std::set<int> sourceless = {0,   5,   10,  15,  80,  85,  90,  95,
                                      160, 165, 170, 175, 240, 245, 250, 255};
    for (int index = 0; index < 256; ++index) {
        EXPECT_EQ(ropUsesSource(static_cast<std::uint8_t>(index)), sourceless.count(index) == 0)
            << index;
    }
}

TEST(RasterEngineSeamTest, ColourInfoClearsTheTopByteForIndexedBitmaps) {
    struct Case {
        std::uint8_t planes, bitsPerPixel;
        bool place;
        std::uint32_t answer;
    };
    // The top byte survives only with 24 bits per pixel in all, as 3 x 8 or 1 x 24, and a place
    // for the physical colour. Without the place, 3 x 8 loses it too.
    const Case cases[] = {
        {1, 1, false, 0x00123456}, {1, 1, true, 0x00123456},  {1, 8, true, 0x00123456},
        {3, 8, true, 0x02123456},  {1, 24, true, 0x02123456}, {3, 8, false, 0x00123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.planes) << " x " << int(c.bitsPerPixel));
        const std::vector<std::uint8_t> header = bitmapHeader(8, 8, c.planes, c.bitsPerPixel);
        std::uint32_t physical = 0xDEADBEEF;
        EXPECT_EQ(colorInfoOnBitmap(header.data(), 0x02123456, c.place ? &physical : nullptr),
                  c.answer);
        EXPECT_EQ(physical, c.place ? c.answer : 0xDEADBEEF);
    }
}

class DibCopyTest : public PlatformTest {};

TEST_F(DibCopyTest, CopiesABitmapsSizeIntoAOneBitDib) {
    const std::vector<std::uint8_t> header = bitmapHeader(33, 3, 1, 1);
    std::uint8_t* bits = nullptr;
    std::uint8_t* block = copyBitmapToDib(header.data(), bits);
    ASSERT_NE(block, nullptr);
    // The header takes 40 bytes and the two colours 8, and the pixels begin 4 bytes after them.
    EXPECT_EQ(bits, block + 52);
    // Rows of 8 bytes: 3 x 8 + 76 bytes.
    EXPECT_GE(platform::GlobalSize(platform::GlobalHandle(block)), 100u);
    EXPECT_EQ(std::vector<std::uint8_t>(block, block + 48),
              hexBytes("28000000 21000000 03000000 0100 0100 00000000 00000000 00000000"
                       " 00000000 02000000 02000000 | 00000000 FFFFFF00"));
    // Only the size is taken over, not the picture: the pixels start as zeroes.
    EXPECT_TRUE(std::all_of(bits, bits + 24, [](std::uint8_t b) { return b == 0; }));
    freeDibCopy(block);
    EXPECT_EQ(platform::GlobalHandle(block), 0);
}

TEST_F(DibCopyTest, NoCopyWithoutMemory) {
    std::uint8_t marker = 0;
    // Points at a real byte first, so the null expected below shows that a failed call clears the
    // caller's pointer.
    std::uint8_t* bits = &marker;
    EXPECT_EQ(copyBitmapToDib(nullptr, bits), nullptr);
    EXPECT_EQ(bits, nullptr);
    // 65535 rows of 8192 bytes are more than the heap hands out.
    const std::vector<std::uint8_t> huge = bitmapHeader(65535, 65535, 1, 1);
    bits = &marker;
    EXPECT_EQ(copyBitmapToDib(huge.data(), bits), nullptr);
    EXPECT_EQ(bits, nullptr);
}

class SeamBitBltTest : public PlatformTest {};

TEST_F(SeamBitBltTest, BitBltDrawsWithTheBrushRealisedForTheBitmap) {
    std::vector<std::uint8_t> header = bitmapHeader(32, 2, 1, 1);
    // 32 pixels of one bit make rows of 4 bytes, so the 8 bytes hold two rows.
    kitEncodeU16(header.data() + pdevice::kWidthBytesOffset, 4);
    std::vector<std::uint8_t> bits(8, 0xAA);
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    // The header has room for a 32-bit far reference, not for a native pointer. The table is
    // global, so the entry is removed at the end, before the bytes it refers to are gone.
    const FARREF reference = table.add(bits.data(), pdevice::kBitmapBitsReferenceKind, 8);
    kitEncodeU32(header.data() + pdevice::kBitsOffset, reference);
    // A vertical hatch, black on white.
    const std::uint8_t logical[8] = {2, 0, 0, 0, 0, 0, 1, 0};
    // Without an output buffer the call answers the size the brush needs; the second call then
    // fills a buffer of that size.
    std::vector<std::uint8_t> brush(
        realizeObjectOnBitmap(header.data(), 0, 0, 0, 2, logical, nullptr, nullptr));
    ASSERT_EQ(realizeObjectOnBitmap(header.data(), 0, 0, 0, 2, logical, brush.data(), nullptr), 1u);
    // Pattern copy takes no source, hence the null. It covers row 1 only, so row 0 keeps AA, and
    // each byte of row 1 becomes 7F: one black pixel, then seven white.
    EXPECT_EQ(bitBltOnBitmap(header.data(), 0, 1, nullptr, 0, 0, 32, 1, 0xF00021, brush.data(),
                             nullptr, 1),
              1);
    EXPECT_EQ(hexString(bits), hexString(hexBytes("AA AA AA AA 7F 7F 7F 7F")));
    table.remove(reference);
}

} // namespace
