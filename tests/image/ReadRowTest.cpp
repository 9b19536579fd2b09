// Rows delivered by GBitmap::readRow from every stored format.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/GBitmap.h"
#include "image/HugeMemory.h"
#include "tests/support/HexBytes.h"

namespace {

// One stored row and the bytes expected from reading part of it. Both are written as hex text, so
// a case also fixes the length that readRow returns: a row of the wrong length fails just as a
// wrong byte does.
struct RowCase {
    const char* what;
    const char* bytes;
    std::uint8_t bitsPerPixel;
    std::uint8_t planes;
    std::int16_t width;
    // 0 means blue is stored first, 1 means red first. With three 1-bit planes it picks the plane
    // of the highest index bit: the second pixel of F0 CC AA has plane bits 1, 1, 0 and reads as 6
    // with order 0, as 3 with order 1.
    std::uint16_t rgbOrder;
    // The range is taken from the stored row and then reversed, not counted from the far end.
    // Pixels 0 to 2 of the mirrored three-plane case are stored as 7, 6, 5 and arrive as 5, 6, 7.
    std::uint16_t mirrored;
    // x1 is included and x2 is not. An empty range or a negative x1 delivers no bytes.
    std::int16_t x1, x2;
    // For colour pixels 2 asks for blue first and 3 for red first, while 0, 1 and 4 give one gray
    // byte per pixel. A single 8-bit plane read with 0 delivers its stored bytes.
    std::uint16_t readKind;
    const char* row;
};

// One row of the given format over borrowed bytes (alignment 1).
std::string readOne(const RowCase& c) {
    std::vector<std::uint8_t> bytes = hexBytes(c.bytes);
    // The leading 0 says that the bitmap only borrows the bits, so the vector has to outlive it.
    GBitmap bitmap(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()), 1,
                   GBox{0, 0, c.width, 1}, c.bitsPerPixel, c.planes, c.rgbOrder, 0, nullptr, 0,
                   c.mirrored, 0, 0, 0, 0, 0, 0, 0);
    // Four spare bytes follow the row, and the 0xEE filling shows both a write past the end and a
    // byte that was counted but not written.
    std::vector<std::uint8_t> out(bitmap.rowBytes(c.x1, c.x2) + 4, 0xEE);
    const std::uint16_t n = bitmap.readRow(out.data(), c.x1, c.x2, 0, c.readKind);
    EXPECT_EQ(out[bitmap.rowBytes(c.x1, c.x2)], 0xEE) << "wrote past rowBytes";
    // Cutting to the returned count makes the comparison cover the length too.
    out.resize(n);
    return hexString(out);
}

TEST(ReadRow, EveryFormat) {
    // Some cases worked out. Bits 3 to 10 of A5 F0 are 0010 1111, hence 2F. An odd number of 4-bit
    // pixels leaves a zero low nibble: 2, 3, 4 become 23 40. The 16-bit pixel 00 7C is the word
    // 0x7C00, red 31, widened to F8 and as gray 248 * 30 / 100 = 74, hence 4A. Pixels past the
    // stored data read as zero. At two bits per pixel one byte is counted but none written, so the
    // EE of the filling remains.
    const RowCase cases[] = {
        {"1-bit shifted", "A5 F0", 1, 1, 16, 0, 0, 3, 11, 0, "2F"},
        {"1-bit whole", "A5 F0", 1, 1, 16, 0, 0, 0, 16, 0, "A5 F0"},
        {"1-bit shifted, long", "01 23 45 67 89 AB CD EF 11 22", 1, 1, 80, 0, 0, 5, 77, 0,
         "24 68 AC F1 35 79 BD E2 24"},
        {"three planes", "F0 CC AA", 1, 3, 8, 0, 0, 0, 8, 0, "76 54 32 10"},
        {"three planes swapped", "F0 CC AA", 1, 3, 8, 1, 0, 0, 8, 0, "73 51 62 40"},
        {"three planes, red first asked", "F0 CC AA", 1, 3, 8, 1, 0, 0, 8, 3, "76 54 32 10"},
        {"three planes, odd count", "F0 80 CC 00 AA 80", 1, 3, 9, 0, 0, 0, 9, 0, "76 54 32 10 57"},
        {"three planes shifted", "F0 CC AA", 1, 3, 8, 0, 0, 1, 5, 0, "65 43"},
        {"4-bit odd start", "12 34 56", 4, 1, 6, 0, 0, 1, 4, 0, "23 40"},
        {"4-bit even start", "12 34 56", 4, 1, 6, 0, 0, 2, 6, 0, "34 56"},
        {"8-bit", "01 02 03 04", 8, 1, 4, 0, 0, 1, 3, 0, "02 03"},
        {"8-bit planes as stored", "10 11 20 21 30 31", 8, 3, 2, 0, 0, 0, 2, 2,
         "10 20 30 11 21 31"},
        {"8-bit planes swapped", "10 11 20 21 30 31", 8, 3, 2, 1, 0, 0, 2, 2, "30 20 10 31 21 11"},
        {"8-bit planes gray, plane 2 red", "00 11 00 22 FF 33", 8, 3, 2, 0, 0, 0, 2, 0, "4C 25"},
        {"8-bit planes gray, plane 0 red", "FF 11 00 22 00 33", 8, 3, 2, 1, 0, 0, 2, 0, "4C 1E"},
        {"24-bit as stored", "01 02 03", 24, 1, 1, 0, 0, 0, 1, 2, "01 02 03"},
        {"24-bit reversed", "01 02 03", 24, 1, 1, 0, 0, 0, 1, 3, "03 02 01"},
        {"24-bit red first, blue first asked", "01 02 03", 24, 1, 1, 1, 0, 0, 1, 2, "03 02 01"},
        {"24-bit red first, red first asked", "01 02 03", 24, 1, 1, 1, 0, 0, 1, 3, "01 02 03"},
        {"24-bit gray, red last", "00 00 FF", 24, 1, 1, 0, 0, 0, 1, 0, "4C"},
        {"24-bit gray, red first", "FF 00 00", 24, 1, 1, 1, 0, 0, 1, 4, "4C"},
        {"24-bit gray, kind 1", "00 FF 00 FF FF FF", 24, 1, 2, 0, 0, 0, 2, 1, "96 FF"},
        {"16-bit red", "00 7C", 16, 1, 1, 0, 0, 0, 1, 2, "00 00 F8"},
        {"16-bit red, red first", "00 7C", 16, 1, 1, 1, 0, 0, 1, 2, "F8 00 00"},
        {"16-bit gray", "00 7C", 16, 1, 1, 0, 0, 0, 1, 0, "4A"},
        {"16-bit gray, red first", "00 7C", 16, 1, 1, 1, 0, 0, 1, 0, "4A"},
        {"16-bit all components", "FF 7F", 16, 1, 1, 0, 0, 0, 1, 3, "F8 F8 F8"},
        {"32-bit", "11 22 33 00", 32, 1, 1, 0, 0, 0, 1, 2, "11 22 33"},
        {"mirrored 8-bit", "01 02 03", 8, 1, 3, 0, 1, 0, 3, 0, "03 02 01"},
        {"mirrored 1-bit", "A5 C0", 1, 1, 10, 0, 1, 0, 10, 0, "E9 40"},
        {"mirrored 1-bit shifted", "A5 C0", 1, 1, 10, 0, 1, 1, 9, 0, "D2"},
        {"mirrored 4-bit", "12 34 50", 4, 1, 5, 0, 1, 0, 5, 0, "54 32 10"},
        {"mirrored three planes", "F0 CC AA", 1, 3, 8, 0, 1, 0, 3, 0, "56 70"},
        {"mirrored triples", "01 02 03 04 05 06", 24, 1, 2, 0, 1, 0, 2, 2, "04 05 06 01 02 03"},
        {"mirrored gray", "00 00 FF FF FF FF", 24, 1, 2, 0, 1, 0, 2, 0, "FF 4C"},
        {"past the data", "01 02", 8, 1, 4, 0, 0, 1, 4, 0, "02 00 00"},
        {"empty range", "01 02", 8, 1, 2, 0, 0, 1, 1, 0, ""},
        {"range before the row", "01 02", 8, 1, 2, 0, 0, -1, 1, 0, ""},
        {"two bits per pixel", "FF", 2, 1, 4, 0, 0, 0, 4, 0, "EE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readOne(c), c.row);
    }
}

// A component narrower than eight bits is shifted up with zeros below it, so a full 5-bit value
// gives F8 and a full 6-bit one FC, not FF. A wider one loses its low bits: 0x200 of ten bits
// becomes 0x80.
TEST(ReadRow, ComponentWidthsScaleToEightBits) {
    const struct {
        const char* what;
        std::uint8_t bitsPerPixel;
        // In the order red, green, blue, the reverse of the delivered row. An empty mask, or one
        // with no bit inside the pixel, gives 0 for its component.
        std::uint32_t masks[3];
        const char* pixel;
        const char* row; // blue, green, red
    } cases[] = {
        {"5-6-5", 16, {0xF800, 0x07E0, 0x001F}, "FF FF", "F8 FC F8"},
        {"10 bits", 32, {0x3FF00000, 0xFFC00, 0x3FF}, "FF FF FF 3F", "FF FF FF"},
        {"10 bits, half", 32, {0x3FF00000, 0xFFC00, 0x3FF}, "00 02 00 00", "80 00 00"},
        {"no bit in the pixel", 16, {0xF0000, 0x07E0, 0x001F}, "FF FF", "F8 FC 00"},
        {"32 bits", 32, {0xFFFFFFFF, 0, 0}, "FF FF FF FF", "00 00 FF"},
        {"given 8-8-8", 32, {0xFF0000, 0xFF00, 0xFF}, "01 02 03 00", "01 02 03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = hexBytes(c.pixel);
        // The 1 before the masks makes the bitmap use them. The pixel bytes form a little-endian
        // number: 01 02 03 00 is 0x030201, whose low byte is the blue of the last case.
        GBitmap bitmap(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()), 1,
                       GBox{0, 0, 1, 1}, c.bitsPerPixel, 1, 0, 0, nullptr, 0, 0, 1, c.masks[0],
                       c.masks[1], c.masks[2], 0, 0, 0);
        std::uint8_t out[3];
        ASSERT_EQ(bitmap.readRow(out, 0, 1, 0, GBitmap::kReadBlueFirst), 3);
        EXPECT_EQ(hexString({out, out + 3}), c.row);
    }
}

TEST(ReadRow, MasksFromTheFormat) {
    std::uint8_t pixel[4] = {};
    GBitmap given(0, pixel, 4, 1, GBox{0, 0, 1, 1}, 32, 1, 0, 0, nullptr, 0, 0, 1, 0xFF0000, 0xFF00,
                  0xFF, 0, 0, 0);
    // The flag before the masks is 0, so the values 1, 2, 3 are ignored and 32-bit pixels get the
    // 8-8-8 masks.
    GBitmap defaults(0, pixel, 4, 1, GBox{0, 0, 1, 1}, 32, 1, 0, 0, nullptr, 0, 0, 0, 1, 2, 3, 0, 0,
                     0);
    for (const GBitmap* b : {&given, &defaults}) {
        // A GColorMask is the mask, its number of bits and the position of its lowest bit.
        EXPECT_EQ(b->imp()->redMask(), (GColorMask{0xFF0000, 8, 16}));
        EXPECT_EQ(b->imp()->greenMask(), (GColorMask{0xFF00, 8, 8}));
        EXPECT_EQ(b->imp()->blueMask(), (GColorMask{0xFF, 8, 0}));
    }
    GBitmap sixteen(0, pixel, 2, 1, GBox{0, 0, 1, 1}, 16, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0,
                    0);
    EXPECT_EQ(sixteen.imp()->redMask(), (GColorMask{0x7C00, 5, 10}));
    EXPECT_EQ(sixteen.imp()->greenMask(), (GColorMask{0x03E0, 5, 5}));
    EXPECT_EQ(sixteen.imp()->blueMask(), (GColorMask{0x001F, 5, 0}));
    // At 8 bits per pixel the given mask is kept, but its width and position stay 0 although 7 has
    // three bits set.
    GBitmap eight(0, pixel, 1, 1, GBox{0, 0, 1, 1}, 8, 1, 0, 0, nullptr, 0, 0, 1, 7, 8, 9, 0, 0, 0);
    EXPECT_EQ(eight.imp()->redMask(), (GColorMask{7, 0, 0}));
}

TEST(ReadRow, RowSizesAndDepths) {
    std::uint8_t bits[16] = {};
    GBitmap wide(0, bits, 16, 4, GBox{0, 0, 100, 1}, 1, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0,
                 0);
    // 100 one-bit pixels need 13 bytes, and alignment 4 pads them to 16.
    EXPECT_EQ(wide.imp()->rowBytes(), 13);
    EXPECT_EQ(wide.imp()->paddedRowBytes(), 16);
    // The size depends on the number of pixels, not on the bytes touched: pixels 3 to 10 lie in
    // two stored bytes but are delivered in one.
    EXPECT_EQ(wide.rowBytes(3, 11), 1);
    GBitmap zeroAlignment(0, bits, 16, 0, GBox{0, 0, 10, 1}, 8, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0,
                          0, 0, 0);
    // An alignment of 0 means no padding.
    EXPECT_EQ(zeroAlignment.imp()->paddedRowBytes(), 10);
    // The depth is not simply bits times planes. Three 1-bit planes count as 4, and 16-bit and
    // 32-bit pixels count as 24, with 16 bits even for three planes.
    const struct {
        std::uint8_t bitsPerPixel, planes;
        std::uint16_t depth;
    } depths[] = {{1, 1, 1},   {1, 3, 4},   {4, 1, 4},   {8, 1, 8},   {8, 3, 24}, {16, 1, 24},
                  {16, 3, 24}, {24, 1, 24}, {32, 1, 24}, {24, 3, 72}, {2, 1, 2}};
    for (const auto& d : depths) {
        GBitmap b(0, bits, 16, 1, GBox{0, 0, 1, 1}, d.bitsPerPixel, d.planes, 0, 0, nullptr, 0, 0,
                  0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(b.bitsPerPixel(), d.depth) << int(d.bitsPerPixel) << "x" << int(d.planes);
    }
}

// Rows of an 8-bit bitmap whose bytes are the stored row numbers.
std::vector<std::uint8_t> numberedRows(int rows, int width, int stride) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rows) * stride);
    for (int r = 0; r < rows; ++r) {
        // The bytes between width and stride keep their zero, so a reader with the wrong stride
        // meets values that do not fit the row number. Rows need to stay below 256 to fit in a
        // byte.
        std::memset(&bytes[std::size_t(r) * stride], r, width);
    }
    return bytes;
}

TEST(ReadRow, BottomUpRowsAreTurned) {
    std::vector<std::uint8_t> bytes = numberedRows(20, 10, 12);
    // Ten pixels padded to alignment 4 make the stride of 12, and 20 * 12 is the size of 240
    // passed here.
    GBitmap bitmap(0, bytes.data(), 240, 4, GBox{0, 0, 10, 20}, 8, 1, 0, 0, nullptr, 1, 0, 0, 0, 0,
                   0, 0, 0, 0);
    std::uint8_t out[10];
    ASSERT_EQ(bitmap.readRow(out, 0, 10, 0, 0), 10);
    // Row r of a bottom-up bitmap is stored row 19 - r, so the first one read is the last one
    // stored.
    EXPECT_EQ(out[0], 19);
    bitmap.readRow(out, 0, 10, 19, 0);
    EXPECT_EQ(out[9], 0);
    // Rows beyond the data deliver zeros.
    std::memset(out, 0xEE, 10);
    bitmap.readRow(out, 0, 10, 20, 0);
    EXPECT_EQ(hexString({out, out + 3}), "00 00 00");
}

TEST(ReadRow, SegmentedRowsLieIn64KBSegments) {
    // Two rows per segment: row 2 starts at 65536, row 3 one row after it.
    std::vector<std::uint8_t> bytes(65536 + 8, 0);
    bytes[0] = 10;
    bytes[4] = 11;
    bytes[65536] = 12;
    bytes[65536 + 4] = 13;
    // The 2 near the end is the number of rows per segment: row 3 is in segment 3 / 2 = 1, at
    // place 3 % 2 = 1, thus at byte 65536 + 4.
    GBitmap bitmap(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()), 4, GBox{0, 0, 4, 4},
                   8, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 8, 2, 0);
    EXPECT_TRUE(bitmap.isSegmented());
    std::uint8_t out[4];
    for (int r = 0; r < 4; ++r) {
        bitmap.readRow(out, 0, 4, static_cast<std::int16_t>(r), 0);
        EXPECT_EQ(out[0], 10 + r);
    }
    // No rows per segment: read as flat.
    GBitmap flat(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()), 4, GBox{0, 0, 4, 4}, 8,
                 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 8, 0, 0);
    flat.readRow(out, 0, 4, 1, 0);
    EXPECT_EQ(out[0], 11);
}

TEST(ReadRow, NullBitsDeliverZeros) {
    GBitmap bitmap(0, nullptr, 64, 1, GBox{0, 0, 8, 8}, 24, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0,
                   0, 0);
    std::uint8_t out[24];
    std::memset(out, 0xEE, sizeof out);
    // The full length of 8 * 3 bytes is still returned and the caller's row is cleared, so a
    // caller cannot tell missing bits from black ones by the count.
    EXPECT_EQ(bitmap.readRow(out, 0, 8, 2, GBitmap::kReadBlueFirst), 24);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[23], 0);
    // A bitmap without a body has no row length at all and returns 0.
    EXPECT_EQ(GBitmap().readRow(out, 0, 8, 0, 0), 0);
}

TEST(ReadRow, RowsWiderThan65535BytesDeliverNothing) {
    // 21846 pixels take 65538 bytes, just more than the 16-bit return value can express.
    std::vector<std::uint8_t> bytes(3 * 21846, 1);
    GBitmap bitmap(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()), 1,
                   GBox{0, 0, 21846, 1}, 24, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    std::uint8_t out[4] = {0xEE};
    EXPECT_EQ(bitmap.readRow(out, 0, 21846, 0, GBitmap::kReadBlueFirst), 0);
    // The gray row would be only 21846 bytes long, yet it is refused as well: the width of the
    // colour row decides.
    EXPECT_EQ(bitmap.readRow(out, 0, 21846, 0, 0), 0);
    // The output has just four bytes, so a refused read must not touch it.
    EXPECT_EQ(out[0], 0xEE);
    // The limit applies to the range asked for, not to the bitmap: one pixel of the same row can
    // be read.
    EXPECT_EQ(bitmap.readRow(out, 0, 1, 0, 0), 1);
}

// Converters take red, green, blue in this order whatever the stored order is. Returning green
// alone makes it plain that this routine ran.
std::uint16_t greenOnly(std::uint8_t, std::uint8_t green, std::uint8_t) {
    return green;
}

TEST(ReadRow, GrayThroughTheChosenRoutine) {
    std::vector<std::uint8_t> bytes = hexBytes("10 20 30");
    GBitmap bitmap(0, bytes.data(), 3, 1, GBox{0, 0, 1, 1}, 24, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0,
                   0, 0, 0);
    std::uint8_t out[1];
    bitmap.readRow(out, 0, 1, 0, 0);
    // The stored bytes are blue 0x10, green 0x20 and red 0x30, so the sum is 1440 + 1888 + 176 =
    // 3504 and the gray 35.
    EXPECT_EQ(out[0], (0x30 * 30 + 0x20 * 59 + 0x10 * 11) / 100);
    bitmap.setGrayConverter(&defaultGray);
    bitmap.readRow(out, 0, 1, 0, 0);
    // The weights of defaultGray lead to the same value for this pixel: (48 * 76 + 32 * 151 + 16 *
    // 28 + 255) >> 8 = 9183 >> 8 = 35.
    EXPECT_EQ(out[0], (0x30 * 30 + 0x20 * 59 + 0x10 * 11) / 100);
    bitmap.setGrayConverter(&greenOnly);
    bitmap.readRow(out, 0, 1, 0, 0);
    EXPECT_EQ(out[0], 0x20);
    GBitmap copy(bitmap); // the converter lives in the shared body
    // Kind 1 goes through the chosen converter just as kind 0 does.
    copy.readRow(out, 0, 1, 0, 1);
    EXPECT_EQ(out[0], 0x20);
}

} // namespace

// 1-bit rows from every start bit against a bit-by-bit reading of the stored row: output bit
// k is source bit x1 + k while that lies in the bytes up to pixel x2 - 1, else 0. The rows are
// packed (alignment 1) into a buffer of exactly their size, so a read past it is seen.
TEST(ReadRow, MonoRowsMatchBitByBitReading) {
    std::vector<int> widths;
    for (int w = 1; w <= 70; ++w) {
        widths.push_back(w);
    }
    // The longer widths include both neighbours of a whole number of bytes: 264 bits are exactly
    // 33 bytes.
    widths.insert(widths.end(), {255, 263, 264, 265, 300, 517, 530});
    for (int w : widths) {
        for (int s = 0; s < 8; ++s) {
            for (std::uint16_t bottomUp : {0, 1}) {
                const int x2 = s + w;
                // The stride covers the pixels from 0, including the s skipped ones, so it can be
                // one byte more than is delivered: s = 7 and w = 2 store two bytes and deliver
                // one.
                const int stride = (x2 + 7) / 8;
                const int rows = 3;
                std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride * rows));
                for (std::size_t i = 0; i < bits.size(); ++i) {
                    // 151 is odd, so 256 bytes in a row all differ and a read from the wrong byte
                    // is noticed; w and s change the pattern from case to case.
                    bits[i] = static_cast<std::uint8_t>(i * 151 + 7 * w + s);
                }
                const GBitmap bitmap(0, bits.data(), static_cast<std::uint32_t>(bits.size()), 1,
                                     GBox{0, 0, static_cast<std::int16_t>(x2), rows}, 1, 1, 0, 0,
                                     nullptr, bottomUp, 0, 0, 0, 0, 0, 0, 0, 0);
                const int delivered = (w + 7) / 8;
                for (int row = 0; row < rows; ++row) {
                    const std::uint8_t* stored =
                        bits.data() + stride * (bottomUp != 0 ? rows - 1 - row : row);
                    std::vector<std::uint8_t> expected(static_cast<std::size_t>(delivered));
                    // Whole output bytes are checked, including the bits after the last pixel.
                    // These are not cleared: with s = 3 and w = 6, output bits 6 and 7 are source
                    // bits 9 and 10, beyond x2 = 9 but in the same stored byte.
                    for (int k = 0; k < delivered * 8; ++k) {
                        const int p = s + k;
                        // Past the stored row zeros are expected, not the first bits of the next
                        // row. With s = 7 and w = 1 only output bit 0 has a source.
                        if (p < stride * 8 && (stored[p / 8] & (0x80 >> (p % 8))) != 0) {
                            expected[static_cast<std::size_t>(k / 8)] |= 0x80 >> (k % 8);
                        }
                    }
                    std::vector<std::uint8_t> out(static_cast<std::size_t>(delivered), 0xEE);
                    ASSERT_EQ(bitmap.readRow(out.data(), static_cast<std::int16_t>(s),
                                             static_cast<std::int16_t>(x2),
                                             static_cast<std::int16_t>(row), 0),
                              delivered);
                    ASSERT_EQ(hexString(out), hexString(expected))
                        << "width " << w << ", x1 " << s << ", bottomUp " << bottomUp << ", row "
                        << row;
                }
            }
        }
    }
}

namespace {

// Blue-first triples read red first, over widths that end at every place of the five- and
// four-pixel steps and from every start.
TEST(ReadRow, RedFirstTriplesOfEveryWidth) {
    std::vector<std::uint8_t> bytes(3 * 40);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The factor is odd and there are only 120 bytes, so no two are equal and any misplaced
        // byte shows.
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 5);
    }
    GBitmap bitmap(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()), 1, GBox{0, 0, 40, 1},
                   24, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (std::int16_t x1 = 0; x1 < 5; ++x1) {
        for (std::int16_t x2 = std::int16_t(x1 + 1); x2 <= 40; ++x2) {
            // Both buffers span the full 40 pixels with the same filling, so comparing them whole
            // also catches writes behind the range.
            std::vector<std::uint8_t> out(3 * 40, 0xEE), expected(3 * 40, 0xEE);
            for (std::int16_t x = x1; x < x2; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // 2 - c swaps blue and red: the first pixel, 05 2A 4F, must arrive as 4F 2A
                    // 05.
                    expected[3 * (x - x1) + c] = bytes[3 * x + 2 - c];
                }
            }
            ASSERT_EQ(bitmap.readRow(out.data(), x1, x2, 0, GBitmap::kReadRedFirst), 3 * (x2 - x1));
            ASSERT_EQ(out, expected) << x1 << " .. " << x2;
        }
    }
}

} // namespace
