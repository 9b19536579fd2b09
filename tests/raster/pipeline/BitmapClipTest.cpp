// The clip stage: when it joins a chain, and the rows it cuts out of the stage below.
#include <gtest/gtest.h>

#include <vector>

#include "command/GClipToRectangle.h"
#include "command/GClipToSingleRectangle.h"
#include "raster/pipeline/GBitmapClip.h"
#include "raster/pipeline/GBitmapRead.h"
#include "tests/raster/pipeline/PipelineTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordingRowStage.h"

namespace {

// Runs the clip stage over small in-memory bitmaps and compares its rows with ones worked out by
// hand. A read stage is built over the bytes, the clip gets its region and is linked above it with
// setNext, and start() must succeed before sizes, masks and rows are asked for. A recorder on top
// pulls the rows and keeps them for the checks. The last two tests collect the set-ups for which
// start() answers 0.
GClipToSingleRectangle interior(GBox box) {
    return GClipToSingleRectangle(box, GClippingRegion::kInterior, GClippingRegion::kWinding, 0);
}

// The box meets the 24 x 1 bitmap in columns 3 .. 12 of row 0, ten pixels. The source bits are
// 10101011 11001101 11101111; the ten from bit 3 on are 01011110 01, which move left to give 5E
// 40. The mask C0 keeps the two pixels in the second byte and clears the six bits after them.
// maxRowBytes is 4, one more than the 3 bytes of a row below.
TEST(BitmapClip, ShiftsAndMasksOneBitRows) {
    std::vector<std::uint8_t> bits = hexBytes("AB CD EF");
    GBitmapRead read(GBitmap::kReadGray, 0, 0, 24, 1, bitmapOver(bits, 24, 1, 1));
    const auto region = interior(GBox{3, -5, 13, 9});
    GBitmapClip clip(&region);
    clip.setNext(&read);
    ASSERT_EQ(clip.start(), 1);
    EXPECT_EQ(clip.bounds(), (GBox{3, 0, 13, 1}));
    EXPECT_EQ(clip.leftPixels(), 3);
    EXPECT_EQ(clip.bitOffset(), 3);
    EXPECT_EQ(clip.cropRowBytes(), 2u);
    EXPECT_EQ(clip.lastByteMask(), 0xC0);
    EXPECT_EQ(clip.maxRowBytes(), 4);
    RecordingRowStage recorder(&clip);
    EXPECT_EQ(recorder.pullAll(), 1u);
    ASSERT_EQ(recorder.rows.size(), 1u);
    EXPECT_EQ(recorder.rows[0].byteCount, 2);
    EXPECT_EQ(hexString(recorder.rows[0].bytes), "5E 40");
}

TEST(BitmapClip, CropsWholeBytesAndSkipsRowsAboveUnread) {
    // 8-bit rows r0 .. r3 of four pixels; the crop keeps pixels 1 .. 2 of rows 1 .. 2.
    std::vector<std::uint8_t> bits =
        hexBytes("00 01 02 03 | 10 11 12 13 | 20 21 22 23 | 30 31 32 33");
    GBitmapRead read(GBitmap::kReadGray, 0, 0, 4, 4, bitmapOver(bits, 4, 4, 8));
    CountingStage counter(&read);
    const auto region = interior(GBox{1, 1, 3, 3});
    GBitmapClip clip(&region);
    clip.setNext(&counter);
    ASSERT_EQ(clip.start(), 1);
    EXPECT_EQ(clip.lastByteMask(), 0) << "whole bytes are not masked";
    RecordingRowStage recorder(&clip);
    EXPECT_EQ(recorder.pullAll(), 2u);
    ASSERT_EQ(recorder.rows.size(), 2u);
    EXPECT_EQ(hexString(recorder.rows[0].bytes), "11 12");
    EXPECT_EQ(hexString(recorder.rows[1].bytes), "21 22");
    EXPECT_EQ(recorder.rows[0].rowIndex, 0);
    EXPECT_EQ(recorder.rows[1].rowIndex, 1);
    // Row 0 below is passed over with a skip instead of a read, and the two delivered rows cost
    // one read each.
    EXPECT_EQ(counter.rowsSkipped, 1u);
    EXPECT_EQ(counter.rowsRead, 2u);
}

TEST(BitmapClip, RowsPastTheCropBottomAreNoRows) {
    std::vector<std::uint8_t> bits = hexBytes("00 01 02 03");
    GBitmapRead read(GBitmap::kReadGray, 0, 0, 8, 4, bitmapOver(bits, 8, 4, 1));
    const auto region = interior(GBox{0, 0, 8, 2});
    GBitmapClip clip(&region);
    clip.setNext(&read);
    ASSERT_EQ(clip.start(), 1);
    RecordingRowStage recorder(&clip);
    std::vector<std::uint8_t> buffer(clip.maxRowBytes());
    std::uint16_t rowIndex, byteCount;
    std::uint8_t repeat, perUse;
    // The third call comes while the stage below still holds rows 2 and 3; the crop's bottom has
    // to end the rows, not the end of the bitmap.
    for (int i = 0; i < 3; ++i) {
        recorder.nextRow(buffer, rowIndex, byteCount, repeat, perUse);
    }
    EXPECT_EQ(recorder.rows[1].byteCount, 1);
    EXPECT_EQ(recorder.rows[2].byteCount, 0);
    EXPECT_EQ(recorder.rows[2].repeatCount, 0);
}

TEST(BitmapClip, StartFailsWhereThereIsNothingToCut) {
    std::vector<std::uint8_t> bits = hexBytes("AB CD EF");
    GBitmapRead read(GBitmap::kReadGray, 0, 0, 24, 1, bitmapOver(bits, 24, 1, 1));
    const auto inside = interior(GBox{3, 0, 13, 1});
    const auto exterior = GClipToSingleRectangle(GBox{3, 0, 13, 1}, GClippingRegion::kExterior,
                                                 GClippingRegion::kWinding, 0);
    // Holds the 24 x 1 bitmap completely, so a clip would pass the rows on unchanged and declines
    // to join the chain.
    const auto whole = interior(GBox{-10, -10, 100, 100});
    const auto outside = interior(GBox{30, 0, 40, 1});
    const auto flat = interior(GBox{3, 0, 13, 0});
    const GClipToRectangle noBounds(std::vector<GBox>{}, GClippingRegion::kInterior,
                                    GClippingRegion::kWinding, 0);
    struct Case {
        const char* what;
        GBitmapStrategy* below;
        const GClippingRegion* region;
    } cases[] = {
        {"no stage below", nullptr, &inside},
        {"no region", &read, nullptr},
        {"exterior region", &read, &exterior},
        {"no bounding box", &read, &noBounds},
        {"crop outside", &read, &outside},
        {"empty crop", &read, &flat},
        {"crop covers the whole box", &read, &whole},
    };
    for (const Case& c : cases) {
        GBitmapClip clip(c.region);
        clip.setNext(c.below);
        EXPECT_EQ(clip.start(), 0) << c.what;
        EXPECT_EQ(clip.ready(), 0) << c.what;
    }
}

// A row below takes 32767 + 32768 = 65535 bytes, the most a 16-bit size holds. One byte more is
// 65536, which wraps to 0. The crop box is a usable one, so the size alone makes start() fail.
TEST(BitmapClip, StartFailsWhereItsRowsWouldPassSixteenBitSizes) {
    // 65535 8-bit pixels read (those beyond the stored ones are 0): the extra byte would wrap.
    std::vector<std::uint8_t> bits(4);
    GBitmapRead read(GBitmap::kReadGray, -32768, 0, 32767, 1, bitmapOver(bits, 4, 1, 8));
    ASSERT_EQ(read.maxRowBytes(), 65535);
    const auto region = interior(GBox{0, 0, 4, 1});
    GBitmapClip clip(&region);
    clip.setNext(&read);
    EXPECT_EQ(clip.start(), 0);
}

} // namespace
