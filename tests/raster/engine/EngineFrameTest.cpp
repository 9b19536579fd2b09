/*
 * Checks how engine bitmaps lie in memory, together with the colour tables and raster-operation
 * tests of the colour model. Work bitmaps are created, read back through readBitmapHeader and
 * addressed with scanlineAddress and stepScanline, with sizes on both sides of the 64 KB segment
 * limit. Hand-made headers from HeaderFixture go through the same reader to show which field
 * values it refuses. Both kinds reach their pixels through a reference in the global
 * FarReferenceTable, so a header can be read just as long as that reference is registered.
 */
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "raster/engine/ColorModel.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/WorkBitmap.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

using namespace rasterengine;

namespace {

class EngineFrameTest : public PlatformTest {};

TEST_F(EngineFrameTest, AWorkBitmapLargerThanASegmentKeepsWholeRowsInEachSegment) {
    // 5100 one-bit pixels need 637.5 bytes, rounded up to an even 638. A segment of 65536 bytes
    // holds 102 such rows (65076 bytes) and leaves 460 bytes of fill, so 200 rows need a second
    // segment.
    std::uint8_t* header = createWorkBitmap(5100, 200, 1, 1, 0x12345678);
    ASSERT_NE(header, nullptr);
    // The four bytes at offset 10 are a reference handed out by the table, not a fixed value, so
    // the header is compared in two pieces around them.
    const std::vector<std::uint8_t> fields(header, header + 32);
    // Type, width, height, bytes per row, planes, bits per pixel | bits reference (skipped) |
    // bytes per plane, device, increment, rows per segment, fill, reserved.
    EXPECT_EQ(hexString({fields.begin(), fields.begin() + 10}),
              hexString(hexBytes("0000 EC13 C800 7E02 01 01")));
    // The fields are little-endian: 70F20100 is 127600, which is 638 * 200 without the fill, 6600
    // is 102 rows and CC01 is 460 bytes.
    EXPECT_EQ(hexString({fields.begin() + 14, fields.end()}),
              hexString(hexBytes("70F20100 78563412 0800 6600 CC01 00000000")));
    const std::optional<EngineBitmap> bitmap = readBitmapHeader(header);
    ASSERT_TRUE(bitmap.has_value());
    // The block has to cover two whole segments, 2 * 65536 bytes, although the rows alone take
    // 127600.
    EXPECT_GE(bitmap->bitsSize, 131072u);

    std::uint8_t* row101 = scanlineAddress(*bitmap, 101);
    std::uint8_t* row102 = scanlineAddress(*bitmap, 102);
    EXPECT_EQ(row101, bitmap->bits + 101 * 638);
    EXPECT_EQ(row102, bitmap->bits + 65536) << "row 102 starts segment 1";
    // Row 101 starts at 64438, so plain addition of 638 would land at 65076, inside the fill. The
    // step must add the 460 fill bytes on the way down and take them off on the way up.
    EXPECT_EQ(stepScanline(*bitmap, row101, 638), row102);
    EXPECT_EQ(stepScanline(*bitmap, row102, -638), row101);
    EXPECT_EQ(stepScanline(*bitmap, row101 + 5, 638), row102 + 5) << "the column is kept";
    EXPECT_EQ(stepScanline(*bitmap, row102, 638), row102 + 638);

    for (std::int16_t y = 0; y < 200; ++y) {
        const std::uint8_t* row = scanlineAddress(*bitmap, y);
        ASSERT_TRUE(std::all_of(row, row + 638, [](std::uint8_t b) { return b == 0xFF; }))
            << "row " << y << " starts white";
    }
    // 102 * 638 = 65076 is the first byte after row 101. The 460 bytes from there to 65536 belong
    // to no row and stay 0 while the rows are 0xFF.
    const std::uint8_t* fill = bitmap->bits + 102 * 638;
    EXPECT_TRUE(std::all_of(fill, fill + 460, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(scanlineAddress(*bitmap, -1), nullptr);
    deleteWorkBitmap(header);
}

TEST_F(EngineFrameTest, WorkBitmapSizes) {
    struct Case {
        std::int16_t width, height;
        std::uint8_t bitsPixel, planes;
        // When false, creation must answer null and the two expected values below are not looked
        // at.
        bool made;
        std::uint16_t widthBytes;
        std::int16_t rowsPerSegment;
    };
    // Rows round up to an even number of bytes: 17 bits take 3 bytes and become 4, while 10 pixels
    // of 24 bits take exactly 30. 21846 * 3 = 65538 is more than a segment, so not even one whole
    // row would fit.
    const Case cases[] = {
        {0, 0, 1, 1, true, 2, 1},                                   // 0 counts as 1
        {17, 3, 1, 3, true, 4, 3},                                  // three planes in one segment
        {10, 4, 24, 1, true, 30, 4},                                // 24 bits
        {21846, 1, 24, 1, false, 0, 0},                             // a scan line of 65538 bytes
        {-1, 4, 1, 1, false, 0, 0},                                 // negative sizes
        {4, -1, 1, 1, false, 0, 0},     {4, 4, 16, 1, false, 0, 0}, // not a format the engine draws
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        std::uint8_t* header = createWorkBitmap(c.width, c.height, c.bitsPixel, c.planes, 0);
        ASSERT_EQ(header != nullptr, c.made);
        if (header == nullptr) {
            continue;
        }
        const std::optional<EngineBitmap> bitmap = readBitmapHeader(header);
        ASSERT_TRUE(bitmap.has_value());
        EXPECT_EQ(bitmap->widthBytes, c.widthBytes);
        EXPECT_EQ(bitmap->rowsPerSegment, c.rowsPerSegment);
        // The bitmaps made here fit in one segment, so there is no step from one segment to the
        // next.
        EXPECT_EQ(bitmap->segmentIncrement, 0);
        deleteWorkBitmap(header);
    }
}

TEST_F(EngineFrameTest, DeletingAWorkBitmapEndsTheReferenceToItsBits) {
    // The table is global and may already hold entries, so the counts are compared with the one
    // found at the start.
    const std::size_t before = platform::FarReferenceTable::global().size();
    std::uint8_t* header = createWorkBitmap(8, 8, 8, 1, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(platform::FarReferenceTable::global().size(), before + 1);
    deleteWorkBitmap(header);
    EXPECT_EQ(platform::FarReferenceTable::global().size(), before);
}

// A 1-bit header of 16 x 4 pixels over a block of the given size.
struct HeaderFixture {
    // Fields not set here stay 0 from the array's initialiser, which describes a bitmap of type 0
    // in a single segment. Four rows of 2 bytes need 8 bytes of block. The table is given the
    // address of the vector's storage, so bits must not be resized while the reference is
    // registered.
    explicit HeaderFixture(std::size_t blockSize) : bits(blockSize) {
        kitEncodeU16(header.data() + pdevice::kWidthOffset, 16);
        kitEncodeU16(header.data() + pdevice::kHeightOffset, 4);
        kitEncodeU16(header.data() + pdevice::kWidthBytesOffset, 2);
        header[pdevice::kPlanesOffset] = 1;
        header[pdevice::kBitsPixelOffset] = 1;
        reference = platform::FarReferenceTable::global().add(
            bits.data(), pdevice::kBitmapBitsReferenceKind, bits.size());
        kitEncodeU32(header.data() + pdevice::kBitsOffset, reference);
    }
    // The body runs before the members are destroyed, so the reference ends before the vector
    // frees its storage.
    ~HeaderFixture() { platform::FarReferenceTable::global().remove(reference); }
    std::array<std::uint8_t, 32> header{};
    std::vector<std::uint8_t> bits;
    FARREF reference = 0;
};

TEST_F(EngineFrameTest, HeadersThatDoNotHoldTheirRowsAreRefused) {
    // The temporary lives until the end of the full expression, so its reference is still
    // registered while the header is read. 4 * 2 = 8 bytes fit exactly, and 7 are one short.
    EXPECT_TRUE(readBitmapHeader(HeaderFixture(8).header.data()).has_value());
    EXPECT_FALSE(readBitmapHeader(HeaderFixture(7).header.data()).has_value())
        << "the last row runs past the block";
    EXPECT_FALSE(readBitmapHeader(nullptr).has_value());

    struct Bad {
        const char* what;
        std::size_t offset;
        std::uint16_t value;
        // True writes a 16-bit field, false a single byte. Planes and bits per pixel are
        // neighbouring bytes, so a word written at offset 8 would change both.
        bool word;
    };
    // Each entry spoils one field of a header that is otherwise accepted. Width 17 needs 3 bytes
    // where the rows have 2. The entry at offset 10 clears the low word of the bits reference.
    const Bad bad[] = {
        {"type", 0, 1, true},
        {"negative width", 2, 0xFFFF, true},
        {"negative height", 4, 0x8000, true},
        {"odd bytes per row", 6, 3, true},
        {"rows shorter than their bits", 2, 17, true},
        {"two planes", 8, 2, false},
        {"4 bits per pixel", 9, 4, false},
        {"rows per segment below the height without segments", 24, 2, true},
        {"bits of another kind", 10, 0, true},
    };
    for (const Bad& b : bad) {
        // The block is larger than the 8 bytes needed, so rows of 3 bytes (12 in all) are refused
        // for being odd and not for lack of space.
        HeaderFixture fixture(64);
        if (b.word) {
            kitEncodeU16(fixture.header.data() + b.offset, b.value);
        } else {
            fixture.header[b.offset] = static_cast<std::uint8_t>(b.value);
        }
        EXPECT_FALSE(readBitmapHeader(fixture.header.data()).has_value()) << b.what;
    }

    // With 2 rows of 2 bytes per segment, row 2 starts at 65536, so the block needs a full segment
    // and a little more. 4 bytes of rows and 65532 of fill make 65536; a fill of 4 makes just 8.
    HeaderFixture segmented(65536 + 8);
    kitEncodeU16(segmented.header.data() + pdevice::kSegmentIndexOffset, 8);
    kitEncodeU16(segmented.header.data() + pdevice::kScanSegmentOffset, 2);
    kitEncodeU16(segmented.header.data() + pdevice::kFillBytesOffset, 65532);
    EXPECT_TRUE(readBitmapHeader(segmented.header.data()).has_value());
    kitEncodeU16(segmented.header.data() + pdevice::kFillBytesOffset, 4);
    EXPECT_FALSE(readBitmapHeader(segmented.header.data()).has_value())
        << "fill and rows per segment disagree";

    // One row of 16 bytes in three planes takes 48 of the 64 bytes, so size is not the cause of
    // the refusal. The use passed to the reader decides.
    HeaderFixture threePlaneEight(64);
    threePlaneEight.header[pdevice::kPlanesOffset] = 3;
    threePlaneEight.header[pdevice::kBitsPixelOffset] = 8;
    kitEncodeU16(threePlaneEight.header.data() + pdevice::kWidthBytesOffset, 16);
    kitEncodeU16(threePlaneEight.header.data() + pdevice::kHeightOffset, 1);
    EXPECT_FALSE(readBitmapHeader(threePlaneEight.header.data()).has_value());
    EXPECT_TRUE(readBitmapHeader(threePlaneEight.header.data(), HeaderUse::PhysicalObject));
}

// Headers are read once per call, row after row: a header read before must still follow its
// bytes, the use it is read for, and the reference to its bits.
TEST_F(EngineFrameTest, AHeaderReadAgainFollowsItsBytesItsUseAndItsBits) {
    HeaderFixture fixture(64);
    const std::uint8_t* header = fixture.header.data();
    ASSERT_TRUE(readBitmapHeader(header).has_value());
    EXPECT_EQ(readBitmapHeader(header)->bits, fixture.bits.data());

    kitEncodeU16(fixture.header.data() + pdevice::kHeightOffset, 33);
    EXPECT_FALSE(readBitmapHeader(header).has_value()) << "33 rows of 2 bytes in 64";
    // Putting the height back must make the header readable again, so an earlier refusal may not
    // stick.
    kitEncodeU16(fixture.header.data() + pdevice::kHeightOffset, 4);
    EXPECT_EQ(readBitmapHeader(header)->height, 4);

    // 16 pixels of 16 bits need 32 bytes, so the row length and height change with the depth to
    // keep the rest of the header consistent.
    fixture.header[pdevice::kBitsPixelOffset] = 16;
    kitEncodeU16(fixture.header.data() + pdevice::kWidthBytesOffset, 32);
    kitEncodeU16(fixture.header.data() + pdevice::kHeightOffset, 1);
    EXPECT_TRUE(readBitmapHeader(header, HeaderUse::PatternSource).has_value());
    EXPECT_FALSE(readBitmapHeader(header).has_value()) << "16 bits only as a brush's pattern";
    EXPECT_TRUE(readBitmapHeader(header, HeaderUse::PatternSource).has_value());

    // No header byte changes here, so a reader that compared the bytes alone would miss that the
    // bits are gone.
    platform::FarReferenceTable::global().remove(fixture.reference);
    EXPECT_FALSE(readBitmapHeader(header, HeaderUse::PatternSource).has_value())
        << "the bits' reference has ended";
}

TEST_F(EngineFrameTest, RowsPerSegmentOfZeroAddressEveryRowInOneSegment) {
    HeaderFixture fixture(8);
    const std::optional<EngineBitmap> bitmap = readBitmapHeader(fixture.header.data());
    ASSERT_TRUE(bitmap.has_value());
    for (std::int16_t y = 0; y < 4; ++y) {
        EXPECT_EQ(scanlineAddress(*bitmap, y), fixture.bits.data() + 2 * y);
    }
    EXPECT_EQ(stepScanline(*bitmap, fixture.bits.data() + 2, 2), fixture.bits.data() + 4);
    // A step of 2 from row 3 at offset 6 reaches 8, the end of the block, and null comes back
    // instead of an address outside it.
    EXPECT_EQ(stepScanline(*bitmap, fixture.bits.data() + 6, 2), nullptr) << "past the last row";
}

TEST_F(EngineFrameTest, TheRowBufferOnlyGrowsAndPlacesItsMaskHalfByTheRequest) {
    ASSERT_EQ(reserveRowBuffer(100), 1);
    // A lower bound, because the buffer is shared and an earlier request may have left it larger.
    EXPECT_GE(rowBufferSize(), 116u);
    EXPECT_EQ(rowBufferMask() - rowBuffer(), 56) << "(100 / 2 + 7) & ~3";
    const std::uint32_t size = rowBufferSize();
    ASSERT_EQ(reserveRowBuffer(10), 1);
    EXPECT_EQ(rowBufferSize(), size);
    // (10 / 2 + 7) & ~3 = 12: the mask half moves with the request although the buffer keeps its
    // size.
    EXPECT_EQ(rowBufferMask() - rowBuffer(), 12);
    EXPECT_EQ(reserveRowBuffer(-1), 0);
}

TEST_F(EngineFrameTest, TheMonoDibRefusesNegativeSizes) {
    HeaderFixture fixture(8);
    // 0xFFF0 is -16 as a signed 16-bit width.
    kitEncodeU16(fixture.header.data() + pdevice::kWidthOffset, 0xFFF0);
    std::uint8_t* bits = nullptr;
    EXPECT_EQ(makeMonoDib(fixture.header.data(), bits), nullptr);
    EXPECT_EQ(bits, nullptr);
}

TEST(ColorModelTest, MatricesGrayAndEdgeMasks) {
    EXPECT_EQ(kThresholdTable16[0], 205);
    EXPECT_EQ(kThresholdTable16[64], 46);
    EXPECT_EQ(kThresholdTable16[255], 87);
    EXPECT_EQ(kThresholdTable8[0], 4);
    EXPECT_EQ(kThresholdTable8[63], 72);
    // Red is the low byte of a colour. Full red gives 76 and full green 149, the usual weights
    // 0.299 and 0.587 times 255, cut to whole numbers.
    EXPECT_EQ(bitmapGray(0x0000FF), 76);
    EXPECT_EQ(bitmapGray(0xFFFFFF), 255);
    EXPECT_EQ(bitmapGray(0x00FF00), 149);
    // Bytes of the masks in memory order.
    const auto bytes = [](std::uint32_t mask) {
        std::vector<std::uint8_t> out(4);
        kitEncodeU32(out.data(), mask);
        return hexString(out);
    };
    // Entry n has its first n bits set, counted from the top bit of the first byte. The encoding
    // is little-endian, so entry 9, FF 80 in memory, is 0x000080FF as a number.
    EXPECT_EQ(bytes(kEdgeMasks[0]), "00 00 00 00");
    EXPECT_EQ(bytes(kEdgeMasks[1]), "80 00 00 00");
    EXPECT_EQ(bytes(kEdgeMasks[8]), "FF 00 00 00");
    EXPECT_EQ(bytes(kEdgeMasks[9]), "FF 80 00 00");
    EXPECT_EQ(bytes(kEdgeMasks[31]), "FF FF FF FE");
}

TEST(ColorModelTest, OperandTestsOfTheRasterOperations) {
    // The index is the operation's truth table: 0xCC copies the source and 0xF0 the pattern, so
    // each depends on one operand and not on the other.
    EXPECT_EQ(ropUsesSource(0xCC), 1);
    EXPECT_EQ(ropUsesPattern(0xCC), 0);
    EXPECT_EQ(ropUsesPattern(0xF0), 1);
    EXPECT_EQ(ropUsesSource(0xF0), 0);
    // 0x00 and 0xFF give constant results, and the last two values lie beyond the 256 operations;
    // all four must answer 0.
    for (std::uint16_t index : {0x00, 0xFF, 0x100, 0xFFFF}) {
        EXPECT_EQ(ropUsesSource(index), 0) << index;
        EXPECT_EQ(ropUsesPattern(index), 0) << index;
    }
    int withoutPattern = 0;
    // An operation ignores the pattern when its two hex digits are equal. From 0x11 to 0xEE that
    // makes 14. The sum relies on the answer being exactly 0 or 1.
    for (std::uint16_t index = 1; index < 255; ++index) {
        withoutPattern += 1 - ropUsesPattern(index);
    }
    EXPECT_EQ(withoutPattern, 14);
}

TEST(ColorModelTest, ColorInfoKeepsTheTopByteOnlyWhereTheBitmapIsNotIndexed) {
    std::array<std::uint8_t, 32> header{};
    header[pdevice::kPlanesOffset] = 1;
    header[pdevice::kBitsPixelOffset] = 24;
    std::uint32_t physical = 0;
    EXPECT_EQ(colorInfoOnBitmap(header.data(), 0x01000005, &physical), 0x01000005u);
    header[pdevice::kBitsPixelOffset] = 8;
    EXPECT_EQ(colorInfoOnBitmap(header.data(), 0x01000005, &physical), 0x00000005u);
    EXPECT_EQ(physical, 0x00000005u);
    // The output pointer is optional, and null leaves the returned colour the same.
    EXPECT_EQ(colorInfoOnBitmap(header.data(), 0x01000005, nullptr), 0x00000005u);
}

} // namespace
