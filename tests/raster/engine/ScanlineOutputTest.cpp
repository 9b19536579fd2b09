/*
 * Checks how outputOnBitmap fills horizontal runs of a row with a realized brush or pen. Requests
 * go through the fixture's run(), which packs the row and the run into points, or call the routine
 * directly when a malformed request or a pen is needed. A test realizes its brush against the
 * bitmap it will draw on, picks ROP2 and background through copyPen(), draws, and compares raw
 * bytes of the bitmap. Neighbouring rows are checked in places too, so that a wrong row offset
 * shows up.
 */
#include "raster/engine/ScanlineOutput.h"

#include "platform/win16/gdi/LogicalObjects.h"
#include "tests/support/EngineTestBitmap.h"
#include "tests/support/LogicalBrush.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace rasterengine;
using namespace enginetest;

namespace {

// The style number passed for scan-line requests. A different style, 18 in the tests below, is
// answered with -1.
constexpr std::int16_t kScanLines = 4;

class ScanlineOutputTest : public PlatformTest {
protected:
    // One run on row 1 of the bitmap with the brush.
    std::int16_t run(const TestBitmap& bitmap, std::int16_t x1, std::int16_t x2,
                     const std::vector<std::uint8_t>& brush, const std::uint8_t* mode,
                     const GBox* clip = nullptr, std::int16_t row = 1) {
        // The first point carries the row in its y, and its x is 0 here. The second holds the
        // run's start and its exclusive end, so a request with one run has a count of 2.
        const GPoint points[] = {{0, row}, {x1, x2}};
        return outputOnBitmap(bitmap.data(), kScanLines, 2, points, nullptr, 0, brush.data(),
                              brush.size(), mode, clip);
    }
    // The defaults give a plain overwrite on an opaque white background. The background matters
    // for hatched brushes, whose gaps take that colour in opaque mode.
    std::array<std::uint8_t, 32> copyPen(std::uint16_t rop2 = kRop2CopyPen,
                                         std::int16_t backgroundMode = platform::kBkModeOpaque,
                                         std::uint32_t background = 0xFFFFFF) {
        std::array<std::uint8_t, 32> mode = drawMode(backgroundMode, background, 0);
        kitEncodeU16(mode.data() + platform::kDrawModeRop2, rop2);
        return mode;
    }
};

TEST_F(ScanlineOutputTest, RunsChangeExactlyTheirPixelsOfTheRow) {
    struct Case {
        std::int16_t x1, x2;
        const char* row;
    };
    // Runs are half-open and cut to the row. For {3, 13} pixels 3 to 12 turn black: the first byte
    // keeps its top three bits (E0) and the second its low three (07). {-5, 4} starts at pixel 0,
    // and {60, 200} ends at pixel 63. An empty or reversed run draws nothing, yet still answers 1.
    const Case cases[] = {
        {0, 64, "00 00 00 00 00 00 00 00"},   {-5, 4, "0F FF FF FF FF FF FF FF"},
        {9, 9, "FF FF FF FF FF FF FF FF"},    {3, 13, "E0 07 FF FF FF FF FF FF"},
        {60, 200, "FF FF FF FF FF FF FF F0"}, {20, 10, "FF FF FF FF FF FF FF FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " .. " << c.x2);
        TestBitmap bitmap(64, 4, 8, 1, 1, 0xFF);
        const std::vector<std::uint8_t> black =
            realize(bitmap.data(), logicalBrush(platform::kBrushSolid, 0));
        const auto mode = copyPen();
        EXPECT_EQ(run(bitmap, c.x1, c.x2, black, mode.data()), 1);
        // A row takes 8 bytes, so row 1 is bytes 8 to 15. The checks after it cover row 0 and rows
        // 2 and 3.
        EXPECT_EQ(bitmap.hex(8, 8), spaced(c.row));
        EXPECT_EQ(bitmap.hex(0, 8), spaced("FF FF FF FF FF FF FF FF")) << "other rows stay";
        EXPECT_EQ(bitmap.hex(16), spaced("FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"));
    }
}

// The requests share one white bitmap and a black brush, so a stray pixel from one of them is
// caught by the single check at the end. A row outside the bitmap answers 0, an unsupported style
// -1, and a valid request with nothing to draw 1.
TEST_F(ScanlineOutputTest, AnswersAndRequestsThatDrawNothing) {
    TestBitmap bitmap(64, 4, 8, 1, 1, 0xFF);
    const std::vector<std::uint8_t> black =
        realize(bitmap.data(), logicalBrush(platform::kBrushSolid, 0));
    const auto mode = copyPen();
    EXPECT_EQ(run(bitmap, 0, 64, black, mode.data(), nullptr, 4), 0) << "y = height";
    EXPECT_EQ(run(bitmap, 0, 64, black, mode.data(), nullptr, -1), 0);
    const GPoint points[] = {{0, 1}, {0, 64}, {0, 64}};
    EXPECT_EQ(outputOnBitmap(bitmap.data(), 18, 2, points, nullptr, 0, black.data(), black.size(),
                             mode.data(), nullptr),
              -1)
        << "polylines are the graphics interface's";
    EXPECT_EQ(outputOnBitmap(bitmap.data(), kScanLines, 2, points, nullptr, 0, nullptr, 0,
                             mode.data(), nullptr),
              1)
        << "neither brush nor pen";
    EXPECT_EQ(outputOnBitmap(bitmap.data(), kScanLines, 1, points, nullptr, 0, black.data(),
                             black.size(), mode.data(), nullptr),
              1)
        << "no run";
    EXPECT_EQ(outputOnBitmap(bitmap.data(), kScanLines, 2, nullptr, nullptr, 0, black.data(),
                             black.size(), mode.data(), nullptr),
              1);
    // 11 leaves the destination as it is, while 0, 17 and 0xFFFF lie outside the range 1 to 16.
    // These draw nothing either, and still answer 1.
    for (const std::uint16_t rop2 : {0, 11, 17, 0xFFFF}) {
        const auto other = copyPen(rop2);
        EXPECT_EQ(run(bitmap, 0, 64, black, other.data()), 1) << rop2;
    }
    EXPECT_TRUE(std::all_of(bitmap.bits.begin(), bitmap.bits.end(),
                            [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(ScanlineOutputTest, ThePenDrawsWithoutABrushAndTheClipBoundsOnlyLeftAndRight) {
    TestBitmap bitmap(64, 4, 8, 1, 1, 0xFF);
    const std::vector<std::uint8_t> pen =
        realize(bitmap.data(), logicalBrush(platform::kBrushSolid, 0));
    const auto mode = copyPen();
    // Row 1 lies above the clip's top of 50 but is drawn all the same, because just the left and
    // right edges count. Pixels 10 to 19 turn black: the second byte keeps pixels 8 and 9 (C0),
    // the third keeps 20 to 23 (0F).
    const GBox clip{10, 50, 20, 60};
    const GPoint points[] = {{0, 1}, {0, 64}};
    EXPECT_EQ(outputOnBitmap(bitmap.data(), kScanLines, 2, points, pen.data(), pen.size(), nullptr,
                             0, mode.data(), &clip),
              1);
    EXPECT_EQ(bitmap.hex(8, 8), spaced("FF C0 0F FF FF FF FF FF"));
}

TEST_F(ScanlineOutputTest, TheTwoOperandOperationsCombinePenAndDestination) {
    // Pen 0x0F... over destination 0x33..: every ROP2 by its truth table.
    TestBitmap bitmap(64, 2, 8, 1, 1, 0x33);
    const std::vector<std::uint8_t> gray =
        realize(bitmap.data(), logicalBrush(platform::kBrushSolid, 0x808080));
    const std::vector<std::uint8_t> black =
        realize(bitmap.data(), logicalBrush(platform::kBrushSolid, 0));
    const std::vector<std::uint8_t> white =
        realize(bitmap.data(), logicalBrush(platform::kBrushSolid, 0xFFFFFF));
    for (std::uint16_t rop2 = 1; rop2 <= 16; ++rop2) {
        SCOPED_TRACE(rop2);
        // Bits 0 and 1 of rop2 - 1 are the results for P = 0 and D = 0, 1; bits 2 and 3 for P = 1.
        const int table = rop2 - 1;
        for (const bool set : {false, true}) {
            std::fill(bitmap.bits.begin(), bitmap.bits.end(), 0x33);
            const auto mode = copyPen(rop2);
            EXPECT_EQ(run(bitmap, 0, 64, set ? white : black, mode.data()), 1);
            const int shift = set ? 2 : 0;
            const std::uint8_t whereClear = (table >> shift & 1) != 0 ? 0xFF : 0x00;
            const std::uint8_t whereSet = (table >> (shift + 1) & 1) != 0 ? 0xFF : 0x00;
            // The result for D = 0 is placed where 0x33 has clear bits, and the result for D = 1
            // where it has set bits. ~0x33 is an int, so it is masked back to a byte.
            EXPECT_EQ(bitmap.bits[8], (whereClear & ~0x33 & 0xFF) | (whereSet & 0x33)) << set;
        }
    }
    // XOR twice restores the row.
    std::fill(bitmap.bits.begin(), bitmap.bits.end(), 0x33);
    const auto exclusive = copyPen(7);
    // Gray is dithered on a 1-bit bitmap, and the run from 3 to 61 starts and ends inside a byte.
    // The row comes back only if both passes use the same pattern bits at the same pixels and the
    // same edge masks.
    run(bitmap, 3, 61, gray, exclusive.data());
    EXPECT_NE(bitmap.hex(8, 8), spaced("33 33 33 33 33 33 33 33"));
    run(bitmap, 3, 61, gray, exclusive.data());
    EXPECT_EQ(bitmap.hex(8, 8), spaced("33 33 33 33 33 33 33 33"));
}

// The steps draw over one another on the same row. In transparent mode black clears pixel 0 of a
// byte and the gaps keep the destination, so AA becomes 2A. In opaque mode the gaps turn white,
// giving 7F whatever was there before. The hollow brush must then leave 7F alone.
TEST_F(ScanlineOutputTest, HatchesAreTransparentInBackgroundModeOne) {
    TestBitmap bitmap(64, 2, 8, 1, 1, 0xAA);
    // A black vertical hatch: pixel 0 of every byte.
    const std::vector<std::uint8_t> hatch =
        realize(bitmap.data(), logicalBrush(platform::kBrushHatched, 0, 1));
    const auto transparent = copyPen(kRop2CopyPen, platform::kBkModeTransparent);
    EXPECT_EQ(run(bitmap, 0, 64, hatch, transparent.data()), 1);
    EXPECT_EQ(bitmap.hex(8, 8), spaced("2A 2A 2A 2A 2A 2A 2A 2A"));
    const auto opaque = copyPen(kRop2CopyPen, platform::kBkModeOpaque, 0xFFFFFF);
    EXPECT_EQ(run(bitmap, 0, 64, hatch, opaque.data()), 1);
    EXPECT_EQ(bitmap.hex(8, 8), spaced("7F 7F 7F 7F 7F 7F 7F 7F"));
    EXPECT_EQ(bitmap.hex(0, 8), spaced("AA AA AA AA AA AA AA AA"));
    // A hollow brush keeps everything.
    const std::vector<std::uint8_t> hollow =
        realize(bitmap.data(), logicalBrush(platform::kBrushHollow, 0));
    EXPECT_EQ(run(bitmap, 0, 64, hollow, opaque.data()), 1);
    EXPECT_EQ(bitmap.hex(8, 8), spaced("7F 7F 7F 7F 7F 7F 7F 7F"));
}

// Rows wider than the pattern's period are filled from a run laid out once and kept across
// calls; a brush re-coloured in place, or another brush, must not draw with the old run.
TEST_F(ScanlineOutputTest, WideRowsFollowTheBrushAsItIsNow) {
    TestBitmap bitmap(256, 2, 32, 1, 1, 0xAA);
    const std::vector<std::uint8_t> vertical =
        realize(bitmap.data(), logicalBrush(platform::kBrushHatched, 0, 1));
    const std::vector<std::uint8_t> diagonal =
        realize(bitmap.data(), logicalBrush(platform::kBrushHatched, 0, 2));
    const auto onWhite = copyPen(kRop2CopyPen, platform::kBkModeOpaque, 0xFFFFFF);
    const auto onBlack = copyPen(kRop2CopyPen, platform::kBkModeOpaque, 0);
    struct Step {
        const std::vector<std::uint8_t>& brush;
        const std::uint8_t* mode;
        std::uint8_t row1;
    };
    // The second step repeats the first and may reuse its run. The third keeps the brush but
    // changes the background to black, so hatch and gaps are both 0, and the fourth changes it
    // back. The last keeps the mode and changes the brush: in row 1 the diagonal covers pixel 1 of
    // each byte, hence BF.
    const Step steps[] = {
        {vertical, onWhite.data(), 0x7F}, {vertical, onWhite.data(), 0x7F},
        {vertical, onBlack.data(), 0x00}, {vertical, onWhite.data(), 0x7F},
        {diagonal, onWhite.data(), 0xBF},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(run(bitmap, 0, 256, step.brush, step.mode), 1);
        EXPECT_EQ(bitmap.hex(32, 32), hexString(std::vector<std::uint8_t>(32, step.row1)));
    }
}

TEST_F(ScanlineOutputTest, RunsOnByteFormatsFillWholePixels) {
    struct Case {
        std::uint8_t planes, bitsPixel;
        std::uint16_t widthBytes;
        const char* row;
    };
    // Pixels 1 and 2 are filled with red. In 8 bits red becomes gray 4C, 76 of 255. In 24 bits it
    // is stored as 00 00 FF, with red last. In three planes the red plane stays set, and the other
    // two lose pixels 1 and 2, turning FF into 9F.
    const Case cases[] = {
        {1, 8, 6, "FF 4C 4C FF FF FF"},
        {1, 24, 12, "FF FF FF 00 00 FF 00 00 FF FF FF FF"},
        {3, 1, 2, "FF FF 9F FF 9F FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.planes) << " x " << int(c.bitsPixel));
        TestBitmap bitmap(c.bitsPixel == 1 ? 16 : 4, 2, c.widthBytes, c.planes, c.bitsPixel, 0xFF);
        const std::vector<std::uint8_t> red =
            realize(bitmap.data(), logicalBrush(platform::kBrushSolid, 0x0000FF));
        const auto mode = copyPen();
        EXPECT_EQ(run(bitmap, 1, 3, red, mode.data(), nullptr, 1), 1);
        // The planes of a row lie one after another, so a row takes widthBytes times planes: 6
        // bytes for the three-plane case. Row 1 starts that far into the bits.
        const std::size_t stride = std::size_t{c.widthBytes} * c.planes;
        EXPECT_EQ(bitmap.hex(stride, stride), spaced(c.row));
    }
}

} // namespace
