/*
 * Draws rectangles through one engine entry point into small in-memory bitmaps and compares the
 * resulting storage byte for byte. A test fills a destination, optionally realises a brush for
 * that destination's format and builds a drawing mode, then passes them to the blt helper, which
 * turns absent pieces into null pointers. Expected values come from hand-worked bytes, from a
 * per-bit truth table, or from a second drawing of the same scene by another route. Brushes, modes
 * and headers are raw byte blocks, so tests change single fields in place to reach unusual states.
 */
#include "raster/engine/BitBlt.h"
#include "image/GBitmap.h"
#include "image/GRGBColor.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "raster/engine/DrawingMode.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/PhysicalBrush.h"
#include "raster/engine/RopCombiners.h"
#include "raster/engine/WorkBitmap.h"
#include "tests/support/EngineTestBitmap.h"
#include "tests/support/HexBytes.h"
#include "tests/support/LogicalBrush.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

using namespace rasterengine;
using namespace enginetest;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Bits 16 to 23 select the raster operation. CC is what the eight combinations give when the
// result equals the source, and F0 when it equals the pattern.
constexpr std::uint32_t kSrcCopy = 0xCC0020;
constexpr std::uint32_t kPatCopy = 0xF00021;

std::int16_t blt(const TestBitmap& destination, std::int16_t x, std::int16_t y,
                 const TestBitmap* source, std::int16_t sx, std::int16_t sy, std::int16_t width,
                 std::int16_t height, std::uint32_t rop,
                 const std::vector<std::uint8_t>* brush = nullptr,
                 const std::uint8_t* mode = nullptr, std::int16_t flag = 1) {
    // The brush travels as a pointer plus its real vector size, which lets a test hand over a
    // truncated block. Without a brush the size is 0.
    return bitBltOnBitmap(destination.data(), x, y, source != nullptr ? source->data() : nullptr,
                          sx, sy, width, height, rop, brush != nullptr ? brush->data() : nullptr,
                          brush != nullptr ? brush->size() : 0, mode, flag);
}

// Pixels run from the high bit down: x = 10 is in byte 1 of the row, and 7 - 2 = 5 is the shift
// that brings it to bit 0.
bool bitAt(const std::vector<std::uint8_t>& bytes, std::size_t rowStart, int x) {
    return (bytes[rowStart + x / 8] >> (7 - x % 8) & 1) != 0;
}

class BitBltTest : public PlatformTest {};

// An 8 x 8 1-bit pattern brush of F0 rows, for a 1-bit destination.
struct F0Brush {
    // Realising needs the 8-row pattern bitmap to exist already, because the logical brush carries
    // that bitmap's header reference.
    explicit F0Brush(const TestBitmap& destination)
        : pattern(8, "F0 F0", 8), physical(realize(destination.data(), [&] {
              auto logical = logicalBrush(platform::kBrushPattern, 0);
              kitEncodeU32(logical.data() + platform::kLogBrushPattern, pattern.headerReference);
              return logical;
          }())) {}
    // Members are initialised in declaration order, so pattern must stay ahead of physical, whose
    // initialiser reads pattern.headerReference.
    TestBitmap pattern;
    std::vector<std::uint8_t> physical;
};

TEST_F(BitBltTest, EveryRasterOperationGivesItsIndexOnAaCcF0) {
    TestBitmap destination(64, "AA", 4);
    TestBitmap source(72, "CC", 4);
    F0Brush brush(destination);
    // The loop below takes its expected bytes from this pattern, so a brush realised differently
    // would make all 256 results meaningless; hence an assertion that stops the test.
    ASSERT_EQ(kitDecodeU32(brush.physical.data() + physbrush::kPattern), 0xF0F0F0F0u);
    for (int index = 0; index < 256; ++index) {
        SCOPED_TRACE(index);
        // The destination is an operand too, so it has to be AA again before each index.
        std::fill(destination.bits.begin(), destination.bits.end(), 0xAA);
        // In any byte, bit n of F0, CC and AA spells n as P, S, D. Bit 5, for instance, has P = 1,
        // S = 0, D = 1, which is 101 binary. The output byte therefore equals the index itself,
        // over all 32 bytes.
        ASSERT_EQ(blt(destination, 0, 0, &source, 0, 0, 64, 4, std::uint32_t(index) << 16,
                      &brush.physical),
                  1);
        EXPECT_EQ(destination.hex(), hexString(std::vector<std::uint8_t>(32, std::uint8_t(index))));

        // Inside a rectangle that starts and ends within words and reads a shifted source;
        // the pattern stays aligned to the bitmap.
        std::fill(destination.bits.begin(), destination.bits.end(), 0xAA);
        // The source is read 4 pixels further right than the destination is written, and CC
        // repeats every 4 pixels. The shifted bits are thus the same as unshifted ones, and the
        // index still predicts each pixel.
        blt(destination, 5, 1, &source, 9, 2, 50, 2, std::uint32_t(index) << 16, &brush.physical);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool inside = y >= 1 && y < 3 && x >= 5 && x < 55;
                // Outside the rectangle the AA fill must survive, which means set bits on even
                // columns only.
                const bool expected = inside ? (index >> (7 - x % 8) & 1) != 0 : x % 2 == 0;
                ASSERT_EQ(bitAt(destination.bits, std::size_t(y) * 8, x), expected)
                    << "x " << x << " y " << y;
            }
        }
    }
}

TEST_F(BitBltTest, AVerticalHatchCombinesWithSourceAndDestination) {
    TestBitmap destination(32, "AA AA AA AA");
    TestBitmap source(32, "FF 00 FF 00");
    const std::vector<std::uint8_t> hatch =
        realize(destination.data(), logicalBrush(platform::kBrushHatched, 0, 1));
    // Seven set bits after a clear one: the hatch line is black and falls on column 0 of each
    // group of eight.
    ASSERT_EQ(kitDecodeU32(hatch.data() + physbrush::kPattern), 0x7F7F7F7Fu);
    const auto mode = drawMode(platform::kBkModeOpaque, kWhite, 0);
    // Index B8 yields the destination where the source is set and the pattern where it is clear,
    // so FF 00 gives AA 7F.
    blt(destination, 0, 0, &source, 0, 0, 32, 1, 0xB8074A, &hatch, mode.data());
    EXPECT_EQ(destination.hex(), spaced("AA 7F AA 7F"));
    std::fill(destination.bits.begin(), destination.bits.end(), 0xAA);
    // Index 96 is the exclusive or of all three operands: 7F ^ FF ^ AA = 2A under the set source
    // bytes and 7F ^ 00 ^ AA = D5 under the clear ones.
    blt(destination, 0, 0, &source, 0, 0, 32, 1, 0x960000, &hatch, mode.data());
    EXPECT_EQ(destination.hex(), spaced("2A D5 2A D5"));
}

TEST_F(BitBltTest, CombinersWalkThePatternPeriodForEveryIndex) {
    // The fixed seed repeats the same words on each run, so a reported index and word can be
    // reproduced.
    std::mt19937 random(7);
    std::array<std::uint32_t, 10> d{}, s{};
    std::array<std::uint32_t, 4> p{};
    for (auto* words : {d.data(), s.data()}) {
        for (int i = 0; i < 10; ++i) {
            words[i] = random();
        }
    }
    for (std::uint32_t& word : p) {
        word = random();
    }
    for (int index = 0; index < 256; ++index) {
        // Starting at pattern word 3 makes the run wrap at once: the ten words use 3, 0, 1, 2, 3
        // and so on.
        for (std::uint32_t start : {0u, 3u}) {
            // The combiner reads its destination operand from the buffer it writes, so it works on
            // a copy while d keeps the operands for the check.
            std::array<std::uint32_t, 10> out = d;
            const PatternRun run{reinterpret_cast<const std::uint8_t*>(p.data()), 4, start};
            rowCombiner(static_cast<std::uint8_t>(index))(
                reinterpret_cast<std::uint8_t*>(out.data()),
                reinterpret_cast<const std::uint8_t*>(s.data()), run, 10);
            for (int i = 0; i < 10; ++i) {
                const std::uint32_t pattern = p[(start + i) % 4];
                std::uint32_t expected = 0;
                for (int bit = 0; bit < 32; ++bit) {
                    // The three operand bits form a number from 0 to 7 that picks one bit of the
                    // index. P = 1, S = 1, D = 0 gives 6, so the result is bit 6 of the index.
                    const unsigned truth =
                        (pattern >> bit & 1) << 2 | (s[i] >> bit & 1) << 1 | (d[i] >> bit & 1);
                    expected |= std::uint32_t(index >> truth & 1) << bit;
                }
                ASSERT_EQ(out[i], expected) << "index " << index << " word " << i;
            }
        }
    }
}

TEST_F(BitBltTest, ACopyOntoItselfOneRowDownAndOnePixelRightMovesTheRegion) {
    TestBitmap bitmap(40, 6, 6, 1, 1, 0);
    std::mt19937 random(3);
    for (std::uint8_t& b : bitmap.bits) {
        b = static_cast<std::uint8_t>(random());
    }
    // Expected pixels must come from this snapshot, since the copy overwrites rows and bits that
    // it also reads.
    const std::vector<std::uint8_t> before = bitmap.bits;
    // Each destination row y takes source row y - 1 of the same storage. Working from the top down
    // without care would read rows already overwritten and smear row 0 through the bitmap.
    blt(bitmap, 1, 1, &bitmap, 0, 0, 39, 5, kSrcCopy);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool moved = x >= 1 && y >= 1;
            const bool expected = moved ? bitAt(before, std::size_t(y - 1) * 6, x - 1)
                                        : bitAt(before, std::size_t(y) * 6, x);
            ASSERT_EQ(bitAt(bitmap.bits, std::size_t(y) * 6, x), expected) << x << ", " << y;
        }
    }
}

TEST_F(BitBltTest, RectangleEdgesKeepTheBitsOutside) {
    struct Case {
        std::int16_t x, width;
        const char* row;
    };
    // AA is 10101010, so clearing columns 3 and 4 leaves 10100010, or A2. A width of 4 from column
    // 30 clears two bits on each side of a 32-bit word boundary.
    const Case cases[] = {
        {0, 32, "00 00 00 00 AA AA AA AA"}, // right edge on a word: the next word stays
        {8, 24, "AA 00 00 00 AA AA AA AA"},
        {3, 2, "A2 AA AA AA AA AA AA AA"},
        {30, 4, "AA AA AA A8 2A AA AA AA"},
        {60, 10, "AA AA AA AA AA AA AA A0"}, // cut at the bitmap's right edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        TestBitmap bitmap(64, "AA AA AA AA AA AA AA AA");
        // Index 0 makes every pixel black whatever the operands are, so neither source nor brush
        // is needed and only the edge masks decide the result.
        EXPECT_EQ(blt(bitmap, c.x, 0, nullptr, 0, 0, c.width, 1, 0x000042), 1);
        EXPECT_EQ(bitmap.hex(), spaced(c.row));
    }
}

TEST_F(BitBltTest, TheLastRowOfAnOddRowLengthStaysInsideTheStorage) {
    // 6 bytes a row: the row's last word would reach 2 bytes past the storage.
    TestBitmap destination(48, "AA AA AA AA AA AA", 3);
    TestBitmap source(48, "F0 F0 F0 F0 F0 F0", 3);
    TestBitmap hatchTarget(48, "AA AA AA AA AA AA", 3);
    const std::vector<std::uint8_t> hatch =
        realize(destination.data(), logicalBrush(platform::kBrushHatched, 0, 1));
    // The last row starts at byte 12 of 18, leaving one full 4-byte word and 2 odd bytes. Row 2
    // now holds F0 for the next call.
    blt(destination, 0, 2, &source, 0, 2, 48, 1, kSrcCopy);
    EXPECT_EQ(destination.hex(12), spaced("F0 F0 F0 F0 F0 F0")) << "the source read where it lies";
    // In row 1 byte 1 becomes 7F ^ 0F ^ AA = DA. In byte 0 the high half lies left of x = 4 and
    // stays A, while the low half is F ^ F ^ A = A.
    blt(destination, 4, 1, &source, 0, 1, 44, 2, 0x960000, &hatch);
    // P 7F, S shifted by 4 (0F), D AA in row 1 and the copied F0 in row 2.
    EXPECT_EQ(destination.hex(6), spaced("AA DA DA DA DA DA | F0 80 80 80 80 80"));
    // Row 0 lies above both rectangles and must be untouched.
    EXPECT_EQ(destination.hex(0, 6), spaced("AA AA AA AA AA AA"));
}

TEST_F(BitBltTest, APatternStaysOnTheBitmapsColumns) {
    // From x = 35 the row starts at word 1, which takes pattern word 1.
    for (const std::int16_t x : {0, 3, 35}) {
        SCOPED_TRACE(x);
        TestBitmap bitmap(80, 2, 10, 1, 1, 0xFF);
        const std::vector<std::uint8_t> hatch =
            realize(bitmap.data(), logicalBrush(platform::kBrushHatched, 0, 2));
        blt(bitmap, x, 0, nullptr, 0, 0, static_cast<std::int16_t>(80 - x), 2, kPatCopy, &hatch);
        // Row 1 starts at byte 10. The bitmap was filled with FF, so columns left of x stay white
        // even where the diagonal would fall: from x = 35, column 33 is white and column 41 black.
        for (int column = 0; column < 80; ++column) {
            // The forward diagonal's row 1 has column 1 (mod 8) black.
            EXPECT_EQ(bitAt(bitmap.bits, 10, column), !(column % 8 == 1 && column >= x)) << column;
        }
    }
}

TEST_F(BitBltTest, APatternOfSixWordsARowStaysOnTheBitmapsPixels) {
    // A vertical hatch on 24 bits: eight pixels, six words a row; x = 3 starts at word 2.
    TestBitmap bitmap(24, 1, 72, 1, 24, 0x11);
    const std::vector<std::uint8_t> hatch =
        realize(bitmap.data(), logicalBrush(platform::kBrushHatched, 0, 1));
    // Eight pixels of 3 bytes make 24 bytes, or six 4-byte words. Since 6 is not a power of two,
    // the position in the pattern cannot be wrapped with a bit mask.
    ASSERT_EQ(kitDecodeU16(hatch.data() + physbrush::kWordsPerRow), 6);
    blt(bitmap, 3, 0, nullptr, 0, 0, 21, 1, kPatCopy, &hatch);
    for (int x = 0; x < 24; ++x) {
        // Pixel 3 begins at byte 9, inside word 2 (bytes 8 to 11), so byte 8 belongs to pixel 2
        // and must keep 11. The hatch line then shows at pixels 8 and 16.
        const std::uint8_t expected = x < 3 ? 0x11 : x % 8 == 0 ? 0x00 : 0xFF;
        EXPECT_EQ(bitmap.hex(std::size_t(x) * 3, 3),
                  hexString(std::vector<std::uint8_t>(3, expected)))
            << x;
    }
}

// A request with nothing to draw still returns 1, so the return value does not tell a caller
// whether pixels changed; the bytes have to be compared as well.
TEST_F(BitBltTest, EmptyOrUnusableRequestsChangeNothing) {
    TestBitmap bitmap(32, "AA AA AA AA", 2);
    const std::vector<std::uint8_t> hollow =
        realize(bitmap.data(), logicalBrush(platform::kBrushHollow, 0));
    // Black over AA would show as 00, so a call that drew by mistake cannot go unnoticed.
    const std::vector<std::uint8_t> black =
        realize(bitmap.data(), logicalBrush(platform::kBrushSolid, 0));
    TestBitmap eightBit(8, 2, 8, 1, 8, 0);
    TestBitmap noBits(32, "00 00 00 00", 2);
    // A zero bits field in the header is how a bitmap without storage is presented; its dimensions
    // stay valid.
    kitEncodeU32(noBits.header.data() + pdevice::kBitsOffset, 0);
    struct Case {
        const char* what;
        std::int16_t x, y, width, height;
        std::uint32_t rop;
        const std::vector<std::uint8_t>* brush;
        const TestBitmap* source;
    };
    const Case cases[] = {
        {"width 0", 0, 0, 0, 2, kPatCopy, &black, nullptr},
        {"left of the bitmap", -50, 0, 20, 2, kPatCopy, &black, nullptr},
        {"below the bitmap", 0, 2, 32, 5, kPatCopy, &black, nullptr},
        {"negative height", 0, 0, 32, -1, kPatCopy, &black, nullptr},
        {"hollow brush", 0, 0, 32, 2, kPatCopy, &hollow, nullptr},
        {"no brush", 0, 0, 32, 2, kPatCopy, nullptr, nullptr},
        {"an index past 255", 0, 0, 32, 2, 0x1000000, &black, nullptr},
        {"8 bits to 1", 0, 0, 8, 2, kSrcCopy, nullptr, &eightBit},
        {"a source without bits", 0, 0, 32, 2, kSrcCopy, nullptr, &noBits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(blt(bitmap, c.x, c.y, c.source, 0, 0, c.width, c.height, c.rop, c.brush), 1);
        EXPECT_EQ(bitmap.hex(), spaced("AA AA AA AA AA AA AA AA"));
    }
    // With no storage to compare, only the return value can be checked.
    EXPECT_EQ(blt(noBits, 0, 0, nullptr, 0, 0, 32, 2, 0x000042), 1) << "a destination without bits";
}

// A defective block neither leaves the destination alone nor keeps its old colour: the white brush
// turns black as soon as its row count, its tag or its length is wrong.
TEST_F(BitBltTest, BrushBlocksThatDoNotHoldTheirPatternDrawSolidBlack) {
    TestBitmap bitmap(32, "AA AA AA AA");
    const std::vector<std::uint8_t> white =
        realize(bitmap.data(), logicalBrush(platform::kBrushSolid, kWhite));
    std::vector<std::uint8_t> bad = white;
    // The block is a copy of a one-colour brush, and 200 rows claim more pattern than it is
    // expected to hold.
    kitEncodeU16(bad.data() + physbrush::kRows, 200);
    std::vector<std::uint8_t> untagged = white;
    untagged[physbrush::kTag] = 'X';
    std::vector<std::uint8_t> shortBlock(white.begin(), white.begin() + 40);
    for (const std::vector<std::uint8_t>* brush : {&bad, &untagged, &shortBlock}) {
        // Refilling with AA proves that each block really draws black, since zeros left by the
        // previous one would pass otherwise.
        std::fill(bitmap.bits.begin(), bitmap.bits.end(), 0xAA);
        blt(bitmap, 0, 0, nullptr, 0, 0, 32, 1, kPatCopy, brush);
        EXPECT_EQ(bitmap.hex(), spaced("00 00 00 00"));
    }
    // The untouched original still draws white, which shows that the black above comes from the
    // damage to the copies.
    blt(bitmap, 0, 0, nullptr, 0, 0, 32, 1, kPatCopy, &white);
    EXPECT_EQ(bitmap.hex(), spaced("FF FF FF FF"));
}

// A brush realised for 24 bits is used on a 1-bit bitmap. Being a single colour it can be
// converted, and white arrives as set bits.
TEST_F(BitBltTest, AUniformBrushOfAnotherFormatIsRealisedAnew) {
    TestBitmap bitmap(32, "AA AA AA AA");
    TestBitmap colour(4, 1, 12, 1, 24, 0);
    const std::vector<std::uint8_t> white =
        realize(colour.data(), logicalBrush(platform::kBrushSolid, kWhite));
    blt(bitmap, 0, 0, nullptr, 0, 0, 32, 1, kPatCopy, &white);
    EXPECT_EQ(bitmap.hex(), spaced("FF FF FF FF"));
}

TEST_F(BitBltTest, TransparentCopyOntoColourKeepsTheSetBitsOnAColouredBackground) {
    TestBitmap destination(8, 1, 24, 1, 24, 0x11);
    TestBitmap source(8, "0F");
    const auto mode = drawMode(platform::kBkModeTransparent, 0x00FF00, 0x0000FF);
    // Clear source bits take the text colour, set bits leave 11. The red text 0x0000FF appears as
    // bytes 00 00 FF because colours carry red in the low byte while pixels store blue first.
    blt(destination, 0, 0, &source, 0, 0, 8, 1, kSrcCopy, nullptr, mode.data());
    EXPECT_EQ(destination.hex(), spaced("0000FF 0000FF 0000FF 0000FF 111111 111111 111111 111111"));
    // Without the flag the copy is opaque: set bits take the background colour.
    blt(destination, 0, 0, &source, 0, 0, 8, 1, kSrcCopy, nullptr, mode.data(), 0);
    EXPECT_EQ(destination.hex(), spaced("0000FF 0000FF 0000FF 0000FF 00FF00 00FF00 00FF00 00FF00"));
}

TEST_F(BitBltTest, OneBitSourcesOnEightBits) {
    struct Case {
        const char* what;
        std::int16_t backgroundMode;
        std::uint32_t background;
        const char* row;
    };
    // Gray of red (19 * 255 / 63) is 4C, of green 95. Transparently the clear bits take the
    // text colour and the set ones keep the destination, on a white background as on another.
    const Case cases[] = {
        {"opaque", platform::kBkModeOpaque, 0x00FF00, "4C 4C 4C 4C 95 95 95 95 95 95 4C 4C"},
        {"transparent on white", platform::kBkModeTransparent, kWhite,
         "4C 4C 4C 4C 11 11 11 11 11 11 4C 4C"},
        {"transparent on green", platform::kBkModeTransparent, 0x00FF00,
         "4C 4C 4C 4C 11 11 11 11 11 11 4C 4C"},
        {"masked", kBkModeMasked, kWhite, "4C 4C 4C 4C 11 11 11 11 11 11 4C 4C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestBitmap destination(12, 1, 12, 1, 8, 0x11);
        // The first 12 bits are 0000 1111 1100: four text pixels, six background ones, two text
        // ones. The remaining source bits lie beyond the width and are not read into the result.
        TestBitmap source(16, "0F C0");
        const auto mode = drawMode(c.backgroundMode, c.background, 0x0000FF);
        blt(destination, 0, 0, &source, 0, 0, 12, 1, kSrcCopy, nullptr, mode.data());
        EXPECT_EQ(destination.hex(), spaced(c.row));
    }
}

TEST_F(BitBltTest, ByteSourcesInTheMaskedAndTransparentModes) {
    TestBitmap source(4, 1, 4, 1, 8, 0);
    // FF equals the gray of the white background, so pixels 1 and 3 are the ones a transparent
    // copy skips.
    source.bits = {0x10, 0xFF, 0x30, 0xFF};
    const auto transparent = drawMode(platform::kBkModeTransparent, kWhite, 0);
    const auto masked = drawMode(kBkModeMasked, kWhite, 0);
    TestBitmap destination(4, 1, 4, 1, 8, 0x77);
    blt(destination, 0, 0, &source, 0, 0, 4, 1, kSrcCopy, nullptr, transparent.data());
    EXPECT_EQ(destination.hex(), spaced("10 77 30 77")) << "the background's gray stays";
    blt(destination, 0, 0, &source, 0, 0, 4, 1, kSrcCopy, nullptr, masked.data());
    EXPECT_EQ(destination.hex(), spaced("10 FF 30 FF")) << "the masked copy copies every pixel";

    TestBitmap colourSource(2, 1, 6, 1, 24, 0xFF);
    // One differing byte is enough to make pixel 0 unequal to the white background, and it is then
    // copied whole as 01 FF FF. Pixel 1 equals the background and keeps 77.
    colourSource.bits[0] = 0x01;
    TestBitmap colour(2, 1, 6, 1, 24, 0x77);
    blt(colour, 0, 0, &colourSource, 0, 0, 2, 1, kSrcCopy, nullptr, transparent.data());
    EXPECT_EQ(colour.hex(), spaced("01FFFF 777777"));
    TestBitmap mono(8, "00");
    // The first pixel, 01 FF FF, is not pure white, yet becomes a set bit because two of its bytes
    // have bit 7 set. Both pixels are set, giving 11000000, or C0.
    blt(mono, 0, 0, &colourSource, 0, 0, 2, 1, kSrcCopy);
    EXPECT_EQ(mono.hex(0, 1), spaced("C0")) << "24 bits to 1: white where a byte has bit 7 set";
    // The expected bytes are those left by the transparent copy above, so this relies on no other
    // drawing to colour in between.
    blt(colour, 0, 0, &source, 0, 0, 2, 1, kSrcCopy);
    EXPECT_EQ(colour.hex(), spaced("01FFFF 777777")) << "8 bits to 24 draws nothing";
}

TEST_F(BitBltTest, TheMaskedModeCopiesTheClearBitsOfAOneBitSource) {
    TestBitmap destination(16, "AA AA");
    TestBitmap source(16, "0F 00");
    const auto masked = drawMode(kBkModeMasked, kWhite, 0);
    // An exclusive or would give A5 AA. The masked mode instead clears the destination where the
    // source is clear and keeps it elsewhere: AA & 0F = 0A and AA & 00 = 00.
    blt(destination, 0, 0, &source, 0, 0, 16, 1, 0x660046, nullptr, masked.data());
    EXPECT_EQ(destination.hex(), spaced("0A 00")) << "whatever the raster operation";
}

TEST_F(BitBltTest, BlackTextOnWhiteStaysBlackOnWhiteOnThreePlanes) {
    TestBitmap destination(8, 1, 2, 3, 1, 0x55);
    TestBitmap source(8, "F0");
    // The planes of a row follow one another, 2 bytes each. Only 8 pixels are wide, so the second
    // byte of each plane is padding and keeps 55.
    blt(destination, 0, 0, &source, 0, 0, 8, 1, kSrcCopy);
    EXPECT_EQ(destination.hex(), spaced("F0 55 F0 55 F0 55"));
    // Red text on white: the red plane is all set, green and blue follow the source.
    const auto red = drawMode(platform::kBkModeOpaque, kWhite, 0x0000FF);
    // Clear source bits are red text, which sets plane 0 only, and set bits are white, which sets
    // all three. Plane 0 thus becomes FF whichever way the source bit falls.
    blt(destination, 0, 0, &source, 0, 0, 8, 1, kSrcCopy, nullptr, red.data());
    EXPECT_EQ(destination.hex(), spaced("FF 55 F0 55 F0 55"));
}

TEST_F(BitBltTest, HatchesAndMonochromePatternsTakeTheDrawingModesColours) {
    TestBitmap colour(8, 1, 24, 1, 24, 0);
    const std::vector<std::uint8_t> hatch =
        realize(colour.data(), logicalBrush(platform::kBrushHatched, 0, 1));
    const auto green = drawMode(platform::kBkModeOpaque, 0x00FF00, 0x0000FF);
    // The hatch line keeps the brush's own black and only the gaps take the green background; the
    // red text colour plays no part here, unlike in the monochrome pattern below.
    blt(colour, 0, 0, nullptr, 0, 0, 3, 1, kPatCopy, &hatch, green.data());
    EXPECT_EQ(colour.hex(0, 9), spaced("000000 00FF00 00FF00"));

    // A 1-bit pattern on 24 bits: its black pixels take the text colour, the others the
    // background.
    TestBitmap pattern(8, "7F 7F", 8);
    auto logical = logicalBrush(platform::kBrushPattern, 0);
    kitEncodeU32(logical.data() + platform::kLogBrushPattern, pattern.headerReference);
    const std::vector<std::uint8_t> mono = realize(colour.data(), logical);
    ASSERT_EQ(mono[physbrush::kMonochrome], 1);
    blt(colour, 0, 0, nullptr, 0, 0, 3, 1, kPatCopy, &mono, green.data());
    EXPECT_EQ(colour.hex(0, 9), spaced("0000FF 00FF00 00FF00"));
}

TEST_F(BitBltTest, ASolidRedBrushOnThreePlanesReadsBackAsRed) {
    TestBitmap bitmap(16, 2, 2, 3, 1, 0);
    const std::vector<std::uint8_t> red =
        realize(bitmap.data(), logicalBrush(platform::kBrushSolid, 0x0000FF));
    blt(bitmap, 0, 0, nullptr, 0, 0, 16, 2, kPatCopy, &red);
    EXPECT_EQ(bitmap.hex(), spaced("FFFF 0000 0000 FFFF 0000 0000")) << "plane 0 only";

    // The band's eight colours, red in the low byte.
    const std::uint32_t band[8] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x0000FF, 0xFF00FF, 0x00FFFF, kWhite};
    KitPtrOrderedVector<GColor> colours;
    for (std::uint32_t entry : band) {
        colours.append(new GRGBColor(static_cast<std::uint8_t>(entry),
                                     static_cast<std::uint8_t>(entry >> 8),
                                     static_cast<std::uint8_t>(entry >> 16), 255));
    }
    GBitmap read(0, bitmap.bits.data(), static_cast<std::uint32_t>(bitmap.bits.size()), 2,
                 GBox{0, 0, 16, 2}, 1, 3, 0, 0, new GPaletteTable(colours), 0, 0, 0, 0, 0, 0, 0, 0,
                 0);
    colours.clearAndDestroy();
    std::array<std::uint8_t, 8> row{};
    ASSERT_EQ(read.readRow(row.data(), 0, 2, 1, GBitmap::kReadGray), 1);
    // Two 4-bit pixels share a byte. Plane 0 alone set gives 100 binary, or 4, for both of them.
    EXPECT_EQ(row[0], 0x44) << "palette index 4";
    const GRGBColor colour = read.palette()->at(4)->rgb();
    EXPECT_EQ(colour, GRGBColor(255, 0, 0, 255));
}

TEST_F(BitBltTest, RowsAcrossASegmentBoundaryMatchAFlatBitmap) {
    using Header = std::unique_ptr<std::uint8_t, void (*)(std::uint8_t*)>;
    // The deleter goes with the pointer, so the work bitmap is released through deleteWorkBitmap
    // even when an assertion leaves the test early.
    Header work(createWorkBitmap(5100, 200, 1, 1, 0), deleteWorkBitmap);
    const std::optional<EngineBitmap> segmented = readBitmapHeader(work.get());
    // A row of 5100 bits takes 638 bytes, and 65536 / 638 leaves room for 102 whole rows. Rows 100
    // to 104 therefore straddle the boundary between rows 101 and 102.
    ASSERT_TRUE(segmented && segmented->rowsPerSegment == 102);
    // Rows 4 to 8 of the flat bitmap take the brush rows of rows 100 to 104.
    TestBitmap flat(5100, 9, 638, 1, 1, 0xFF);
    TestBitmap source(5100, 5, 638, 1, 1, 0);
    std::mt19937 random(11);
    for (std::uint8_t& b : source.bits) {
        b = static_cast<std::uint8_t>(random());
    }
    const std::vector<std::uint8_t> hatch =
        realize(flat.data(), logicalBrush(platform::kBrushHatched, 0, 5));
    // The second operation runs on the result of the first and reads the destination, so it also
    // tests fetching across the boundary, not just storing.
    for (const std::uint32_t rop : {kSrcCopy, 0x960000u}) {
        for (const auto& [destination, y] :
             {std::pair<const std::uint8_t*, std::int16_t>{work.get(), 100}, {flat.data(), 4}}) {
            // Source column 7 goes to destination column 3, so the source has to be shifted as
            // well as carried over the boundary.
            bitBltOnBitmap(destination, 3, y, source.data(), 7, 0, 5000, 5, rop, hatch.data(),
                           hatch.size(), nullptr, 1);
        }
    }
    for (int y = 0; y < 5; ++y) {
        // Each row's address is asked for separately, because after row 101 the next row does not
        // follow directly in storage.
        const std::uint8_t* row = scanlineAddress(*segmented, static_cast<std::int16_t>(100 + y));
        const auto flatRow = flat.bits.begin() + (4 + y) * 638;
        EXPECT_EQ(hexString({row, row + 638}), hexString({flatRow, flatRow + 638}))
            << "row " << 100 + y;
    }
}

} // namespace

// SRCCOPY against the same copy through the row combiners: P | S with a solid black brush
// (P = 0 in every format) takes the general path and must give the same bits, over random
// boxes, depths and offsets, copies onto the bitmap itself or from another header over the
// same storage a few bytes on, and the masked mode.
TEST_F(BitBltTest, SourceCopiesMatchTheGeneralPath) {
    struct Format {
        std::uint8_t planes, bitsPixel;
    };
    const Format formats[] = {{1, 1}, {3, 1}, {1, 8}, {1, 24}};
    const auto opaque = drawMode(platform::kBkModeOpaque, kWhite, 0);
    const auto masked = drawMode(kBkModeMasked, kWhite, 0);
    std::mt19937 random(41);
    const auto between = [&](int low, int high) {
        return static_cast<std::int16_t>(std::uniform_int_distribution<int>(low, high)(random));
    };
    // The choices cycle with periods 4, 3 and 7, which share no factor, so each format meets each
    // kind of source in both modes.
    for (int round = 0; round < 3000; ++round) {
        const Format format = formats[round % 4];
        const std::int16_t width = between(1, 80), height = between(1, 6);
        // Rows are rounded up to 16-bit units, sometimes with one unit of padding more: 17 one-bit
        // pixels give (17 + 15) / 16 * 2 = 4 bytes, or 6 with padding.
        const auto widthBytes = static_cast<std::uint16_t>(
            (width * format.bitsPixel + 15) / 16 * 2 + between(0, 1) * 2);
        // Offsets on a byte most of the time, so that the byte copy is tried often.
        const auto offset = [&](std::int16_t limit) {
            // Offsets may be negative or reach the far edge, so clipping is exercised too. On
            // 1-bit formats two out of three are rounded down to a multiple of 8; -3 becomes -8.
            const std::int16_t x = between(-4, limit);
            return format.bitsPixel == 1 && between(0, 2) != 0 ? static_cast<std::int16_t>(x & ~7)
                                                               : x;
        };
        const std::int16_t dx = offset(width), dy = between(-2, height);
        const std::int16_t sx = offset(width), sy = between(-2, height);
        const std::int16_t w = between(0, width + 4), h = between(0, height + 2);
        const bool onItself = round % 3 == 0;
        // The aliasing header has one row fewer than the storage, so a height of 1 would leave it
        // none.
        const bool overlapping = round % 3 == 1 && height > 1;
        const auto& mode = round % 7 == 0 ? masked : opaque;
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ": " << int(format.planes) << "x"
                     << int(format.bitsPixel) << " (" << sx << "," << sy << ") -> (" << dx << ","
                     << dy << ") " << w << "x" << h << (onItself ? " on itself" : "")
                     << (overlapping ? " overlapping" : ""));

        TestBitmap source(width, height, widthBytes, format.planes, format.bitsPixel, 0);
        for (std::uint8_t& b : source.bits) {
            b = static_cast<std::uint8_t>(random());
        }
        TestBitmap fast(width, height, widthBytes, format.planes, format.bitsPixel, 0);
        for (std::uint8_t& b : fast.bits) {
            b = static_cast<std::uint8_t>(random());
        }
        TestBitmap general(width, height, widthBytes, format.planes, format.bitsPixel, 0);
        // Both destinations start from the same random bits, so a later difference, even outside
        // the rectangle, comes from the drawing alone.
        general.bits = fast.bits;
        const std::vector<std::uint8_t> black =
            realize(general.data(), logicalBrush(platform::kBrushSolid, 0));
        // Rows of the destination's storage, starting `shift` bytes on.
        const std::size_t shift = between(1, widthBytes * format.planes);
        const auto alias = [&](const TestBitmap& over) {
            auto header =
                std::make_unique<TestBitmap>(width, static_cast<std::int16_t>(height - 1),
                                             widthBytes, format.planes, format.bitsPixel, 0);
            // The new header gives up its own bits and gets a reference into the other bitmap's
            // storage, sized to what remains after the shift. The header field must be rewritten
            // too, since it still names the removed reference.
            table().remove(header->bitsReference);
            header->bitsReference =
                table().add(const_cast<std::uint8_t*>(over.bits.data()) + shift,
                            pdevice::kBitmapBitsReferenceKind, over.bits.size() - shift);
            kitEncodeU32(header->header.data() + pdevice::kBitsOffset, header->bitsReference);
            return header;
        };
        // Declared after fast and general, the aliases are destroyed before the storage they point
        // into.
        std::unique_ptr<TestBitmap> fastAlias, generalAlias;
        if (overlapping) {
            fastAlias = alias(fast);
            generalAlias = alias(general);
        }
        const TestBitmap* from = onItself ? &fast : overlapping ? fastAlias.get() : &source;
        // The general path needs an alias over its own storage. Sharing the one over fast would
        // let the first copy change the source of the second.
        const TestBitmap* generalFrom = onItself      ? &general
                                        : overlapping ? generalAlias.get()
                                                      : &source;
        EXPECT_EQ(blt(fast, dx, dy, from, sx, sy, w, h, kSrcCopy, nullptr, mode.data()), 1);
        EXPECT_EQ(blt(general, dx, dy, generalFrom, sx, sy, w, h, 0xFC0000, &black, mode.data()),
                  1);
        // Stopping at the first mismatch keeps the traced round number as the single case to
        // reproduce.
        ASSERT_EQ(fast.hex(), general.hex());
    }
}

// Rows are drawn one call each with the same bitmaps, brush and mode; whatever of those the
// graphics interface changed in place between two calls, the second draws as a first call
// would.
TEST_F(BitBltTest, ACallLikeTheLastSeesWhatChangedInPlaceSinceThen) {
    // The hatch is realised for destination, so destination has to be declared and built before
    // it. The twin has the same format and fill and can use the same brush.
    struct Scene {
        Scene()
            : destination(16, 2, 16, 1, 8, 0x5A), twin(16, 2, 16, 1, 8, 0x5A),
              source(16, 2, 16, 1, 8, 0), other(16, 2, 16, 1, 8, 0), mono(16, "C3 3C", 2),
              hatch(realize(destination.data(), logicalBrush(platform::kBrushHatched, 0, 1))),
              mode(drawMode(platform::kBkModeOpaque, 0x00FF00, 0x0000FF)) {
            // Source and other get different byte sequences, so reading the old storage after the
            // bits have moved gives a visibly different row.
            for (std::size_t i = 0; i < source.bits.size(); ++i) {
                source.bits[i] = static_cast<std::uint8_t>(i * 29);
                other.bits[i] = static_cast<std::uint8_t>(i * 83 + 7);
            }
        }
        TestBitmap destination, twin, source, other, mono;
        std::vector<std::uint8_t> hatch;
        std::array<std::uint8_t, 32> mode;
    };
    struct Change {
        const char* name;
        void (*apply)(Scene&);
    };
    // Source, brush and mode are shared by both bitmaps, so changing them once affects both. The
    // changes to the 8-bit source do nothing in calls that read the mono one, which then repeat
    // the plain case.
    const Change changes[] = {
        {"nothing", [](Scene&) {}},
        {"source bits moved",
         [](Scene& s) {
             kitEncodeU32(s.source.header.data() + pdevice::kBitsOffset, s.other.bitsReference);
         }},
        {"destination narrowed",
         [](Scene& s) {
             // The twin is narrowed as well because it supplies the expected row: columns 8 to 15
             // of row 1 must keep 5A in both.
             kitEncodeU16(s.destination.header.data() + pdevice::kWidthOffset, 8);
             kitEncodeU16(s.twin.header.data() + pdevice::kWidthOffset, 8);
         }},
        {"background colour",
         [](Scene& s) { kitEncodeU32(s.mode.data() + platform::kDrawModeLbkColor, 0x102030); }},
        {"text colour",
         [](Scene& s) { kitEncodeU32(s.mode.data() + platform::kDrawModeLTextColor, 0x405060); }},
        {"masked mode",
         [](Scene& s) { kitEncodeU16(s.mode.data() + platform::kDrawModeBkMode, kBkModeMasked); }},
        {"brush realised anew in its block",
         [](Scene& s) {
             const auto logical = logicalBrush(platform::kBrushHatched, 0, 3);
             // The new hatch overwrites the same block, so its address and size stay as they were
             // and only the contents reveal the change. A failed assertion here leaves just this
             // lambda, not the test.
             ASSERT_EQ(realizeObjectOnBitmap(s.destination.data(), 0, 0, 0, kObjectBrush,
                                             logical.data(), s.hatch.data()),
                       1u);
         }},
        {"source bits ended", [](Scene& s) { table().remove(s.source.bitsReference); }},
    };
    struct Call {
        std::uint32_t rop;
        bool monoSource;
        std::int16_t flag;
    };
    const Call calls[] = {
        {0xB80000, false, 0}, {kSrcCopy, false, 0}, {kSrcCopy, true, 1}, {0x960000, true, 0}};
    for (const Call& call : calls) {
        for (const Change& change : changes) {
            SCOPED_TRACE(testing::Message() << std::hex << call.rop << " mono " << call.monoSource
                                            << ": " << change.name);
            // A fresh scene for each pair keeps one change from leaking into the next.
            Scene s;
            const TestBitmap& from = call.monoSource ? s.mono : s.source;
            const auto row = [&](const TestBitmap& on, std::int16_t y) {
                blt(on, 0, y, &from, 0, y, 16, 1, call.rop, &s.hatch, s.mode.data(), call.flag);
            };
            // The twin goes first, so that the destination's row 0 is the last call made before
            // the change and its row 1 directly follows a call with the same arguments except for
            // the row.
            row(s.twin, 0);
            row(s.destination, 0);
            change.apply(s);
            row(s.destination, 1);
            // Another call in between: the twin's second row is worked out afresh.
            TestBitmap unrelated(8, 1, 8, 1, 8, 0);
            // This call differs in destination, operation, source and brush, so nothing remembered
            // from the destination's row can serve the twin's second row.
            blt(unrelated, 0, 0, nullptr, 0, 0, 8, 1, 0xFF0062);
            row(s.twin, 1);
            EXPECT_EQ(s.destination.hex(), s.twin.hex());
        }
    }
}
