/*
 * Checks reading and writing a single pixel through pixelOnBitmap, on colour, gray, 1-bit and
 * three-plane bitmaps. The last argument selects the direction: with a draw mode the call writes
 * the colour and answers 1, with null it answers the pixel's colour. The tests therefore write
 * through one call and then check the result through a second call or the raw bytes. The fixture's
 * mode() supplies the draw mode, whose ROP2 field is what the tests vary.
 */
#include "raster/engine/PixelOnBitmap.h"

#include "tests/support/EngineTestBitmap.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

using namespace rasterengine;
using namespace enginetest;

namespace {

class PixelOnBitmapTest : public PlatformTest {
protected:
    // Builds an opaque draw mode with a white background, then overwrites its ROP2 field as a
    // 16-bit value, so a test can choose the operation without touching the other fields.
    std::array<std::uint8_t, 32> mode(std::uint16_t rop2 = kRop2CopyPen) {
        std::array<std::uint8_t, 32> drawing = drawMode(platform::kBkModeOpaque, 0xFFFFFF, 0);
        kitEncodeU16(drawing.data() + platform::kDrawModeRop2, rop2);
        return drawing;
    }
};

TEST_F(PixelOnBitmapTest, ColoursReadBackAsWrittenInEveryFormat) {
    struct Case {
        std::uint8_t planes, bitsPixel;
        std::uint16_t widthBytes;
        std::uint32_t written, read;
    };
    const Case cases[] = {
        {1, 24, 12, 0x00123456, 0x00123456}, {1, 8, 4, 0x00404040, 0x00404040},
        {1, 1, 2, 0x00FFFFFF, 0x00FFFFFF},   {1, 1, 2, 0x00000000, 0x00000000},
        {3, 1, 2, 0x000000FF, 0x000000FF},   {3, 1, 2, 0x00FF00FF, 0x00FF00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.planes) << " x " << int(c.bitsPixel) << " " << std::hex << c.written);
        TestBitmap bitmap(4, 2, c.widthBytes, c.planes, c.bitsPixel, 0);
        const auto drawing = mode();
        // The bitmap starts at zero, so the neighbour at (0, 1) must still read 0 after this
        // write. That catches a write that spills over to the left.
        EXPECT_EQ(pixelOnBitmap(bitmap.data(), 1, 1, c.written, drawing.data()), 1u);
        EXPECT_EQ(pixelOnBitmap(bitmap.data(), 1, 1, 0, nullptr), c.read);
        EXPECT_EQ(pixelOnBitmap(bitmap.data(), 0, 1, 0, nullptr), 0u) << "the neighbour stays";
    }
}

TEST_F(PixelOnBitmapTest, StoredBytesPerFormat) {
    // 24 bits: blue, green, red.
    TestBitmap rgb(2, 1, 6, 1, 24, 0);
    const auto drawing = mode();
    pixelOnBitmap(rgb.data(), 1, 0, 0x00123456, drawing.data());
    EXPECT_EQ(rgb.hex(), spaced("00 00 00 12 34 56"));
    // Three planes of 1 bit: red is plane 0 alone.
    TestBitmap planar(16, 1, 2, 3, 1, 0);
    pixelOnBitmap(planar.data(), 0, 0, 0x0000FF, drawing.data());
    EXPECT_EQ(planar.hex(), spaced("80 00 00 00 00 00"));
}

TEST_F(PixelOnBitmapTest, OneBitWritesFollowTheMatrixNotTheRop2) {
    // 7F 7F has pixel 0 clear and pixel 4 set, which is just what the matrix gives for gray 128:
    // below 205 gives 0, above 46 gives 1. Both writes therefore leave the bytes as they are. Had
    // ROP2 7 (XOR) been applied, the 1 written at pixel 4 would have cleared it, giving 77.
    TestBitmap bitmap(16, 1, 2, 1, 1, 0x7F);
    const auto exclusive = mode(7);
    // Entry 0 is 205: gray 128 is below it.
    EXPECT_EQ(pixelOnBitmap(bitmap.data(), 0, 0, 0x00808080, exclusive.data()), 1u);
    // Entry 64 is 46.
    EXPECT_EQ(pixelOnBitmap(bitmap.data(), 4, 0, 0x00808080, exclusive.data()), 1u);
    EXPECT_EQ(bitmap.hex(), spaced("7F 7F"));
    bitmap.bits = {0xFF, 0xFF};
    pixelOnBitmap(bitmap.data(), 0, 0, 0x00808080, exclusive.data());
    pixelOnBitmap(bitmap.data(), 4, 0, 0x00808080, exclusive.data());
    EXPECT_EQ(bitmap.hex(), spaced("7F FF"));
    bitmap.bits = {0x00, 0x00};
    pixelOnBitmap(bitmap.data(), 4, 0, 0x00808080, exclusive.data());
    EXPECT_EQ(bitmap.hex(), spaced("08 00"));
}

TEST_F(PixelOnBitmapTest, ByteWritesGoThroughTheRop2) {
    struct Case {
        std::uint16_t rop2;
        const char* pixel;
    };
    // Destination 0F 0F 0F; colour 0x00112233 (stored 11 22 33).
    const Case cases[] = {{13, "11 22 33"}, {7, "1E 2D 3C"},  {11, "0F 0F 0F"},
                          {1, "00 00 00"},  {16, "FF FF FF"}, {99, "0F 0F 0F"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rop2);
        TestBitmap rgb(1, 1, 4, 1, 24, 0x0F);
        const auto drawing = mode(c.rop2);
        pixelOnBitmap(rgb.data(), 0, 0, 0x00112233, drawing.data());
        EXPECT_EQ(rgb.hex(0, 3), spaced(c.pixel));
    }
    TestBitmap gray(2, 1, 2, 1, 8, 0xF0);
    const auto exclusive = mode(7);
    // Gray of 0x00FFFFFF is 255.
    pixelOnBitmap(gray.data(), 1, 0, 0x00FFFFFF, exclusive.data());
    EXPECT_EQ(gray.hex(), spaced("F0 0F"));
}

TEST_F(PixelOnBitmapTest, OutsideTheBitmapNothingChanges) {
    TestBitmap bitmap(16, 2, 2, 1, 1, 0xFF);
    const auto drawing = mode();
    // x = 16 and y = 2 equal the width and height, the first values past the edge. Reads out there
    // answer 1 as well, so that answer alone doesn't tell a colour from a miss.
    for (const auto& [x, y] : {std::pair{16, 0}, {0, -1}, {-1, 0}, {0, 2}}) {
        EXPECT_EQ(pixelOnBitmap(bitmap.data(), std::int16_t(x), std::int16_t(y), 0, drawing.data()),
                  1u);
        EXPECT_EQ(pixelOnBitmap(bitmap.data(), std::int16_t(x), std::int16_t(y), 0, nullptr), 1u);
    }
    EXPECT_EQ(bitmap.hex(), spaced("FF FF FF FF"));
    EXPECT_EQ(pixelOnBitmap(nullptr, 0, 0, 0, nullptr), 1u);
}

} // namespace
