/*
 * Checks how logical brushes and pens become physical objects, whose rows are expanded for one
 * bitmap format. A test takes a destination from workBitmap and brush bytes from logicalBrush or
 * PatternBrush, lets realize ask for the size and have the object written, and compares rows
 * picked out by patternRow. For dithered colours, buildBitmapBrush first supplies a pattern
 * descriptor that is realised in place of the solid brush. An object holds a header, a pattern
 * and, for some brushes, a mask as large as the pattern; the sizes expected here are the pattern
 * bytes, doubled where there is a mask, plus 42.
 */
#include "raster/engine/PhysicalBrush.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "raster/engine/BitmapBrush.h"
#include "raster/engine/ColorModel.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/WorkBitmap.h"
#include "tests/support/HexBytes.h"
#include "tests/support/LogicalBrush.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using namespace rasterengine;

namespace {

// Logical colours keep red in the low byte, while the header of a physical object stores
// 0x00RRGGBB, so red reads back there as 0xFF0000.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

using Header = std::unique_ptr<std::uint8_t, void (*)(std::uint8_t*)>;

// The returned pointer owns the bitmap and releases it with deleteWorkBitmap, which also ends the
// reference to its bits. It has to stay alive while its header is used as a destination or
// pattern.
Header workBitmap(std::int16_t width, std::int16_t height, std::uint8_t bitsPixel,
                  std::uint8_t planes) {
    return Header(createWorkBitmap(width, height, bitsPixel, planes, 0), deleteWorkBitmap);
}

// The realised object, or empty when the size call answers 0.
std::vector<std::uint8_t> realize(const std::uint8_t* destination, std::int16_t width,
                                  std::int16_t height, std::int16_t scale,
                                  const std::uint8_t* brush, std::int16_t kind = kObjectBrush) {
    // A null output asks for the size alone. The second call must repeat the same arguments,
    // because format, scale and brush decide how many bytes are written into the buffer.
    const std::uint32_t size =
        realizeObjectOnBitmap(destination, width, height, scale, kind, brush, nullptr);
    if (size == 0) {
        return {};
    }
    std::vector<std::uint8_t> physical(size);
    EXPECT_EQ(
        realizeObjectOnBitmap(destination, width, height, scale, kind, brush, physical.data()), 1u);
    // The object records its own size in 16 bits, which bounds how large an object can be.
    EXPECT_EQ(kitDecodeU16(physical.data() + physbrush::kSize), size);
    return physical;
}

std::uint32_t rowBytes(const std::vector<std::uint8_t>& object) {
    // The field counts 32-bit words, so 4 words are a row of 16 bytes.
    return kitDecodeU16(object.data() + physbrush::kWordsPerRow) * 4u;
}

// Expanded row y of plane p.
std::vector<std::uint8_t> patternRow(const std::vector<std::uint8_t>& object, int plane, int y) {
    const std::uint32_t rows = kitDecodeU16(object.data() + physbrush::kRows);
    // Planes are stored whole, one after the other. With 8 rows of 16 bytes, row 2 of plane 1
    // starts (1 * 8 + 2) * 16 = 160 bytes into the pattern.
    const std::size_t start = physbrush::kPattern + (plane * rows + y) * rowBytes(object);
    return {object.begin() + start, object.begin() + start + rowBytes(object)};
}

class PhysicalBrushTest : public PlatformTest {};

TEST_F(PhysicalBrushTest, SizesFollowTheExpandedRows) {
    Header mono = workBitmap(16, 16, 1, 1);
    Header rgb = workBitmap(16, 16, 24, 1);
    const auto black = logicalBrush(platform::kBrushSolid, 0);
    const auto hatched = logicalBrush(platform::kBrushHatched, 0);
    // The solid brush has a pattern of 128 bytes and no mask: 128 + 42 = 170. The hatched brush
    // adds a mask of another 128 bytes, which gives 298.
    EXPECT_EQ(realizeObjectOnBitmap(mono.get(), 0, 0, 0, kObjectBrush, black.data(), nullptr),
              170u);
    EXPECT_EQ(realizeObjectOnBitmap(mono.get(), 0, 0, 0, kObjectBrush, hatched.data(), nullptr),
              298u);
    EXPECT_EQ(realizeObjectOnBitmap(rgb.get(), 16, 16, 1, kObjectBrush, black.data(), nullptr), 54u)
        << "a solid brush on 24 bits is 1 x 1";
    // Kinds -2 and 3 are not realised, and a size of 0 says so.
    EXPECT_EQ(realizeObjectOnBitmap(rgb.get(), 0, 0, 0, -2, black.data(), nullptr), 0u);
    EXPECT_EQ(realizeObjectOnBitmap(rgb.get(), 0, 0, 0, 3, black.data(), nullptr), 0u);
}

TEST_F(PhysicalBrushTest, EachRealizationTakesTheNextSerialAndWritesTheHeader) {
    Header mono = workBitmap(16, 16, 1, 1);
    const auto white = logicalBrush(platform::kBrushSolid, kWhite);
    const std::vector<std::uint8_t> first = realize(mono.get(), 0, 0, 0, white.data());
    const std::vector<std::uint8_t> second = realize(mono.get(), 0, 0, 0, white.data());
    // A width of 8 repeated 16 times gives 128 pixels, or 4 words of 32 bits. 8 rows of 16 bytes
    // are 128 bytes, and 42 more make 170, the AA00 in the header below.
    ASSERT_EQ(second.size(), 170u);
    // realize makes a size call before the second object is written, so a difference of exactly 1
    // shows that asking for the size takes no serial.
    EXPECT_EQ(kitDecodeU32(second.data()), kitDecodeU32(first.data()) + 1);
    // Size, tag, bpp, planes, solid kind, rows, width, repeat, expanded width, words, style,
    // monochrome flag, background and foreground (0x00RRGGBB), then the pattern.
    EXPECT_EQ(hexString({second.begin() + 4, second.begin() + 36}),
              hexString(hexBytes("AA00 48424D42 0100 01 01 0800 0800 1000 8000 0400 00 00"
                                 " FFFFFF00 FFFFFF00 0000")));
    // The 128 pattern bytes run from offset 36 to 164, and six bytes follow them up to the end.
    EXPECT_TRUE(std::all_of(second.begin() + 36, second.end() - 6,
                            [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(PhysicalBrushTest, SolidColoursA1BitBitmapCannotShowAreDithered) {
    Header mono = workBitmap(16, 16, 1, 1);
    const auto red = logicalBrush(platform::kBrushSolid, kRed);
    BitmapBrush record;
    // The call succeeds whether or not the colour is dithered. The descriptor tells the two apart:
    // it is the caller's own bytes for a colour used as it stands, and a pattern brush otherwise.
    ASSERT_TRUE(buildBitmapBrush(record, mono.get(), red.data(), true));
    const std::uint8_t* descriptor = bitmapBrushDescriptor(record);
    ASSERT_NE(descriptor, red.data());
    EXPECT_EQ(kitDecodeU16(descriptor), platform::kBrushPattern);
    const std::optional<EngineBitmap> pattern = readBitmapHeader(record.patternHeader);
    ASSERT_TRUE(pattern.has_value());
    EXPECT_EQ(pattern->width, 16);
    EXPECT_EQ(pattern->widthBytes, 2);
    const auto row = [&](std::int16_t y) {
        const std::uint8_t* bytes = scanlineAddress(*pattern, y);
        return hexString({bytes, bytes + 2});
    };
    // Red has a gray of 76. The first matrix entry is 205, above that gray, which agrees with the
    // clear leading bit of 0E.
    EXPECT_EQ(row(0), "0E 0E");
    EXPECT_EQ(row(1), "06 06");

    // Realised from the descriptor, the 16 x 16 pattern repeats across the expanded row.
    const std::vector<std::uint8_t> object = realize(mono.get(), 16, 16, 1, descriptor);
    ASSERT_FALSE(object.empty());
    EXPECT_EQ(hexString(patternRow(object, 0, 0)), hexString(hexBytes("0E0E0E0E 0E0E0E0E"
                                                                      " 0E0E0E0E 0E0E0E0E")));
    // The dithered brush is realised as a pattern, so it is not marked as solid although it began
    // as a solid colour.
    EXPECT_EQ(object[physbrush::kSolidKind], 0);

    // The record still holds the dithered red when black is built into it, so this also checks
    // that nothing of the earlier pattern remains. The descriptor is the address of the brush
    // bytes themselves, so those must outlive its use.
    for (std::uint32_t colour : {0u, kWhite}) {
        const auto pure = logicalBrush(platform::kBrushSolid, colour);
        ASSERT_TRUE(buildBitmapBrush(record, mono.get(), pure.data(), true));
        EXPECT_EQ(bitmapBrushDescriptor(record), pure.data()) << "not dithered";
        const std::vector<std::uint8_t> solid = realize(mono.get(), 0, 0, 0, pure.data());
        EXPECT_EQ(solid[physbrush::kSolidKind],
                  colour == 0 ? physbrush::kSolidBlack : physbrush::kSolidWhite);
    }
}

TEST_F(PhysicalBrushTest, ThreePlanesHoldRedGreenBlueOn1BitAndBlueGreenRedOn8Bit) {
    Header planar = workBitmap(16, 16, 1, 3);
    const auto red = logicalBrush(platform::kBrushSolid, kRed);
    BitmapBrush record;
    ASSERT_TRUE(buildBitmapBrush(record, planar.get(), red.data(), true));
    EXPECT_EQ(bitmapBrushDescriptor(record), red.data()) << "pure components are not dithered";
    const std::vector<std::uint8_t> object = realize(planar.get(), 0, 0, 0, red.data());
    ASSERT_FALSE(object.empty());
    // kRed has 255 in red and 0 elsewhere, so plane 0 is filled with ones and the other two stay
    // clear in each row.
    for (int y = 0; y < 8; ++y) {
        for (int plane = 0; plane < 3; ++plane) {
            const std::vector<std::uint8_t> row = patternRow(object, plane, y);
            EXPECT_TRUE(std::all_of(row.begin(), row.end(),
                                    [&](std::uint8_t b) { return b == (plane == 0 ? 0xFF : 0); }))
                << "plane " << plane << " row " << y;
        }
    }

    // A dithered colour: each plane is its component against the 16 x 16 matrix.
    const auto orange = logicalBrush(platform::kBrushSolid, 0x0080FF);
    ASSERT_TRUE(buildBitmapBrush(record, planar.get(), orange.data(), true));
    const std::optional<EngineBitmap> pattern = readBitmapHeader(record.patternHeader);
    ASSERT_TRUE(pattern.has_value());
    // In a bitmap the planes of one scan line lie side by side, 2 bytes each for 16 pixels, so six
    // bytes cover row 0. A realised object stores whole planes one after the other instead.
    const std::uint8_t* row0 = scanlineAddress(*pattern, 0);
    // In 0x0080FF red is 255 and sets all 16 bits, blue is 0 and sets none, and green at 128 sets
    // half of them.
    EXPECT_EQ(hexString({row0, row0 + 6}), "FF FF 0F 0F 00 00") << "red, green 128, blue";

    // The header is filled by hand for three planes of 8 bits, a format readBitmapHeader refuses
    // for its default use. One row of 8 bytes in three planes takes the 24 bytes of the block.
    std::array<std::uint8_t, 32> header{};
    std::vector<std::uint8_t> bits(3 * 8);
    kitEncodeU16(header.data() + pdevice::kWidthOffset, 8);
    kitEncodeU16(header.data() + pdevice::kHeightOffset, 1);
    kitEncodeU16(header.data() + pdevice::kWidthBytesOffset, 8);
    header[pdevice::kPlanesOffset] = 3;
    header[pdevice::kBitsPixelOffset] = 8;
    const FARREF reference = platform::FarReferenceTable::global().add(
        bits.data(), pdevice::kBitmapBitsReferenceKind, bits.size());
    kitEncodeU32(header.data() + pdevice::kBitsOffset, reference);
    const auto colour = logicalBrush(platform::kBrushSolid, 0x332211);
    const std::vector<std::uint8_t> eight = realize(header.data(), 0, 0, 0, colour.data());
    ASSERT_FALSE(eight.empty());
    // 0x332211 has blue 0x33, green 0x22 and red 0x11, so the planes run in the reverse of the
    // 1-bit order.
    EXPECT_EQ(patternRow(eight, 0, 0)[0], 0x33) << "blue first";
    EXPECT_EQ(patternRow(eight, 1, 0)[0], 0x22);
    EXPECT_EQ(patternRow(eight, 2, 0)[0], 0x11);
    // The table holds the address of a local vector, so the entry has to end before that vector is
    // destroyed.
    platform::FarReferenceTable::global().remove(reference);
}

TEST_F(PhysicalBrushTest, HatchesTakeTheirRowsScaledWithAMaskOfTheBackground) {
    Header rgb = workBitmap(16, 16, 24, 1);
    const auto horizontal = logicalBrush(platform::kBrushHatched, kRed, 0);
    const std::vector<std::uint8_t> object = realize(rgb.get(), 16, 16, 1, horizontal.data());
    // 16 pixels of 3 bytes make rows of 48. Pattern and mask take 768 bytes each, so the object
    // has 1578.
    ASSERT_EQ(object.size(), 48u * 16 * 2 + 42);
    // Pixels lie in memory as blue, green, red, so this is red although it reads like a number
    // with a low FF.
    const std::vector<std::uint8_t> red = hexBytes("0000FF");
    for (int y = 0; y < 16; ++y) {
        const std::vector<std::uint8_t> row = patternRow(object, 0, y);
        // The hatch cell is 8 rows high with its line in row 0, so over 16 rows the line comes
        // back at row 8.
        const bool foreground = y == 0 || y == 8;
        for (int x = 0; x < 16; ++x) {
            const std::vector<std::uint8_t> pixel(row.begin() + 3 * x, row.begin() + 3 * x + 3);
            ASSERT_EQ(pixel, foreground ? red : hexBytes("FFFFFF")) << x << ", " << y;
        }
    }
    EXPECT_EQ(kitDecodeU32(object.data() + physbrush::kForeground), 0xFF0000u);
    EXPECT_EQ(kitDecodeU32(object.data() + physbrush::kBackground), 0xFFFFFFu);
    // The mask starts 4 bytes after the pattern and has rows of the same 48 bytes, so mask + 48 is
    // its row 1, which is background.
    const std::size_t mask = physbrush::kPattern + 48 * 16 + 4;
    EXPECT_EQ(object[mask], 0) << "a hatch position";
    EXPECT_EQ(object[mask + 48], 0xFF) << "a background position";

    // Diagonal cross at scale 2 on 1 bit: each hatch bit covers 2 x 2 pixels.
    Header mono = workBitmap(16, 16, 1, 1);
    const auto cross = logicalBrush(platform::kBrushHatched, 0, 9);
    const std::vector<std::uint8_t> scaled = realize(mono.get(), 16, 16, 2, cross.data());
    ASSERT_FALSE(scaled.empty());
    EXPECT_EQ(kitDecodeU16(scaled.data() + physbrush::kWidth), 16);
    // The hatch row 01111110 with each bit doubled is 00111111 11111100, or 3F FC; the black lines
    // are the 0 bits. The next hatch row, 10111101, appears at y = 2 as CF F3.
    EXPECT_EQ(hexString(patternRow(scaled, 0, 0)).substr(0, 5), "3F FC") << "index 9 counts as 5";
    EXPECT_EQ(hexString(patternRow(scaled, 0, 2)).substr(0, 5), "CF F3");

    // Recoloured on 8 bits, the background positions take the gray of the new colour.
    Header gray = workBitmap(16, 16, 8, 1);
    std::vector<std::uint8_t> hatch = realize(gray.get(), 16, 16, 1, horizontal.data());
    // The finished object is changed in place, without being realised again. Row 0 keeps the gray
    // of red, 76, and row 1 turns from white to 149.
    recolorHatch(hatch.data(), 0x00FF00);
    EXPECT_EQ(patternRow(hatch, 0, 0)[0], bitmapGray(kRed)) << "hatch positions keep theirs";
    EXPECT_EQ(patternRow(hatch, 0, 1)[0], 149);
    EXPECT_EQ(kitDecodeU32(hatch.data() + physbrush::kBackground), 0x00FF00u);
}

TEST_F(PhysicalBrushTest, ObjectsPastSixtyFourKilobytesAreNotRealized) {
    Header rgb = workBitmap(16, 16, 24, 1);
    const auto hatched = logicalBrush(platform::kBrushHatched, 0, 1);
    // At scale 12 the cell is 96 pixels square: 96 rows of 288 bytes are 27648, and twice that
    // plus 42 is 55338.
    EXPECT_EQ(realizeObjectOnBitmap(rgb.get(), 16, 16, 12, kObjectBrush, hatched.data(), nullptr),
              55338u);
    // At scale 16 the pattern is 128 rows of 384 bytes, 49152 in all. With the mask it passes
    // 98304 bytes, more than the 16-bit size field can hold, so the answer is 0.
    EXPECT_EQ(realizeObjectOnBitmap(rgb.get(), 16, 16, 16, kObjectBrush, hatched.data(), nullptr),
              0u);
    EXPECT_EQ(realizeObjectOnBitmap(rgb.get(), 16, 16, -1, kObjectBrush, hatched.data(), nullptr),
              0u);
}

// A pattern brush over a pattern bitmap of the given format, filled by `fill`.
struct PatternBrush {
    // Two references are in play: the brush names the header, and the header names its bits. Both
    // must stay registered while the brush is realised.
    PatternBrush(std::int16_t width, std::int16_t height, std::uint8_t bitsPixel)
        : header(workBitmap(width, height, bitsPixel, 1)) {
        reference = platform::FarReferenceTable::global().add(
            header.get(), pdevice::kDeviceBlockKind, pdevice::kBitmapHeaderSize);
        brush = logicalBrush(platform::kBrushPattern, 0);
        kitEncodeU32(brush.data() + platform::kLogBrushPattern, reference);
    }
    // The body runs before the members are destroyed, so the reference to the header ends before
    // the bitmap is released.
    ~PatternBrush() { platform::FarReferenceTable::global().remove(reference); }
    std::uint8_t* row(std::int16_t y) {
        // The header is read again on each call and the result is used unchecked, so call this
        // while the header still describes a valid bitmap.
        return scanlineAddress(*readBitmapHeader(header.get()), y);
    }

    Header header;
    FARREF reference = 0;
    std::array<std::uint8_t, 8> brush{};
};

TEST_F(PhysicalBrushTest, APatternSmallerThanEightPixelsIsReadModuloItsSize) {
    PatternBrush two(2, 2, 24);
    // Pixels (0, 0) black, (1, 1) black, the others white.
    std::fill_n(two.row(0), 3, 0);
    // At 24 bits a pixel takes 3 bytes, so 3 bytes into the row is column 1.
    std::fill_n(two.row(1) + 3, 3, 0);
    Header rgb = workBitmap(16, 16, 24, 1);
    const std::vector<std::uint8_t> object = realize(rgb.get(), 0, 0, 0, two.brush.data());
    ASSERT_FALSE(object.empty());
    EXPECT_EQ(object[physbrush::kMonochrome], 1) << "only black and white";
    // Row 2 reads pattern row 2 % 2 = 0, and row 3 reads row 1. 17 characters of the hex text are
    // six bytes, or two pixels.
    EXPECT_EQ(hexString(patternRow(object, 0, 2)).substr(0, 17), "00 00 00 FF FF FF");
    EXPECT_EQ(hexString(patternRow(object, 0, 3)).substr(0, 17), "FF FF FF 00 00 00");
    // Here set mask bytes stand for the black pixels, whereas in a hatch they stand for the
    // background.
    const std::size_t mask = physbrush::kPattern + rowBytes(object) * 8 + 4;
    EXPECT_EQ(object[mask], 0xFF) << "the mask marks the black pixels";

    std::vector<std::uint8_t> recoloured = object;
    // The first colour replaces black and the second replaces white: pixel 0 becomes red, 00 00 FF
    // in memory, and pixel 1 green, 00 FF 00.
    recolorMonoPattern(recoloured.data(), kRed, 0x00FF00);
    EXPECT_EQ(hexString(patternRow(recoloured, 0, 0)).substr(0, 17), "00 00 FF 00 FF 00");

    PatternBrush empty(1, 1, 8);
    // The width is cleared in the finished header because createWorkBitmap counts a width of 0 as
    // 1.
    kitEncodeU16(empty.header.get() + pdevice::kWidthOffset, 0);
    EXPECT_EQ(realizeObjectOnBitmap(rgb.get(), 0, 0, 0, kObjectBrush, empty.brush.data(), nullptr),
              0u)
        << "a pattern of width 0";
}

TEST_F(PhysicalBrushTest, OneBitPatternsTakeTheirColumnModuloEight) {
    PatternBrush pattern(16, 8, 1);
    for (std::int16_t y = 0; y < 8; ++y) {
        pattern.row(y)[0] = 0xF0;
        pattern.row(y)[1] = 0x00;
    }
    Header mono = workBitmap(16, 16, 1, 1);
    const std::vector<std::uint8_t> object = realize(mono.get(), 16, 16, 1, pattern.brush.data());
    ASSERT_FALSE(object.empty());
    // Column 8 reads column 0 again, so the 0x00 in the second byte of the pattern does not show
    // up.
    EXPECT_EQ(hexString(patternRow(object, 0, 0)).substr(0, 5), "F0 F0");
    EXPECT_EQ(object[physbrush::kMonochrome], 1) << "a scale was given";
    const std::vector<std::uint8_t> unscaled = realize(mono.get(), 16, 16, 0, pattern.brush.data());
    EXPECT_EQ(unscaled[physbrush::kMonochrome], 0);
}

TEST_F(PhysicalBrushTest, PensAreSolidBrushesOfTheirColour) {
    Header mono = workBitmap(16, 16, 1, 1);
    std::array<std::uint8_t, 10> pen{};
    kitEncodeU32(pen.data() + platform::kLogPenColor, kRed);
    // The scale of 5 has no effect on the size: 8 rows of 16 bytes, doubled for the mask, plus 42
    // give 298. The 06 06 below is row 1 of the dithered red pattern.
    const std::vector<std::uint8_t> object = realize(mono.get(), 16, 16, 5, pen.data(), kObjectPen);
    ASSERT_EQ(object.size(), 298u) << "realized without a scale, from the dithered pattern";
    EXPECT_EQ(hexString(patternRow(object, 0, 1)).substr(0, 5), "06 06");
}

TEST_F(PhysicalBrushTest, PatternAndMaskFitTheSizeForEveryStyleAndFormat) {
    struct Format {
        std::uint8_t bitsPixel, planes;
    };
    PatternBrush pattern(8, 8, 8);
    for (const Format format : {Format{1, 1}, Format{1, 3}, Format{8, 1}, Format{24, 1}}) {
        Header destination = workBitmap(16, 16, format.bitsPixel, format.planes);
        // With four formats, five styles and three scales, 60 objects are checked. The pattern
        // style needs the bytes of the shared pattern brush, because those from logicalBrush carry
        // no reference to a bitmap.
        for (std::uint16_t style = 0; style <= 4; ++style) {
            std::array<std::uint8_t, 8> brush = logicalBrush(style, 0x123456, 3);
            if (style == platform::kBrushPattern) {
                brush = pattern.brush;
            }
            for (std::int16_t scale : {0, 1, 3}) {
                SCOPED_TRACE(testing::Message()
                             << "format " << int(format.planes) << "x" << int(format.bitsPixel)
                             << " style " << style << " scale " << scale);
                const std::vector<std::uint8_t> object =
                    realize(destination.get(), 16, 16, scale, brush.data());
                ASSERT_FALSE(object.empty());
                const std::size_t pattern = std::size_t{rowBytes(object)} *
                                            kitDecodeU16(object.data() + physbrush::kRows) *
                                            format.planes;
                // Styles 1 and 2 must have room for a mask whatever their size. For the others a
                // mask is assumed when the object is larger than the pattern plus 42 bytes.
                const bool masked = style == 1 || style == 2 || object.size() > pattern + 42;
                // The end of the mask has to lie inside the object. With 128 pattern bytes
                // starting at 36 that is 36 + 128 + 4 + 128 = 296, within a size of 298.
                EXPECT_LE(physbrush::kPattern + pattern + (masked ? 4 + pattern : 0),
                          object.size());
                // A row must hold its expanded pixels: 4 words give 128 bits, just enough for 128
                // pixels of 1 bit.
                EXPECT_GE(kitDecodeU16(object.data() + physbrush::kWordsPerRow) * 32u,
                          kitDecodeU16(object.data() + physbrush::kExpandedWidth) *
                              std::uint32_t{format.bitsPixel});
            }
        }
    }
}

} // namespace
