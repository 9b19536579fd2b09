// The read stage: rows of a source rectangle with each read kind, its palette and depth.
#include <gtest/gtest.h>

#include <vector>

#include "image/GRGBColor.h"
#include "raster/pipeline/GBitmapRead.h"
#include "tests/raster/pipeline/PipelineTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordingRowStage.h"

namespace {

// Reads rectangles out of small bitmaps and checks the bytes, counters, depth and palette that the
// read stage reports. A recorder above the stage pulls rows and keeps what each call returned;
// this helper turns the kept rows into hex text for comparing. Some tests call nextRow directly,
// since they need a short buffer, preset counts or a call past the last row. A stage keeps its
// place between calls, so the order of skips and reads decides which row comes next.
std::vector<std::string> rowBytes(const RecordingRowStage& recorder) {
    std::vector<std::string> out;
    for (const RecordedRow& row : recorder.rows) {
        out.push_back(hexString(row.bytes));
    }
    return out;
}

// The rectangle starts at row 1 of the bitmap, yet row indices count from 0 at the rectangle's
// top. The extra call gives an empty row with index 2 and repeat count 1, so byteCount 0 is what
// marks the end.
TEST(BitmapRead, DeliversEachRowOnceThenNothing) {
    std::vector<std::uint8_t> bits = hexBytes("A5 0F | 12 34 | 56 78");
    GBitmapRead read(GBitmap::kReadGray, 0, 1, 16, 3, bitmapOver(bits, 16, 3, 1));
    ASSERT_EQ(read.start(), 1);
    EXPECT_EQ(read.maxRowBytes(), 2);
    EXPECT_EQ(read.bounds(), (GBox{0, 1, 16, 3}));
    RecordingRowStage recorder(&read);
    EXPECT_EQ(recorder.pullAll(), 2u);
    std::uint16_t rowIndex, byteCount = 7;
    std::uint8_t repeat, perUse;
    std::vector<std::uint8_t> buffer(2);
    recorder.nextRow(buffer, rowIndex, byteCount, repeat, perUse);
    EXPECT_EQ(rowBytes(recorder), (std::vector<std::string>{"12 34", "56 78", ""}));
    for (std::uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorder.rows[i].rowIndex, i) << "row indices go on past the end";
        EXPECT_EQ(recorder.rows[i].repeatCount, 1);
        EXPECT_EQ(recorder.rows[i].rowsPerUse, 1);
    }
    EXPECT_EQ(recorder.rows[2].byteCount, 0);
}

TEST(BitmapRead, ReadKindFourInvertsEveryByteOfIndexedRows) {
    std::vector<std::uint8_t> bits = hexBytes("A5 0F");
    GBitmapRead read(GBitmapRead::kReadInverted, 0, 0, 16, 1, bitmapOver(bits, 16, 1, 1));
    RecordingRowStage recorder(&read);
    recorder.pullAll();
    EXPECT_EQ(rowBytes(recorder), (std::vector<std::string>{"5A F0"}));
}

// The colours are inverted in the palette, 255 - 10 = 245, 255 - 20 = 235, 255 - 30 = 225, while
// the stored indices go out unchanged. The fourth component is not inverted: 7 becomes 255.
TEST(BitmapRead, ReadKindOneInvertsThePaletteAndKeepsIndices) {
    auto* palette = new GPaletteTable(KitPtrOrderedVector<GColor>{});
    palette->append(new GRGBColor(255, 255, 255, 255));
    palette->append(new GRGBColor(10, 20, 30, 7));
    std::vector<std::uint8_t> bits = hexBytes("00 01 01");
    GBitmapRead read(GBitmapRead::kReadInvertedGray, 0, 0, 3, 1,
                     bitmapOver(bits, 3, 1, 8, palette));
    EXPECT_EQ(read.bitsPerPixel(), 8);
    const GPaletteTable* inverted = read.palette();
    ASSERT_NE(inverted, nullptr);
    ASSERT_EQ(inverted->entries(), 2);
    EXPECT_EQ(inverted->at(0)->rgb(), GRGBColor(0, 0, 0, 255));
    EXPECT_EQ(inverted->at(1)->rgb(), GRGBColor(245, 235, 225, 255));
    RecordingRowStage recorder(&read);
    recorder.pullAll();
    EXPECT_EQ(rowBytes(recorder), (std::vector<std::string>{"00 01 01"}));
}

// One white and one black pixel of 24 bits. Read as gray, a pixel shrinks to one byte, FF 00, or
// 00 FF when inverted. maxRowBytes stays at 2 x 3 = 6 for the gray kinds too, so a buffer of that
// size is larger than their rows need.
TEST(BitmapRead, ColourSourcesAsGrayReportDepthEightAndNoPalette) {
    std::vector<std::uint8_t> bits = hexBytes("FF FF FF 00 00 00");
    struct Case {
        std::uint16_t readKind;
        std::uint8_t depth;
        const char* row;
    } cases[] = {
        {GBitmap::kReadGray, 8, "FF 00"},
        {GBitmapRead::kReadInvertedGray, 8, "00 FF"},
        {GBitmapRead::kReadInverted, 8, "00 FF"},
        {GBitmap::kReadBlueFirst, 24, "FF FF FF 00 00 00"},
    };
    for (const Case& c : cases) {
        GBitmapRead read(c.readKind, 0, 0, 2, 1, bitmapOver(bits, 2, 1, 24));
        EXPECT_EQ(read.bitsPerPixel(), c.depth) << c.readKind;
        EXPECT_EQ(read.palette(), nullptr) << c.readKind;
        EXPECT_EQ(read.maxRowBytes(), 6) << "sized from the bitmap's own depth";
        RecordingRowStage recorder(&read);
        recorder.pullAll();
        EXPECT_EQ(rowBytes(recorder), (std::vector<std::string>{c.row})) << c.readKind;
    }
}

TEST(BitmapRead, SkipRowsMovesBothCountersAndStopsAtTheEnd) {
    std::vector<std::uint8_t> bits = hexBytes("00 01 02 03");
    GBitmapRead read(GBitmap::kReadGray, 0, 0, 8, 4, bitmapOver(bits, 8, 4, 1));
    read.skipRows(2);
    RecordingRowStage recorder(&read);
    std::vector<std::uint8_t> buffer(1);
    std::uint16_t rowIndex, byteCount;
    std::uint8_t repeat, perUse;
    recorder.nextRow(buffer, rowIndex, byteCount, repeat, perUse);
    // After the skip of 2 and one read, the row index stands at 3. Skipping 40 more takes it to 43
    // although the bitmap has four rows; the data is then at its end, and the next row is empty.
    read.skipRows(40);
    recorder.nextRow(buffer, rowIndex, byteCount, repeat, perUse);
    ASSERT_EQ(recorder.rows.size(), 2u);
    EXPECT_EQ(recorder.rows[0].rowIndex, 2);
    EXPECT_EQ(hexString(recorder.rows[0].bytes), "02");
    EXPECT_EQ(recorder.rows[1].rowIndex, 43);
    EXPECT_EQ(recorder.rows[1].byteCount, 0);
}

TEST(BitmapRead, ShortBufferAsksAgainWithoutReading) {
    std::vector<std::uint8_t> bits = hexBytes("A5 0F");
    GBitmapRead read(GBitmap::kReadGray, 0, 0, 16, 1, bitmapOver(bits, 16, 1, 1));
    std::vector<std::uint8_t> small(1, 0xEE);
    std::uint16_t rowIndex = 0, byteCount = 9;
    std::uint8_t repeat = 0, perUse = 0;
    // A 2-byte row does not fit in one byte. The stage leaves the buffer alone and does not move
    // on, so the same row is delivered once a large enough buffer comes.
    EXPECT_EQ(read.nextRow(small, rowIndex, byteCount, repeat, perUse),
              GBitmapStrategy::kCallAgain);
    EXPECT_EQ(byteCount, 0);
    EXPECT_EQ(small[0], 0xEE);
    RecordingRowStage recorder(&read);
    recorder.pullAll();
    EXPECT_EQ(rowBytes(recorder), (std::vector<std::string>{"A5 0F"}));
}

// Left and right are both 5. On this path byteCount keeps the caller's 9 while the repeat count is
// set to 1, so a caller that looks at byteCount has to set it beforehand.
TEST(BitmapRead, EmptyRangeLeavesByteCountAsItWas) {
    std::vector<std::uint8_t> bits = hexBytes("A5 0F");
    GBitmapRead read(GBitmap::kReadGray, 5, 0, 5, 1, bitmapOver(bits, 16, 1, 1));
    std::vector<std::uint8_t> buffer(4);
    std::uint16_t rowIndex = 0, byteCount = 9;
    std::uint8_t repeat = 0, perUse = 0;
    read.nextRow(buffer, rowIndex, byteCount, repeat, perUse);
    EXPECT_EQ(byteCount, 9);
    EXPECT_EQ(repeat, 1);
}

// 22000 pixels of 3 bytes make 66000, above the 65535 a 16-bit size can hold; 21845 pixels would
// be the widest that fit. The gray kind is refused as well, though its rows would need 22000
// bytes, because the size is taken from the bitmap's own depth.
TEST(BitmapRead, RowsBeyondSixteenBitSizesAreNotDelivered) {
    std::vector<std::uint8_t> bits(22000 * 3, 0x55);
    for (std::uint16_t kind : {GBitmap::kReadGray, GBitmap::kReadRedFirst}) {
        GBitmapRead read(kind, 0, 0, 22000, 1, bitmapOver(bits, 22000, 1, 24));
        EXPECT_EQ(read.maxRowBytes(), 0);
        std::vector<std::uint8_t> buffer(16);
        std::uint16_t rowIndex, byteCount = 5;
        std::uint8_t repeat, perUse;
        EXPECT_EQ(read.nextRow(buffer, rowIndex, byteCount, repeat, perUse), 0);
        EXPECT_EQ(byteCount, 0);
    }
}

} // namespace

namespace {

// Rows handed in place are the rows nextRow copies, and only stored rows are handed so.
TEST(BitmapRead, HandsStoredRowsInPlaceAndCopiesTheRest) {
    struct Case {
        const char* name;
        std::uint16_t readKind;
        std::int16_t left;
        std::uint8_t depth;
        bool inPlace;
    };
    std::vector<std::uint8_t> bits = hexBytes("01 02 03 04 | 05 06 07 08 | 09 0A 0B 0C");
    // A row can be handed out where it is stored if it starts on a byte and its bytes are not
    // changed. Left 8 at 1 bit starts at byte 1; left 3 must be shifted, and inverted bytes must
    // be written anew, so both go through the buffer. The inverted palette leaves the indices as
    // stored.
    for (const Case& c :
         {Case{"8-bit", GBitmap::kReadGray, 1, 8, true},
          Case{"1-bit from a byte", GBitmap::kReadGray, 8, 1, true},
          Case{"1-bit shifted", GBitmap::kReadGray, 3, 1, false},
          Case{"inverted bytes", GBitmapRead::kReadInverted, 1, 8, false},
          Case{"inverted palette keeps indices", GBitmapRead::kReadInvertedGray, 1, 8, true}}) {
        SCOPED_TRACE(c.name);
        // Gives 4 bytes a row at either depth, 4 pixels of 8 bits or 32 of 1 bit, so the same 12
        // bytes serve as three rows.
        const std::int16_t width = static_cast<std::int16_t>(32 / c.depth);
        GBitmapRead copying(c.readKind, c.left, 0, width, 3, bitmapOver(bits, width, 3, c.depth));
        // A second stage over the same bytes, since each call moves a stage's own row counter.
        GBitmapRead inPlace(c.readKind, c.left, 0, width, 3, bitmapOver(bits, width, 3, c.depth));
        std::vector<std::uint8_t> copy(copying.maxRowBytes()), buffer(inPlace.maxRowBytes());
        for (int row = 0; row < 4; ++row) {
            std::uint16_t rowIndex = 9, byteCount = 9, inPlaceIndex = 9, inPlaceCount = 9,
                          status = 9;
            std::uint8_t repeat = 9, perUse = 9, inPlaceRepeat = 9, inPlacePerUse = 9;
            copying.nextRow(copy, rowIndex, byteCount, repeat, perUse);
            const std::uint8_t* held = inPlace.nextRowInPlace(buffer, inPlaceIndex, inPlaceCount,
                                                              inPlaceRepeat, inPlacePerUse, status);
            EXPECT_EQ(status, GBitmapStrategy::kRowDone);
            EXPECT_EQ(inPlaceIndex, rowIndex);
            EXPECT_EQ(inPlaceCount, byteCount);
            EXPECT_EQ(inPlaceRepeat, repeat);
            EXPECT_EQ(inPlacePerUse, perUse);
            EXPECT_EQ(std::vector<std::uint8_t>(held, held + inPlaceCount),
                      std::vector<std::uint8_t>(copy.begin(), copy.begin() + byteCount));
            // Row 3 lies past the end; there the pointer is the buffer itself, with a count of 0.
            EXPECT_EQ(held != buffer.data(), c.inPlace && row < 3) << "row " << row;
        }
    }
}

} // namespace
