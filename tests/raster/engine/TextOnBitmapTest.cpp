/*
 * Checks extTextOutOnBitmap and the helpers beneath it. The engine asks an installed text routine
 * for the extent and the glyphs, so the tests install a routine with known output: a cell font,
 * one that just measures, or one that records where it was asked to draw. Text then goes onto a
 * small 1-bit bitmap, which is compared pixel by pixel with a shape computed in the test. The
 * bitmap starts in the colour that makes a stray or missing write visible. The last two tests
 * cover the glyph bitmap's layout and the stretching of 1-bit rows without drawing text.
 */
#include "raster/engine/TextOnBitmap.h"

#include "host/CellTextDouble.h"
#include "platform/win16/FontInfo.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/PixelOnBitmap.h"
#include "raster/engine/WorkBitmap.h"
#include "tests/support/EngineTestBitmap.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace rasterengine;
using namespace enginetest;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

class TextOnBitmapTest : public PlatformTest {
protected:
    // Tests that need another text routine install their own interface in their body, after this
    // has run. Many of them also overwrite the ascent and height in the font header, which the
    // underline and strike-out rows depend on.
    void SetUp() override {
        PlatformTest::SetUp();
        platform::GraphicsInterface routines;
        routines.dmExtTextOut = celltext::extTextOut;
        routines.dmColorInfo = celltext::colorInfo;
        platform::setGraphicsInterface(routines);
        kitEncodeU16(font.data() + platform::FontInfo::kAscent, 12);
        kitEncodeU16(font.data() + platform::FontInfo::kPixHeight, 16);
    }
    // Draws with a white background and black text, without an opaque rectangle or options. The
    // same scale is used in both directions. The bitmap comes in by const reference, but the call
    // draws into it, hence the cast.
    std::uint32_t text(const TestBitmap& bitmap, std::int16_t x, std::int16_t y, const char* string,
                       std::int16_t count, std::int16_t backgroundMode, float scale = 1.0f,
                       const std::uint8_t* transform = nullptr, const GBox* clip = nullptr) {
        const auto mode = drawMode(backgroundMode, kWhite, 0);
        return extTextOutOnBitmap(const_cast<std::uint8_t*>(bitmap.data()), x, y, clip, string,
                                  count, font.data(), mode.data(), transform, nullptr, nullptr, 0,
                                  scale, scale);
    }
    // Reads the pixel back through pixelOnBitmap, with a null draw mode. A position outside the
    // bitmap reads as 1 and so doesn't count as black.
    static bool black(const TestBitmap& bitmap, int x, int y) {
        return pixelOnBitmap(bitmap.data(), std::int16_t(x), std::int16_t(y), 0, nullptr) == 0;
    }

    std::array<std::uint8_t, platform::FontInfo::kHeaderSize> font{};
};

TEST_F(TextOnBitmapTest, ANegativeCountAnswersTheExtentAndDrawsNothing) {
    TestBitmap bitmap(64, 32, 8, 1, 1, 0xFF);
    // Five cells of 8 pixels make a width of 40 in the low word, and the height of 16 goes in the
    // high word. Drawing calls answer 0 instead.
    EXPECT_EQ(text(bitmap, 0, 0, "abcde", -5, platform::kBkModeOpaque), 40u | 16u << 16);
    EXPECT_TRUE(std::all_of(bitmap.bits.begin(), bitmap.bits.end(),
                            [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(TextOnBitmapTest, TransparentTextChangesOnlyGlyphPixels) {
    TestBitmap bitmap(64, 32, 8, 1, 1, 0xFF);
    EXPECT_EQ(text(bitmap, 4, 3, "ab", 2, platform::kBkModeTransparent), 0u);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Two cells of 8 by 16 placed at (4, 3) cover columns 4 to 19 and rows 3 to 18. The
            // modulo maps both cells to the same glyph pattern.
            const bool glyph =
                x >= 4 && x < 20 && y >= 3 && y < 19 && celltext::cellPixel((x - 4) % 8, y - 3);
            ASSERT_EQ(black(bitmap, x, y), glyph) << x << ", " << y;
        }
    }
}

TEST_F(TextOnBitmapTest, OpaqueTextFillsTheTextBoxWithTheBackgroundFirst) {
    // Starting black shows the background fill: inside the text box black may remain only where
    // there is a glyph pixel, while outside it the black must survive.
    TestBitmap bitmap(64, 32, 8, 1, 1, 0x00);
    EXPECT_EQ(text(bitmap, 4, 3, "ab", 2, platform::kBkModeOpaque), 0u);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inBox = x >= 4 && x < 20 && y >= 3 && y < 19;
            const bool glyph = inBox && celltext::cellPixel((x - 4) % 8, y - 3);
            ASSERT_EQ(black(bitmap, x, y), !inBox || glyph) << x << ", " << y;
        }
    }
}

TEST_F(TextOnBitmapTest, ClippedTextStartsInsideTheGlyphs) {
    TestBitmap bitmap(64, 32, 8, 1, 1, 0x00);
    // The clip cuts two columns and two rows off the first cell. Pixel (6, 5) must therefore show
    // glyph column 2, row 2, not the glyph's first pixel: clipping must not shift the text.
    const GBox clip{6, 5, 64, 32};
    text(bitmap, 4, 3, "ab", 2, platform::kBkModeOpaque, 1.0f, nullptr, &clip);
    EXPECT_TRUE(black(bitmap, 5, 10)) << "left of the clip";
    EXPECT_TRUE(black(bitmap, 6, 10)) << "glyph column 2";
    EXPECT_FALSE(black(bitmap, 11, 10)) << "glyph column 7";
    EXPECT_TRUE(black(bitmap, 6, 5)) << "glyph row 2";
    EXPECT_FALSE(black(bitmap, 6, 18)) << "glyph row 15";
    EXPECT_TRUE(black(bitmap, 6, 4)) << "above the clip";
}

TEST_F(TextOnBitmapTest, TheOpaqueRectangleIsFilledWithOptionTwoAndClipsWithOptionFour) {
    // The rectangle ends at column 10, inside the first cell, which spans columns 4 to 11. As an
    // opaque rectangle it is filled white up to column 9, even though the background mode is
    // transparent. As a clip it cuts the first cell after column 5 and drops the second cell.
    const GBox opaque{0, 0, 10, 32};
    const auto mode = drawMode(platform::kBkModeTransparent, kWhite, 0);
    const auto draw = [&](const TestBitmap& bitmap, std::uint16_t options) {
        return extTextOutOnBitmap(const_cast<std::uint8_t*>(bitmap.data()), 4, 3, nullptr, "ab", 2,
                                  font.data(), mode.data(), nullptr, nullptr, &opaque, options,
                                  1.0f, 1.0f);
    };
    TestBitmap filled(64, 32, 8, 1, 1, 0x00);
    EXPECT_EQ(draw(filled, kTextOpaque), 0u);
    EXPECT_FALSE(black(filled, 0, 0));
    EXPECT_FALSE(black(filled, 9, 31));
    EXPECT_TRUE(black(filled, 10, 0));
    EXPECT_TRUE(black(filled, 5, 5)) << "a glyph pixel";

    TestBitmap clipped(64, 32, 8, 1, 1, 0xFF);
    EXPECT_EQ(draw(clipped, kTextClipped), 0u);
    EXPECT_TRUE(black(clipped, 9, 5)) << "cell column 5";
    EXPECT_FALSE(black(clipped, 10, 5)) << "cell column 6, clipped";
    // Column 13 is column 1 of the second cell, the same glyph pixel that is black at (5, 5) in
    // the filled bitmap. It is white here because of the clip.
    EXPECT_FALSE(black(clipped, 13, 5)) << "the second cell, clipped";
}

TEST_F(TextOnBitmapTest, ScalesOfTwoMakeTheTextBoxTwiceTheExtent) {
    TestBitmap bitmap(64, 32, 8, 1, 1, 0x00);
    EXPECT_EQ(text(bitmap, 0, 0, "ab", 2, platform::kBkModeOpaque, 2.0f), 0u);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The 16 by 16 extent becomes 32 by 32, and each glyph pixel a block of 2 by 2.
            // Halving x before the modulo finds the source column: x = 18 gives 9, column 1 of the
            // second cell.
            const bool glyph = x < 32 && celltext::cellPixel(x / 2 % 8, y / 2);
            ASSERT_EQ(black(bitmap, x, y), x >= 32 || glyph) << x << ", " << y;
        }
    }
}

TEST_F(TextOnBitmapTest, ScalesThatCannotBeDrawnDrawNothing) {
    TestBitmap bitmap(64, 32, 8, 1, 1, 0xFF);
    // Zero, negative and non-finite factors give no usable size, and 5000 would make the 16 pixel
    // wide text 80000 pixels wide. They are answered with 0, as a successful drawing is, so the
    // unchanged bitmap is what shows that nothing was drawn.
    for (const float scale : {0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 5000.0f}) {
        EXPECT_EQ(text(bitmap, 0, 0, "ab", 2, platform::kBkModeTransparent, scale), 0u) << scale;
    }
    EXPECT_TRUE(std::all_of(bitmap.bits.begin(), bitmap.bits.end(),
                            [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(text(bitmap, 0, 0, nullptr, 2, platform::kBkModeOpaque), 0u);
}

TEST_F(TextOnBitmapTest, UnderlineAndStrikeOutAreBlackRowsOfTheGlyphBitmap) {
    // The text routine measures but draws nothing.
    platform::GraphicsInterface measuring;
    // The count may be negative when the engine just measures, so its absolute value is used.
    // Since no glyphs are drawn, black pixels on the white bitmap can only come from the lines.
    measuring.dmExtTextOut = [](BYTE*, INT16, INT16, const void*, const char*, INT16 count,
                                const BYTE*, const BYTE*, const BYTE*, const INT16*, const void*,
                                UINT16) -> DWORD { return DWORD(std::abs(count) * 8) | 16u << 16; };
    platform::setGraphicsInterface(measuring);
    kitEncodeU16(font.data() + platform::FontInfo::kAscent, 8);
    kitEncodeU16(font.data() + platform::FontInfo::kPixHeight, 30);
    struct Case {
        std::uint8_t underline, strikeOut;
        std::vector<int> rows;
    };
    // Underline from row 8 + 3, 2 rows; strike-out from row 8 * 2 / 3.
    const Case cases[] = {{1, 0, {11, 12}}, {0, 1, {5, 6}}, {0, 0, {}}};
    for (const Case& c : cases) {
        TestBitmap bitmap(64, 32, 8, 1, 1, 0xFF);
        std::array<std::uint8_t, 19> transform{};
        // Bytes 11 and 12 of the transform switch on the underline and the strike-out.
        transform[11] = c.underline;
        transform[12] = c.strikeOut;
        text(bitmap, 0, 0, "ab", 2, platform::kBkModeTransparent, 1.0f, transform.data());
        for (int y = 0; y < 32; ++y) {
            const bool line = std::find(c.rows.begin(), c.rows.end(), y) != c.rows.end();
            for (int x = 0; x < 64; ++x) {
                // The lines span the measured width of the text, two cells of 8 pixels, and not
                // the whole bitmap row.
                ASSERT_EQ(black(bitmap, x, y), line && x < 16) << x << ", " << y;
            }
        }
    }
    // Rows past the glyph bitmap are cut.
    kitEncodeU16(font.data() + platform::FontInfo::kAscent, 0xFFFF);
    TestBitmap bitmap(64, 32, 8, 1, 1, 0xFF);
    std::array<std::uint8_t, 19> transform{};
    transform[11] = 1;
    transform[12] = 1;
    text(bitmap, 0, 0, "ab", 2, platform::kBkModeTransparent, 1.0f, transform.data());
    EXPECT_TRUE(std::all_of(bitmap.bits.begin(), bitmap.bits.end(),
                            [](std::uint8_t b) { return b == 0xFF; }));
}

// A text routine that measures 16 x 8 and, drawing, notes where it was asked to put the run's
// reference point in the glyph bitmap.
struct DrawnAt {
    static inline INT16 x = -1;
    static inline INT16 y = -1;
    static DWORD routine(BYTE*, INT16 atX, INT16 atY, const void*, const char*, INT16 count,
                         const BYTE*, const BYTE*, const BYTE*, const INT16*, const void*, UINT16) {
        // A negative count is a request to measure. Skipping it keeps such a call from overwriting
        // the position noted while drawing.
        if (count > 0) {
            x = atX;
            y = atY;
        }
        return 16u | 8u << 16;
    }
};

// Makes a transform that is zero apart from its escapement in tenths of a degree. A negative angle
// is stored in two's complement: -900 becomes 0xFC7C.
std::array<std::uint8_t, platform::kTextXformSize> turnedBy(std::int16_t tenths) {
    std::array<std::uint8_t, platform::kTextXformSize> transform{};
    kitEncodeU16(transform.data() + platform::kTextXformEscapement,
                 static_cast<std::uint16_t>(tenths));
    return transform;
}

TEST_F(TextOnBitmapTest, ATurnedRunsBoxLiesAboutItsReferencePoint) {
    platform::GraphicsInterface routines;
    routines.dmExtTextOut = DrawnAt::routine;
    routines.dmColorInfo = celltext::colorInfo;
    platform::setGraphicsInterface(routines);
    struct Case {
        std::int16_t tenths;
        GBox box;   // about the reference point (32, 32)
        INT16 x, y; // the reference point in the glyph bitmap
    };
    // The 16 x 8 extent turned counter-clockwise (y down), in whole pixels around it.
    const Case cases[] = {
        {0, {32, 32, 48, 40}, 0, 0},    {3600, {32, 32, 48, 40}, 0, 0},
        {900, {32, 16, 40, 32}, 0, 16}, {1800, {16, 24, 32, 32}, 16, 8},
        {2700, {24, 32, 32, 48}, 8, 0}, {-900, {24, 32, 32, 48}, 8, 0},
        {450, {32, 20, 49, 38}, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenths);
        TestBitmap bitmap(64, 64, 8, 1, 1, 0x00);
        const auto transform = turnedBy(c.tenths);
        // The reset to -1 makes a case fail if the routine isn't asked to draw, since none of the
        // expected positions is negative.
        DrawnAt::x = DrawnAt::y = -1;
        EXPECT_EQ(text(bitmap, 32, 32, "ab", 2, platform::kBkModeOpaque, 1.0f, transform.data()),
                  0u);
        EXPECT_EQ(DrawnAt::x, c.x);
        EXPECT_EQ(DrawnAt::y, c.y);
        // The opaque background fills the run's cells, and only them: at a right angle the
        // box; else the pixels whose centres lie in the turned 16 x 8 cells (those within half
        // a pixel of their edges may go either way), which leaves the box's corners.
        const double radians = c.tenths * std::acos(-1.0) / 1800.0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool inBox =
                    x >= c.box.left && x < c.box.right && y >= c.box.top && y < c.box.bottom;
                if (c.tenths % 900 == 0) {
                    ASSERT_EQ(black(bitmap, x, y), !inBox) << x << ", " << y;
                    continue;
                }
                const double dx = x + 0.5 - 32;
                const double dy = y + 0.5 - 32;
                // Turns the pixel centre back into the run's own axes, along the baseline and down
                // from the reference point. At 450, pixel (40, 28) has dx 8.5 and dy -3.5, which
                // gives about 8.49 along and 3.54 down.
                const double along = dx * std::cos(radians) - dy * std::sin(radians);
                const double down = dx * std::sin(radians) + dy * std::cos(radians);
                // The signed distance to the nearest edge of the 16 by 8 cells, negative outside.
                // For that pixel it is about 3.54, so it must be white. The box corner (32, 20)
                // comes out at about -7.78 and must stay black.
                const double inside = std::min({along, 16 - along, down, 8 - down});
                if (std::abs(inside) > 0.5) {
                    ASSERT_EQ(black(bitmap, x, y), inside < 0) << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(TextOnBitmapTest, ATurnedRunsUnderlineTurnsWithIt) {
    platform::GraphicsInterface routines;
    routines.dmExtTextOut = DrawnAt::routine;
    platform::setGraphicsInterface(routines);
    kitEncodeU16(font.data() + platform::FontInfo::kAscent, 5);
    kitEncodeU16(font.data() + platform::FontInfo::kPixHeight, 8);
    // Upright, row 5 + 2 of the run's 16 columns: turned, a bar of 16 by 1 about (32, 32).
    struct Case {
        std::int16_t tenths;
        GBox bar;
    };
    // The underline is row 7 of the 8 high run. A quarter turn sends "down" to the right and
    // "along" upwards, so the bar lands in column 32 + 7 = 39, rows 16 to 31. After a half turn it
    // is row 24, which is 32 - 8.
    const Case cases[] = {{0, {32, 39, 48, 40}},
                          {900, {39, 16, 40, 32}},
                          {1800, {16, 24, 32, 25}},
                          {2700, {24, 32, 25, 48}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenths);
        auto transform = turnedBy(c.tenths);
        transform[11] = 1;
        TestBitmap bitmap(64, 64, 8, 1, 1, 0xFF);
        text(bitmap, 32, 32, "ab", 2, platform::kBkModeTransparent, 1.0f, transform.data());
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool bar =
                    x >= c.bar.left && x < c.bar.right && y >= c.bar.top && y < c.bar.bottom;
                ASSERT_EQ(black(bitmap, x, y), bar) << x << ", " << y;
            }
        }
    }
    // At an eighth of a turn the bar runs up to the right: 16 long and 1 thick, it takes one
    // or two pixels in each of about 12 rows.
    auto transform = turnedBy(450);
    transform[11] = 1;
    TestBitmap bitmap(64, 64, 8, 1, 1, 0xFF);
    text(bitmap, 32, 32, "ab", 2, platform::kBkModeTransparent, 1.0f, transform.data());
    // This counter hides the fixture's black(), so the calls below need the qualified name.
    int black = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            black += TextOnBitmapTest::black(bitmap, x, y) ? 1 : 0;
        }
    }
    // The bar covers an area of 16 pixels, and two pixels in each of 12 rows would make 24. The
    // range leaves room for rounding at the slanted edges but catches gaps and a doubled line.
    EXPECT_GE(black, 16);
    EXPECT_LE(black, 24);
    EXPECT_TRUE(TextOnBitmapTest::black(bitmap, 32 + 5, 32 + 4)) << "near the start";
    EXPECT_TRUE(TextOnBitmapTest::black(bitmap, 32 + 15, 32 - 6)) << "near the end";
}

TEST_F(TextOnBitmapTest, TheGlyphBitmapHasRowsOfWholeWordsInSegments) {
    struct Case {
        std::int32_t width, height;
        std::uint16_t widthBytes, increment;
        std::int16_t rowsPerSegment;
    };
    // A width of 17 rounds up to two words, 4 bytes. At 32767 a row takes 4096 bytes, so 65536 /
    // 4096 = 16 rows fit a segment, and 20 rows need a second one, hence the increment. The last
    // case has 4096 rows of 2 bytes, 8192 in all, so one segment holds them.
    const Case cases[] = {{17, 3, 4, 0, 3}, {32767, 20, 4096, 8, 16}, {16, 4096, 2, 0, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::uint8_t* header = prepareGlyphBitmap(c.width, c.height);
        ASSERT_NE(header, nullptr);
        const std::optional<EngineBitmap> glyphs = readBitmapHeader(header);
        ASSERT_TRUE(glyphs.has_value());
        EXPECT_EQ(glyphs->widthBytes, c.widthBytes);
        EXPECT_EQ(glyphs->segmentIncrement, c.increment);
        EXPECT_EQ(glyphs->rowsPerSegment, c.rowsPerSegment);
        EXPECT_EQ(glyphs->bitsSize % 65536, 0u);
        // Reads the start of the last row, which for the 20 row case lies in the second segment.
        // The glyph bitmap must be white right to its end.
        EXPECT_EQ(RowCursor(*glyphs, c.height - 1).address()[0], 0xFF);
    }
    // Widths of 0 and 32768 are refused with null, so 32767 in the cases above is the widest that
    // works.
    EXPECT_EQ(prepareGlyphBitmap(0, 16), nullptr);
    EXPECT_EQ(prepareGlyphBitmap(32768, 16), nullptr);
}

TEST_F(TextOnBitmapTest, StretchingStartsHalfAStepInAndZeroFillsTheRowTail) {
    TestBitmap source(3, "A0 00", 2);
    std::uint8_t* work = createWorkBitmap(40, 3, 1, 1, 0);
    ASSERT_NE(work, nullptr);
    // The source bits 1 0 1 are tripled to 111 000 111, which is E3 80 with the seven unused bits
    // of the second byte zero. The work bitmap is 40 pixels wide and just 9 are drawn, so the rest
    // of each row must be zero as well.
    stretchMonoBits(source.data(), 3, 2, work, 9, 3, 3.0f, 1.5f);
    const std::optional<EngineBitmap> out = readBitmapHeader(work);
    ASSERT_TRUE(out.has_value());
    for (int y = 0; y < 3; ++y) {
        const std::uint8_t* row = RowCursor(*out, y).address();
        EXPECT_EQ(hexString({row, row + 6}), spaced("E3 80 00 00 00 00")) << y;
    }
    // The rows read above lie in the work bitmap itself, so it can be released only after the last
    // comparison.
    deleteWorkBitmap(work);
}

} // namespace
