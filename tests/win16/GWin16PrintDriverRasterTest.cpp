// The print path's raster output: device-independent bitmaps, block transfers from memory
// bitmaps and pixels as raster graphics over the caller's bits, and the pattern brushes made
// from device bitmaps and packed device-independent bitmaps.
#include "command/GBrush.h"
#include "command/GClipToPage.h"
#include "command/GPen.h"
#include "command/GRasterPaint.h"
#include "image/GRGBColor.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/GlobalMemory.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "platform/win16/gdi/RasterOperations.h"
#include "tests/support/HexBytes.h"
#include "tests/win16/VectorOutputFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using namespace vectortest;
using Strings = std::vector<std::string>;

namespace {

// A BITMAPINFOHEADER and its colour table (RGBQUADs as 0x00RRGGBB).
std::vector<std::uint8_t> dibInfo(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                                  std::uint32_t compression = 0,
                                  const std::vector<std::uint32_t>& colours = {},
                                  std::uint32_t clrUsed = 0) {
    // The header fields that are not written below stay 0, so a test that leaves out clrUsed
    // describes a full table. For 1 bit per pixel that means two entries, for 8 bits 256, whatever
    // number of colours was really appended.
    std::vector<std::uint8_t> info(40 + 4 * colours.size(), 0);
    kitEncodeU32(info.data(), 40);
    // The cast keeps the two's complement bits, so a height of -8 is stored as 0xFFFFFFF8 and
    // reads back as a top-down bitmap.
    kitEncodeU32(info.data() + 4, static_cast<std::uint32_t>(width));
    kitEncodeU32(info.data() + 8, static_cast<std::uint32_t>(height));
    kitEncodeU16(info.data() + 12, 1);
    kitEncodeU16(info.data() + 14, bitCount);
    kitEncodeU32(info.data() + 16, compression);
    kitEncodeU32(info.data() + 32, clrUsed);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Encoding 0x00RRGGBB low byte first gives the blue, green, red, 0 order of an RGBQUAD:
        // 0x00FF0000 becomes 00 00 FF 00.
        kitEncodeU32(info.data() + 40 + 4 * i, colours[i]);
    }
    return info;
}

// Takes the first part by value and appends to that copy, so the caller's vector is left alone.
// Header with table, then rows, gives the contiguous layout of a packed device-independent bitmap.
std::vector<std::uint8_t> joined(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::uint32_t> colours(const GPaletteTable* palette) {
    std::vector<std::uint32_t> out;
    // The null test sits in the loop condition, so a bitmap without a palette yields an empty list
    // instead of a crash.
    for (std::uint16_t i = 0; palette != nullptr && i < palette->entries(); ++i) {
        const GRGBColor c = palette->at(i)->rgb();
        // Packs in the same 0x00RRGGBB order that dibInfo takes, so a table given to a bitmap can
        // be compared directly with the palette read back.
        out.push_back(std::uint32_t{c.red()} << 16 | std::uint32_t{c.green()} << 8 | c.blue());
    }
    return out;
}

// Every row of a bitmap as readRow delivers it (top row first).
std::vector<std::uint8_t> rowsOf(const GBitmap& bitmap, std::uint16_t kind = 2) {
    const GBox box = bitmap.bounds();
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> row(bitmap.rowBytes(box.left, box.right));
    for (std::int16_t y = box.top; y < box.bottom; ++y) {
        const std::uint16_t n = bitmap.readRow(row.data(), box.left, box.right, y, kind);
        // Appends the count readRow reports, not the size of the buffer, so bytes left from an
        // earlier row cannot slip into the result.
        out.insert(out.end(), row.begin(), row.begin() + n);
    }
    return out;
}

// A forward diagonal of an 8 x 8 one-bit picture (top row first), black 0 and white 1, and
// its rows bottom-up in a device-independent bitmap's 4-byte rows.
constexpr std::uint8_t kForward[8] = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F};
// Turns the picture over into file order: the top row 0xFE lands at byte 28 and the bottom row
// 0x7F at byte 0. The three bytes after a row's picture byte are padding and stay 0. The array
// reference parameter accepts nothing but exactly eight rows.
std::vector<std::uint8_t> bottomUpRows(const std::uint8_t (&picture)[8]) {
    std::vector<std::uint8_t> bits(32, 0);
    for (int y = 0; y < 8; ++y) {
        bits[4 * (7 - y)] = picture[y];
    }
    return bits;
}

// A memory bitmap of the device: its 32-byte header over bits filed with their size.
struct MemoryBitmap {
    std::vector<std::uint8_t> header = std::vector<std::uint8_t>(pdevice::kBitmapHeaderSize, 0);
    std::vector<std::uint8_t> bits;
    FARREF reference = 0;

    MemoryBitmap(std::int16_t width, std::int16_t height, std::uint8_t planes,
                 std::uint8_t bitsPixel, std::vector<std::uint8_t> rows)
        : bits(std::move(rows)) {
        // Rows of a memory bitmap are padded to 16-bit words: 8 one-bit pixels give (8 + 15) / 16
        // * 2 = 2 bytes, and 2 eight-bit pixels also give 2.
        const auto widthBytes = static_cast<std::uint16_t>((width * bitsPixel + 15) / 16 * 2);
        kitEncodeU16(header.data() + pdevice::kWidthOffset, static_cast<std::uint16_t>(width));
        kitEncodeU16(header.data() + pdevice::kHeightOffset, static_cast<std::uint16_t>(height));
        kitEncodeU16(header.data() + pdevice::kWidthBytesOffset, widthBytes);
        header[pdevice::kPlanesOffset] = planes;
        header[pdevice::kBitsPixelOffset] = bitsPixel;
        // The table entry points into this object's own vector, so bits must not be resized or
        // reassigned while the reference is in use. The size filed with it is the real length of
        // the rows, which is what lets a test declare more rows in the header than there are
        // bytes.
        reference = platform::FarReferenceTable::global().add(
            bits.data(), pdevice::kBitmapBitsReferenceKind, bits.size());
        kitEncodeU32(header.data() + pdevice::kBitsOffset, reference);
        // This is the size of a single plane: 16 x 1 in three one-bit planes gives 2 here, while
        // the rows passed in total 6 bytes.
        kitEncodeU32(header.data() + pdevice::kPlaneBytesOffset,
                     static_cast<std::uint32_t>(widthBytes) * static_cast<std::uint16_t>(height));
    }
    // The reference table is global and outlives the test, so the entry has to go before the
    // vector behind it is freed.
    ~MemoryBitmap() { platform::FarReferenceTable::global().remove(reference); }
};

// Fixture that adds a shortcut for stretchDIB, global memory blocks with a fixture-long life, and
// a way from a pattern style and handle to the tile of the realised brush.
class RasterOutputTest : public VectorOutputTest {
protected:
    void TearDown() override {
        // Blocks are freed at the end of the test rather than after use, so a handle from global()
        // stays valid for the whole test body, including brushes drawn with after they were
        // realised.
        for (platform::HGLOBAL block : globals_) {
            platform::GlobalFree(block);
        }
        VectorOutputTest::TearDown();
    }

    // The two boxes are not edges here: right and bottom carry the width and height, which may be
    // negative. A destination of {100, 200, 16, 16} therefore comes back from the writer as the
    // rectangle {100, 200, 116, 216}. The driver's answer is returned as it is: 1 for a call it
    // accepts, even if nothing is drawn, and -1 for one it refuses.
    std::int16_t stretch(const std::vector<std::uint8_t>& info,
                         const std::vector<std::uint8_t>& bits, GBox destination, GBox source,
                         std::int16_t get = 0, const GBox* clip = nullptr) {
        const auto mode = drawMode();
        return driver->stretchDIB(nullptr, get, destination.left, destination.top,
                                  destination.right, destination.bottom, source.left, source.top,
                                  source.right, source.bottom, bits.data(),
                                  static_cast<std::uint32_t>(bits.size()), info.data(),
                                  static_cast<std::uint32_t>(info.size()), nullptr,
                                  gdi::rop::kSourceCopy, nullptr, mode.data(), clip);
    }
    platform::HGLOBAL global(const std::vector<std::uint8_t>& bytes) {
        // A moveable block has an address only while it is locked, hence the lock around the copy.
        // The fixture keeps ownership; callers must not free the handle.
        const platform::HGLOBAL block = platform::GlobalAlloc(
            platform::GMEM_MOVEABLE, static_cast<std::uint32_t>(bytes.size()));
        std::memcpy(platform::GlobalLock(block), bytes.data(), bytes.size());
        platform::GlobalUnlock(block);
        globals_.push_back(block);
        return block;
    }
    // The realised brush's pattern tile, empty for no brush; the answer in `answer`.
    GBitmap tileOf(std::int16_t style, std::uint16_t hatch, std::uint32_t& answer) {
        // The meaning of hatch depends on the style: a handle to a memory bitmap's header for 3
        // and 7, a handle to a packed device-independent bitmap for 5 and 8, and a far reference
        // to one for 6. The cast to a signed 16-bit value keeps the bits.
        const PenBlock block =
            realizeBrush(style, 0, static_cast<std::int16_t>(hatch), 0xFFFFFF, &answer);
        MPersistent* realised = driver->realisedBrush(block.data());
        // This comes first because having no brush is an expected outcome in several tests; it
        // must give a null tile without tripping the expectations below.
        if (dynamic_cast<GNoBrush*>(realised) != nullptr) {
            return GBitmap();
        }
        auto* brush = dynamic_cast<GBrush*>(realised);
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and the early return has to be written out.
        EXPECT_NE(brush, nullptr);
        if (brush == nullptr) {
            return GBitmap();
        }
        auto* paint = dynamic_cast<GRasterPaint*>(brush->paint());
        EXPECT_NE(paint, nullptr);
        EXPECT_FALSE(paint->isResolutionScaled());
        return paint != nullptr ? paint->pattern() : GBitmap();
    }

    // Handles made by global(), released in TearDown.
    std::vector<platform::HGLOBAL> globals_;
};

} // namespace

// --- Device-independent bitmaps ----------------------------------------------------------

TEST_F(RasterOutputTest, WholeBitmapIsOneRasterGraphicOverTheCallersBits) {
    const auto info = dibInfo(8, 8, 1, 0, {0x00FF0000, 0x000000FF});
    const auto bits = bottomUpRows(kForward);
    EXPECT_EQ(stretch(info, bits, {100, 200, 16, 16}, {0, 0, 8, 8}), 1);
    ASSERT_EQ(writer->rasters.size(), 1u);
    const GRasterGraphic& graphic = writer->rasters[0];
    EXPECT_EQ(graphic.destinationRect(), (GBox{100, 200, 116, 216}));
    EXPECT_EQ(graphic.sourceRect(), (GBox{0, 0, 8, 8}));
    const GBitmap bitmap = graphic.bitmap();
    EXPECT_EQ(bitmap.bits(), bits.data()) << "the caller's bits, not a copy";
    // Eight rows of one picture byte, each padded to 4 bytes, make 32.
    EXPECT_EQ(bitmap.byteSize(), 32u);
    EXPECT_EQ(bitmap.scanlineAlignment(), 4);
    EXPECT_TRUE(bitmap.isBottomUp());
    EXPECT_FALSE(bitmap.isMirrored());
    // RGBQUADs are blue, green, red: red from byte 2.
    EXPECT_EQ(colours(bitmap.palette()), (std::vector<std::uint32_t>{0xFF0000, 0x0000FF}));
    // The stored bits run from the bottom row up, yet readRow delivers the top row first, so the
    // result equals the picture in its original order.
    EXPECT_EQ(rowsOf(bitmap), std::vector<std::uint8_t>(std::begin(kForward), std::end(kForward)));
    const auto* rop = dynamic_cast<const GRasterOperation*>(writer->seen[0].rasterOperation);
    ASSERT_NE(rop, nullptr);
    EXPECT_EQ(rop->rop(), 0xF0CC);
    EXPECT_EQ(rop->ropKind(), 1);
}

TEST_F(RasterOutputTest, OrientationAndSourceRectangle) {
    struct Case {
        std::int32_t height;
        // These two are passed to stretch, so they hold a position and an extent; the next pair
        // holds the edges expected from the writer. For example {10, 30, -8, -8} ends at its given
        // corner and covers {2, 22, 10, 30}.
        GBox destination, source;
        GBox destinationRect, sourceRect;
        // The rows count as bottom-up when the bitmap's height and the destination height have the
        // same sign: 8 with 4 and -8 with -8 are bottom-up, -8 with 8 and 8 with -8 are not.
        // Mirroring follows a negative destination width.
        bool bottomUp, mirrored;
    };
    // In the first case a source of y 0 and height 4 means the lowest four rows, which are rows 8
    // - 0 - 4 = 4 to 8 counted from the top. In the last, x 4 to 14 is cut to 4 to 8 and y -2 to 8
    // to 0 to 8.
    const Case cases[] = {
        // The source y counts from the bottom row.
        {8, {0, 0, 8, 4}, {0, 0, 8, 4}, {0, 0, 8, 4}, {0, 4, 8, 8}, true, false},
        // Top-down rows: turned over in the same destination box.
        {-8, {10, 10, 8, 8}, {0, 0, 8, 8}, {10, 10, 18, 18}, {0, 0, 8, 8}, false, false},
        // A negative height turns the rows over, a negative width mirrors them.
        {8, {10, 30, -8, -8}, {0, 0, 8, 8}, {2, 22, 10, 30}, {0, 0, 8, 8}, false, true},
        {-8, {10, 30, 8, -8}, {0, 0, 8, 8}, {10, 22, 18, 30}, {0, 0, 8, 8}, true, false},
        // A source beyond the bitmap is cut to it; the destination stays.
        {8, {0, 0, 20, 20}, {4, -2, 10, 10}, {0, 0, 20, 20}, {4, 0, 8, 8}, true, false},
    };
    const auto bits = bottomUpRows(kForward);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // Emptied for each case so that the size check and index 0 refer to this case's graphic.
        writer->rasters.clear();
        EXPECT_EQ(stretch(dibInfo(8, c.height, 1, 0, {0, 0xFFFFFF}), bits, c.destination, c.source),
                  1);
        ASSERT_EQ(writer->rasters.size(), 1u);
        EXPECT_EQ(writer->rasters[0].destinationRect(), c.destinationRect);
        EXPECT_EQ(writer->rasters[0].sourceRect(), c.sourceRect);
        EXPECT_EQ(writer->rasters[0].bitmap().isBottomUp(), c.bottomUp);
        EXPECT_EQ(writer->rasters[0].bitmap().isMirrored(), c.mirrored);
    }
    writer->rasters.clear();
    // The source starts at x 20 in a bitmap 8 wide. That is an empty drawing, not an error, so the
    // answer is still 1.
    EXPECT_EQ(stretch(dibInfo(8, 8, 1, 0, {0, 0xFFFFFF}), bits, {0, 0, 8, 8}, {20, 0, 8, 8}), 1);
    EXPECT_TRUE(writer->rasters.empty()) << "a source outside the bitmap draws nothing";
}

TEST_F(RasterOutputTest, MalformedBitmapsAreRefusedWithoutReading) {
    // The full table of 256 colours makes this header valid with clrUsed 0, and 8 rows of 8 bytes
    // need exactly the 64 bytes below. The cases built from it thus fail for the one thing they
    // change.
    const auto good = dibInfo(8, 8, 8, 0, std::vector<std::uint32_t>(256, 0));
    const std::vector<std::uint8_t> bits(64, 0);
    // Overwrites one 32-bit header field in a copy: offset 0 is the header size, 4 the width, 8
    // the height and 16 the compression.
    auto with = [&](std::size_t offset, std::uint32_t value) {
        auto info = good;
        kitEncodeU32(info.data() + offset, value);
        return info;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> info;
        std::size_t bitsSize;
        std::int16_t get;
    };
    // The limits behind some cases: the block is 40 + 4 * 256 = 1064 bytes, so a header size of
    // 2000 runs past it; one bit can index two colours, not three; INT_MIN has no positive
    // counterpart in 32 bits; and 8 bytes times 0x7FFFFFFF rows does not fit in 32 bits.
    const Case cases[] = {
        {"get request", good, 64, 1},
        {"compression 4", with(16, 4), 64, 0},
        {"2 bits per pixel", dibInfo(8, 8, 2), 64, 0},
        {"header beyond the block", with(0, 2000), 64, 0},
        {"header shorter than its fields",
         std::vector<std::uint8_t>(good.begin(), good.begin() + 36), 64, 0},
        {"colour table beyond the block", dibInfo(8, 8, 8, 0, {0, 0}, 3), 64, 0},
        {"more colours than indexes", dibInfo(8, 8, 1, 0, {0, 0, 0}, 3), 64, 0},
        {"width 0", with(4, 0), 64, 0},
        {"negative width", with(4, 0xFFFFFFF8u), 64, 0},
        {"height 0", with(8, 0), 64, 0},
        {"height INT_MIN", with(8, 0x80000000u), 64, 0},
        {"rows overflowing 32 bits", with(8, 0x7FFFFFFFu), 64, 0},
        {"bits shorter than the rows", good, 63, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto mode = drawMode();
        // The bits handed over hold exactly bitsSize bytes: ASan sees any read beyond them.
        std::vector<std::uint8_t> exact(bits.begin(), bits.begin() + c.bitsSize);
        EXPECT_EQ(driver->stretchDIB(nullptr, c.get, 0, 0, 8, 8, 0, 0, 8, 8, exact.data(),
                                     static_cast<std::uint32_t>(exact.size()), c.info.data(),
                                     static_cast<std::uint32_t>(c.info.size()), nullptr,
                                     gdi::rop::kSourceCopy, nullptr, mode.data(), nullptr),
                  -1);
    }
    EXPECT_TRUE(writer->rasters.empty());
}

TEST_F(RasterOutputTest, RunLengthDataShorterThanTheRowsIsDecodedFromWhatIsThere) {
    // Two rows of 8 (bottom-up): a run of 8 of index 1, the end of the line, and the end of
    // the bitmap; 6 bytes where row bytes x rows is 16.
    const std::vector<std::uint8_t> packed = {0x08, 0x01, 0x00, 0x00, 0x00, 0x01};
    // The last argument states two colours, matching the table supplied. Left at 0 it would
    // promise 256 entries for 8 bits per pixel, and the table would run past the block.
    EXPECT_EQ(
        stretch(dibInfo(8, 2, 8, 1, {0x000000, 0xFFFFFF}, 2), packed, {0, 0, 8, 2}, {0, 0, 8, 2}),
        1);
    ASSERT_EQ(writer->rasters.size(), 1u);
    const GBitmap bitmap = writer->rasters[0].bitmap();
    EXPECT_EQ(bitmap.compression(), 0) << "decoded";
    // The encoded run belongs to the bottom row, so it comes out second. The upper row has no data
    // before the end of the bitmap and reads as index 0.
    EXPECT_EQ(rowsOf(bitmap),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(RasterOutputTest, ClipCutsTheBoxesOrTravelsWithTheCommand) {
    const auto bits = bottomUpRows(kForward);
    // Covers the left half of an 8 x 8 destination. The source has the same size, so both boxes
    // are cut at x 4.
    const GBox half{0, 0, 4, 8};
    EXPECT_EQ(
        stretch(dibInfo(8, 8, 1, 0, {0, 0xFFFFFF}), bits, {0, 0, 8, 8}, {0, 0, 8, 8}, 0, &half), 1);
    ASSERT_EQ(writer->rasters.size(), 1u);
    EXPECT_EQ(writer->rasters[0].destinationRect(), (GBox{0, 0, 4, 8}));
    EXPECT_EQ(writer->rasters[0].sourceRect(), (GBox{0, 0, 4, 8}));
    EXPECT_NE(dynamic_cast<const GClipToPage*>(writer->seen[0].clip), nullptr)
        << "the boxes respect the clip: the page clip goes";
    const GBox outside{20, 20, 30, 30};
    EXPECT_EQ(
        stretch(dibInfo(8, 8, 1, 0, {0, 0xFFFFFF}), bits, {0, 0, 8, 8}, {0, 0, 8, 8}, 0, &outside),
        1);
    // The count is still the one from the first call: a clip that misses the destination is
    // answered 1 but adds no graphic.
    EXPECT_EQ(writer->rasters.size(), 1u) << "nothing visible";
}

TEST_F(RasterOutputTest, SetDIBitsToDeviceReadsOnlyTheSuppliedScans) {
    const auto info = dibInfo(8, 10, 8, 0, {0, 0xFFFFFF}, 2);
    const auto mode = drawMode();
    // The whole bitmap: one raster graphic of it.
    const std::vector<std::uint8_t> whole(80, 1);
    // After the position 50, 60 come the first scan and the number of scans. The drawing is not
    // scaled, so the 8 x 10 bitmap covers 50 to 58 and 60 to 70. Its 80 bytes are 10 rows of 8,
    // which need no padding.
    EXPECT_EQ(driver->setDIBitsToDevice(nullptr, 50, 60, 0, 10, nullptr, mode.data(), whole.data(),
                                        80, info.data(), static_cast<std::uint32_t>(info.size()),
                                        nullptr),
              1);
    ASSERT_EQ(writer->rasters.size(), 1u);
    EXPECT_EQ(writer->rasters[0].destinationRect(), (GBox{50, 60, 58, 70}));
    EXPECT_EQ(writer->rasters[0].sourceRect(), (GBox{0, 0, 8, 10}));
    // Three scans from scan 5: the bits hold those three rows only, placed at rows 5 to 7.
    const std::vector<std::uint8_t> three(24, 0);
    EXPECT_EQ(driver->setDIBitsToDevice(nullptr, 50, 60, 5, 3, nullptr, mode.data(), three.data(),
                                        24, info.data(), static_cast<std::uint32_t>(info.size()),
                                        nullptr),
              1);
    ASSERT_EQ(writer->rasters.size(), 2u);
    const GRasterGraphic& part = writer->rasters[1];
    // The graphic's bitmap is just the three supplied rows, so its source rectangle starts at 0
    // and not at scan 5. The scan number moves the destination instead: 60 + 5 = 65 is the top and
    // 65 + 3 = 68 the bottom.
    EXPECT_EQ(part.bitmap().bounds(), (GBox{0, 0, 8, 3}));
    EXPECT_EQ(part.bitmap().byteSize(), 24u);
    EXPECT_EQ(part.destinationRect(), (GBox{50, 65, 58, 68}));
    EXPECT_EQ(part.sourceRect(), (GBox{0, 0, 8, 3}));
    // Scans beyond the header's height are not there; a shorter buffer is refused.
    EXPECT_EQ(driver->setDIBitsToDevice(nullptr, 0, 0, 10, 3, nullptr, mode.data(), three.data(),
                                        24, info.data(), static_cast<std::uint32_t>(info.size()),
                                        nullptr),
              1);
    // Scans 5 to 8 exist in the header, but four rows of 8 need 32 bytes and 24 are handed over.
    EXPECT_EQ(driver->setDIBitsToDevice(nullptr, 0, 0, 5, 4, nullptr, mode.data(), three.data(), 24,
                                        info.data(), static_cast<std::uint32_t>(info.size()),
                                        nullptr),
              -1);
    EXPECT_EQ(writer->rasters.size(), 2u);
}

// --- BITBLT from a memory bitmap ---------------------------------------------------------

TEST_F(RasterOutputTest, BlockTransferColoursItsSource) {
    // A 1-bit source without a colour table: 0 bits in the text colour, 1 bits in the
    // background colour.
    MemoryBitmap mono(16, 2, 1, 1, {0x0F, 0xF0, 0x00, 0x00});
    // The last two arguments are the background and the text colour, with red in the low byte. The
    // text colour 0x0000FF is therefore red and appears as 0xFF0000 in the palette check below;
    // green reads the same in both orders.
    const auto mode = drawMode(13, 2, 0x00FF00, 0x0000FF);
    EXPECT_EQ(driver->bitBlt(nullptr, 10, 20, mono.header.data(), 0, 0, 16, 2,
                             gdi::rop::kSourceCopy, nullptr, mode.data()),
              1);
    ASSERT_EQ(writer->rasters.size(), 1u);
    EXPECT_EQ(writer->visits(), (Strings{"visitRasterGraphic"}));
    const GBitmap bitmap = writer->rasters[0].bitmap();
    EXPECT_EQ(colours(bitmap.palette()), (std::vector<std::uint32_t>{0xFF0000, 0x00FF00}));
    // Memory bitmap rows are aligned to 2 bytes and stored top first, unlike the 4-byte bottom-up
    // rows of a device-independent bitmap.
    EXPECT_EQ(bitmap.scanlineAlignment(), 2);
    EXPECT_FALSE(bitmap.isBottomUp());
    EXPECT_EQ(bitmap.byteSize(), 4u);
    EXPECT_EQ(writer->rasters[0].destinationRect(), (GBox{10, 20, 26, 22}));
    EXPECT_EQ(writer->rasters[0].sourceRect(), (GBox{0, 0, 16, 2}));

    // One bit in three planes reads as 4-bit values: the band's eight colours.
    MemoryBitmap planes(16, 1, 3, 1, std::vector<std::uint8_t>(6, 0));
    EXPECT_EQ(driver->bitBlt(nullptr, 0, 0, planes.header.data(), 0, 0, 16, 1,
                             gdi::rop::kSourceCopy, nullptr, mode.data()),
              1);
    ASSERT_EQ(writer->rasters.size(), 2u);
    // Three planes of one bit allow 2 x 2 x 2 = 8 combinations, so the palette holds 8 entries
    // although a 4-bit value could address 16.
    EXPECT_EQ(writer->rasters[1].bitmap().palette()->entries(), 8);
    // Puts the list back to the mono graphic alone, which the counts and indexes that follow rely
    // on.
    writer->rasters.pop_back();

    // The band's colour table: at most the entries it holds, none for a 24-bit source.
    const std::uint32_t table[2] = {0x000000, 0xFFFFFF};
    // The pixel values 7 and 9 lie beyond the two-entry table on purpose: the palette must keep
    // the size of the table and not grow to fit the pixels.
    MemoryBitmap gray(2, 1, 1, 8, {7, 9});
    EXPECT_EQ(driver->blockTransfer(0, 0, gray.header.data(), 0, 0, 2, 1, gdi::rop::kSourceCopy,
                                    nullptr, mode.data(), table, 2),
              1);
    ASSERT_EQ(writer->rasters.size(), 2u);
    EXPECT_EQ(colours(writer->rasters[1].bitmap().palette()),
              (std::vector<std::uint32_t>{0x000000, 0xFFFFFF}));
    // Three planes of 8 bits carry the colour in the pixels themselves, so the table passed along
    // is ignored and the palette stays null.
    MemoryBitmap colour(2, 1, 3, 8, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(driver->blockTransfer(0, 0, colour.header.data(), 0, 0, 2, 1, gdi::rop::kSourceCopy,
                                    nullptr, mode.data(), table, 2),
              1);
    ASSERT_EQ(writer->rasters.size(), 3u);
    EXPECT_EQ(writer->rasters[2].bitmap().palette(), nullptr);
}

TEST_F(RasterOutputTest, BlockTransferOfAnUnreadableOrEmptySource) {
    const auto mode = drawMode();
    MemoryBitmap mono(16, 2, 1, 1, {0, 0, 0, 0});
    // A source rectangle outside the bitmap ends the call.
    EXPECT_EQ(driver->bitBlt(nullptr, 0, 0, mono.header.data(), 40, 0, 16, 2, gdi::rop::kSourceCopy,
                             nullptr, mode.data()),
              1);
    // Rows that the bits' block does not hold: the bitmap is not read.
    kitEncodeU16(mono.header.data() + pdevice::kHeightOffset, 3);
    // Three rows of 2 bytes need 6, but the reference was filed with 4. The header's claim is
    // checked against that size before reading.
    EXPECT_EQ(driver->bitBlt(nullptr, 0, 0, mono.header.data(), 0, 0, 16, 3, gdi::rop::kSourceCopy,
                             nullptr, mode.data()),
              0);
    // A source copy without a source bitmap is answered like an unreadable one.
    EXPECT_EQ(driver->bitBlt(nullptr, 0, 0, nullptr, 0, 0, 16, 3, gdi::rop::kSourceCopy, nullptr,
                             mode.data()),
              0);
    EXPECT_TRUE(writer->rasters.empty());
}

// --- PIXEL -------------------------------------------------------------------------------

TEST_F(RasterOutputTest, PixelIsAZeroLengthLineOnlyForApplicationsThatAskForIt) {
    const auto mode = drawMode();
    // Drawing needs both the application flag and a draw mode. This call lacks the flag and the
    // next lacks the mode; both get the same answer and leave the writer untouched, which is
    // checked before the call that has both.
    EXPECT_EQ(driver->pixel(nullptr, 5, 6, 0x0000FF, mode.data()), 0x80000000u);
    driver->setAppFlags(0x10);
    EXPECT_EQ(driver->pixel(nullptr, 5, 6, 0x0000FF, nullptr), 0x80000000u);
    EXPECT_TRUE(writer->seen.empty());
    EXPECT_EQ(driver->pixel(nullptr, 5, 6, 0x0000FF, mode.data()), 1u);
    ASSERT_EQ(writer->visits(), (Strings{"visitPolyLineGraphic"}));
    const auto* pen = dynamic_cast<const GPen*>(writer->seen[0].pen);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->width(), 1);
}

// --- Pattern brushes ---------------------------------------------------------------------

TEST_F(RasterOutputTest, DibPatternBrushes) {
    // A 1-bit pattern: an 8 x 8 tile of 4-byte rows in its table's colours, not mirrored.
    const auto mono = joined(dibInfo(8, 8, 1, 0, {0xFF0000, 0x00FF00}), bottomUpRows(kForward));
    std::uint32_t answer = 0;
    for (std::int16_t style : {5, 8}) {
        const GBitmap tile = tileOf(style, global(mono), answer);
        EXPECT_EQ(answer, 0x8000u) << style;
        ASSERT_FALSE(tile.isNull());
        // The tile's rows are stored top first: 0xFE, at byte 28 of the packed bitmap, is at byte
        // 0 here. The 4-byte padding is kept, hence 32 bytes.
        EXPECT_EQ(tile.bounds(), (GBox{0, 0, 8, 8}));
        EXPECT_EQ(tile.byteSize(), 32u);
        EXPECT_EQ(tile.scanlineAlignment(), 4);
        EXPECT_EQ(colours(tile.palette()), (std::vector<std::uint32_t>{0xFF0000, 0x00FF00}));
        // The forward diagonal stays forward: the top row's black pixel is the rightmost.
        EXPECT_EQ(std::vector<std::uint8_t>(tile.bits(), tile.bits() + 32),
                  hexBytes("FE000000 FD000000 FB000000 F7000000 EF000000 DF000000 BF000000"
                           " 7F000000"));
    }
    // An 8-bit run-length pattern gives an uncompressed tile: rows of index 2 and 3 in turn.
    std::vector<std::uint8_t> runs;
    for (int row = 0; row < 8; ++row) {
        // One encoded row is a run of 8 pixels followed by the end-of-line pair. The index
        // alternates between 2 and 3, starting with 2 at the bottom; both are inside the
        // four-colour table.
        runs.insert(runs.end(), {0x08, static_cast<std::uint8_t>(2 + row % 2), 0x00, 0x00});
    }
    runs.insert(runs.end(), {0x00, 0x01});
    const GBitmap rle =
        tileOf(5, global(joined(dibInfo(8, 8, 8, 1, {0, 0, 0, 0}, 4), runs)), answer);
    EXPECT_EQ(answer, 0x8000u);
    ASSERT_FALSE(rle.isNull());
    EXPECT_EQ(rle.compression(), 0);
    EXPECT_EQ(rle.bitsPerPixel(), 8);
    EXPECT_EQ(rle.byteSize(), 64u);
    // The last encoded row, number 7, is the top one and has index 2 + 7 % 2 = 3. Eight 3s
    // followed by a 2 show both that the runs were expanded and that the rows were turned over.
    EXPECT_EQ(std::vector<std::uint8_t>(rle.bits(), rle.bits() + 9),
              (std::vector<std::uint8_t>{3, 3, 3, 3, 3, 3, 3, 3, 2}));

    // No tile: no brush, answered 0x8002.
    const std::vector<std::uint8_t> none[] = {
        joined(dibInfo(4, 4, 1, 0, {0, 0xFFFFFF}), std::vector<std::uint8_t>(16, 0)),
        joined(dibInfo(8, -8, 1, 0, {0, 0xFFFFFF}), bottomUpRows(kForward)),
        dibInfo(8, 8, 1, 0, {0, 0xFFFFFF}), // no rows
        dibInfo(8, 8, 1, 0, {0}),           // the table runs past the block
    };
    for (const auto& packed : none) {
        EXPECT_TRUE(tileOf(5, global(packed), answer).isNull());
        EXPECT_EQ(answer, 0x8002u);
    }
    EXPECT_TRUE(tileOf(5, 0x7777, answer).isNull()) << "a handle that locks nothing";
    EXPECT_EQ(answer, 0x8002u);
}

TEST_F(RasterOutputTest, OnlyOneBitTilesTakeTheDrawModeColours) {
    const auto mode = drawMode(13, 2, 0x00FF00, 0x0000FF);
    const std::vector<std::uint32_t> table = {0x112233, 0x445566, 0x778899, 0xAABBCC};
    // Sixty-four pixels of index 3, the last entry of the table.
    std::vector<std::uint8_t> rows(64, 3);
    std::uint32_t answer = 0;
    const PenBlock deep = realizeBrush(
        5, 0, static_cast<std::int16_t>(global(joined(dibInfo(8, 8, 8, 0, table, 4), rows))),
        0xFFFFFF, &answer);
    ASSERT_EQ(answer, 0x8000u);
    // The draw mode's colours reach a tile when it is drawn with, so the rectangle has to be
    // output before the palette is inspected. For a deeper tile the palette must come through
    // unchanged.
    output(gdi::output::kRectangle, {{0, 0}, {10, 10}}, nullptr, deep.data(), mode.data());
    auto* brush = dynamic_cast<GBrush*>(driver->realisedBrush(deep.data()));
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(colours(static_cast<GRasterPaint*>(brush->paint())->pattern().palette()), table);
    const PenBlock mono = realizeBrush(
        5, 0,
        static_cast<std::int16_t>(
            global(joined(dibInfo(8, 8, 1, 0, {0x112233, 0x445566}), bottomUpRows(kForward)))));
    output(gdi::output::kRectangle, {{0, 0}, {10, 10}}, nullptr, mono.data(), mode.data());
    brush = dynamic_cast<GBrush*>(driver->realisedBrush(mono.data()));
    ASSERT_NE(brush, nullptr);
    // Realising alone would leave the tile its own two colours; after drawing they are replaced by
    // text red for 0 bits and background green for 1 bits.
    EXPECT_EQ(colours(static_cast<GRasterPaint*>(brush->paint())->pattern().palette()),
              (std::vector<std::uint32_t>{0xFF0000, 0x00FF00}));
}

TEST_F(RasterOutputTest, DibPatternByFarReference) {
    auto packed = joined(dibInfo(8, 8, 1, 0, {0, 0xFFFFFF}), bottomUpRows(kForward));
    const FARREF reference = platform::FarReferenceTable::global().add(
        packed.data(), platform::kPackedDibReferenceKind, packed.size());
    // The reference travels in the signed 16-bit hatch argument, so it must stay below 0x8000 to
    // arrive unaltered.
    ASSERT_LT(reference, 0x8000u);
    std::uint32_t answer = 0;
    EXPECT_FALSE(tileOf(6, static_cast<std::uint16_t>(reference), answer).isNull());
    EXPECT_EQ(answer, 0x8000u);
    // A zero reference means no bitmap and is answered like an unusable packed one: no brush,
    // 0x8002.
    EXPECT_TRUE(tileOf(6, 0, answer).isNull());
    EXPECT_EQ(answer, 0x8002u);
    // The packed bytes are a local, so their entry must leave the global table before they are
    // destroyed.
    platform::FarReferenceTable::global().remove(reference);
}

TEST_F(RasterOutputTest, DeviceBitmapPatternBrushes) {
    // One bit in one plane: 8 rows of one byte, white and black.
    MemoryBitmap mono(8, 8, 1, 1, hexBytes("7F00 BF00 DF00 EF00 F700 FB00 FD00 FE00"));
    std::uint32_t answer = 0;
    // The block holds just the 32-byte header. The rows are reached through the reference inside
    // it, so the MemoryBitmap has to stay alive while its brush is realised.
    const GBitmap tile = tileOf(3, global(mono.header), answer);
    EXPECT_EQ(answer, 0x8000u);
    ASSERT_FALSE(tile.isNull());
    // The source rows are 2 bytes wide with the second as padding; the tile keeps one byte per
    // row.
    EXPECT_EQ(tile.byteSize(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(tile.bits(), tile.bits() + 8),
              hexBytes("7F BF DF EF F7 FB FD FE"));
    EXPECT_EQ(colours(tile.palette()), (std::vector<std::uint32_t>{0xFFFFFF, 0x000000}));

    // One bit in three planes: a readable 4-bit tile in the band's eight colours. Row 0 of
    // plane 0 (red) has pixel 0 set, of plane 1 (green) pixel 1, of plane 2 (blue) pixel 2.
    std::vector<std::uint8_t> planes(3 * 16, 0);
    // Row 0 of the three planes lies side by side, 2 bytes apart at 0, 2 and 4, and not a whole
    // plane apart. The bits 0x80, 0x40 and 0x20 select the first, second and third pixel from the
    // left.
    planes[0] = 0x80;
    planes[2] = 0x40;
    planes[4] = 0x20;
    MemoryBitmap colour(8, 8, 3, 1, planes);
    kitEncodeU16(colour.header.data() + pdevice::kWidthBytesOffset, 2);
    kitEncodeU32(colour.header.data() + pdevice::kPlaneBytesOffset, 16);
    const GBitmap four = tileOf(7, global(colour.header), answer);
    EXPECT_EQ(answer, 0x8000u);
    ASSERT_FALSE(four.isNull());
    EXPECT_EQ(four.bitsPerPixel(), 4);
    // Eight pixels of 4 bits take 4 bytes, times 8 rows.
    EXPECT_EQ(four.byteSize(), 32u);
    ASSERT_EQ(four.palette()->entries(), 8);
    std::vector<std::uint32_t> eight = colours(four.palette());
    const std::uint8_t* row = four.bits();
    // Each pixel's value names the colour of its plane.
    EXPECT_EQ(eight[row[0] >> 4], 0xFF0000u);
    EXPECT_EQ(eight[row[0] & 15], 0x00FF00u);
    EXPECT_EQ(eight[row[1] >> 4], 0x0000FFu);
    EXPECT_EQ(eight[row[1] & 15], 0x000000u);

    // Smaller than 8 x 8, or without bytes: no tile, the realisation fails.
    MemoryBitmap small(4, 8, 1, 1, std::vector<std::uint8_t>(16, 0));
    EXPECT_TRUE(tileOf(3, global(small.header), answer).isNull());
    EXPECT_EQ(answer, 0u);
    // Changes the header of the bitmap that worked above; global() then copies it into a new
    // block, so the earlier brush's block is unaffected.
    kitEncodeU32(mono.header.data() + pdevice::kPlaneBytesOffset, 0);
    EXPECT_TRUE(tileOf(3, global(mono.header), answer).isNull());
    EXPECT_EQ(answer, 0u);
    EXPECT_TRUE(tileOf(3, global(std::vector<std::uint8_t>(10, 0)), answer).isNull())
        << "a block too short for the header";
}
