// The scaling stages: which source pixels and rows fill the destination box.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "command/GClipToSingleRectangle.h"
#include "raster/pipeline/GBitmapClip.h"
#include "raster/pipeline/GBitmapRead.h"
#include "raster/pipeline/GReplicationScale.h"
#include "tests/raster/pipeline/PipelineTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordingRowStage.h"

namespace {

// One row of srcW pixels of the depth, scaled to dstW pixels.
std::string scaleOneRow(const std::vector<std::uint8_t>& row, std::int16_t srcW, std::int16_t dstW,
                        std::uint8_t depth) {
    // bitmapOver takes a mutable vector and keeps pointing into it, hence the copy, declared
    // before the stages so that it outlives them.
    std::vector<std::uint8_t> bits = row;
    GBitmapRead read(GBitmap::kReadBlueFirst, 0, 0, srcW, 1, bitmapOver(bits, srcW, 1, depth));
    GReplicationScale scale(GPoint{0, 0}, GPoint{dstW, 1});
    scale.setNext(&read);
    EXPECT_EQ(scale.start(), 1);
    RecordingRowStage recorder(&scale);
    EXPECT_EQ(recorder.pullAll(), 1u);
    return recorder.rows.empty() ? "" : hexString(recorder.rows[0].bytes);
}

// Pixel values 0, 1, 2, ... of the depth (24 bits: triples s s s).
std::vector<std::uint8_t> countingPixels(std::int16_t count, std::uint8_t depth) {
    std::vector<std::uint8_t> row;
    for (std::int16_t s = 0; s < count; ++s) {
        // Each byte of a pixel repeats its number, so pixel 2 at 24 bits is 02 02 02; a depth
        // below 8 gives no bytes.
        for (int i = 0; i < depth / 8; ++i) {
            row.push_back(static_cast<std::uint8_t>(s));
        }
    }
    return row;
}

std::string pixelList(const std::vector<std::uint16_t>& pixels) {
    std::string out;
    for (std::uint16_t p : pixels) {
        out += (out.empty() ? "" : " ") + std::to_string(p);
    }
    return out;
}

// The choice of pixels depends on the depth as well as the widths: 10 pixels reduced to 3 take
// sources 0 4 7 at 8 bits but 0 1 4 at 24. Each pair of widths therefore appears at both depths.
TEST(ReplicationScale, HorizontalRules) {
    struct Case {
        std::int16_t srcW, dstW;
        std::uint8_t depth;
        const char* sources;
    } cases[] = {
        {3, 7, 8, "0 0 1 1 2 2 2"}, {5, 8, 8, "0 1 1 2 3 3 4 4"}, {10, 3, 8, "0 4 7"},
        {7, 3, 8, "0 3 5"},         {3, 7, 24, "0 0 0 1 1 2 2"},  {5, 8, 24, "0 0 1 1 2 3 3 4"},
        {10, 3, 24, "0 1 4"},       {7, 3, 24, "0 1 3"},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.srcW) + " -> " + std::to_string(c.dstW) + " at " +
                                 std::to_string(c.depth);
        const auto sources = GReplicationScale::sourcePixels(c.srcW, c.dstW, c.depth);
        EXPECT_EQ(pixelList(sources), c.sources) << what;
        // The stage delivers those pixels, each a whole pixel of the source.
        std::vector<std::uint8_t> expected;
        for (std::uint16_t s : sources) {
            for (int i = 0; i < c.depth / 8; ++i) {
                expected.push_back(static_cast<std::uint8_t>(s));
            }
        }
        EXPECT_EQ(scaleOneRow(countingPixels(c.srcW, c.depth), c.srcW, c.dstW, c.depth),
                  hexString(expected))
            << what;
    }
}

// Pixels fill an output byte from its high end and the unused low bits must be zero: 1 0 1 0 1
// gives A8, and the seven nibbles A A B B C C C end in C0. Stretching two pixels to 40 gives 20
// ones, FF FF F0, then zeros.
TEST(ReplicationScale, PacksOneAndFourBitPixels) {
    EXPECT_EQ(scaleOneRow(hexBytes("A5 0F"), 16, 5, 1), "A8");
    EXPECT_EQ(scaleOneRow(hexBytes("AB C0"), 3, 7, 4), "AA BB CC C0");
    EXPECT_EQ(scaleOneRow(hexBytes("80"), 2, 5, 1), "C0") << "1 1 0 0 0, the rest cleared";
    EXPECT_EQ(scaleOneRow(hexBytes("A5 0F"), 16, 32, 1), "CC 33 00 FF");
    // More than 32 output pixels per source byte: gathered pixel by pixel.
    EXPECT_EQ(scaleOneRow(hexBytes("80"), 2, 40, 1), "FF FF F0 00 00");
}

TEST(ReplicationScale, OneBitTablesAgreeWithGatheredPixels) {
    // Widths whose byte patterns differ from byte to byte, against the plain rule.
    std::vector<std::uint8_t> row(40);
    // The values wrap modulo 256 and run 13, 90, 167, 244, 65, so a byte taken from a neighbouring
    // place shows. Forty bytes hold 320 pixels, the widest source below.
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = static_cast<std::uint8_t>(i * 77 + 13);
    }
    std::vector<std::pair<std::int16_t, std::int16_t>> sizes{
        {317, 635}, {317, 100}, {320, 1000}, {150, 151}, {9, 17}};
    // Doublings, whose whole 16-byte blocks are spread at once and the rest looked up.
    for (std::int16_t w = 1; w <= 300; w += w < 70 ? 1 : 7) {
        // Steps of one up to 70 reach every count of leftover pixels in a byte; steps of seven
        // then go on to 294, doubled to 588.
        sizes.emplace_back(w, 2 * w);
    }
    for (auto [srcW, dstW] : sizes) {
        const auto sources = GReplicationScale::sourcePixels(srcW, dstW, 1);
        std::vector<std::uint8_t> expected((sources.size() + 7) / 8, 0);
        for (std::size_t x = 0; x < sources.size(); ++x) {
            // Pixel 0 is the high bit of byte 0. Source pixel 10 is read from byte 1 shifted right
            // by 5, and output pixel 10 is set in byte 1 with the mask 0x20.
            if ((row[sources[x] / 8] >> (7 - sources[x] % 8) & 1) != 0) {
                expected[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        EXPECT_EQ(scaleOneRow(row, srcW, dstW, 1), hexString(expected)) << srcW << " -> " << dstW;
    }
}

// The three vectors run in parallel, one entry for each delivered row. accounted counts output
// rows with their repeats, rowsRead the requests made to the source.
struct Vertical {
    std::vector<std::uint16_t> rowIndex;
    std::vector<int> repeat;
    std::vector<int> sourceRow;
    std::uint32_t accounted = 0;
    std::uint32_t rowsRead = 0;
};

// An 8-pixel 1-bit source whose row r holds the byte r, drawn dstH rows high.
Vertical scaleRows(std::int16_t srcH, std::int16_t dstH) {
    std::vector<std::uint8_t> bits(srcH);
    // One byte is a whole source row and the width stays 8, so the first byte of an output row
    // names the row it came from. The numbers stay distinct up to 256 rows.
    std::iota(bits.begin(), bits.end(), 0);
    GBitmapRead read(GBitmap::kReadGray, 0, 0, 8, srcH, bitmapOver(bits, 8, srcH, 1));
    CountingStage counter(&read);
    GReplicationScale scale(GPoint{0, 0}, GPoint{8, dstH});
    scale.setNext(&counter);
    EXPECT_EQ(scale.start(), 1);
    RecordingRowStage recorder(&scale);
    Vertical v;
    v.accounted = recorder.pullAll();
    for (const RecordedRow& row : recorder.rows) {
        v.rowIndex.push_back(row.rowIndex);
        v.repeat.push_back(row.repeatCount);
        v.sourceRow.push_back(row.bytes.empty() ? -1 : row.bytes[0]);
    }
    v.rowsRead = counter.rowsRead;
    return v;
}

TEST(ReplicationScale, VerticalRepeatsAndDrops) {
    // Each row index is the sum of the repeats before it, 0, 3 and 3 + 2, and the repeats add up
    // to the height of 7.
    const Vertical up = scaleRows(3, 7);
    EXPECT_EQ(up.repeat, (std::vector<int>{3, 2, 2}));
    EXPECT_EQ(up.rowIndex, (std::vector<std::uint16_t>{0, 3, 5}));
    EXPECT_EQ(up.sourceRow, (std::vector<int>{0, 1, 2}));

    const Vertical down = scaleRows(7, 3);
    EXPECT_EQ(down.sourceRow, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(down.repeat, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(down.rowIndex, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(down.rowsRead, 3u) << "dropped rows are skipped unread";

    const Vertical same = scaleRows(3, 3);
    EXPECT_EQ(same.sourceRow, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(same.repeat, (std::vector<int>{1, 1, 1}));
}

// A repeat count is one byte, so 300 uses of a source row go out as 255 and 45. The second piece
// must come without another read, hence two reads for four deliveries. At 510 rows each source row
// needs exactly 255, which still fits one delivery.
TEST(ReplicationScale, TallRepeatsAreSplitAtTwoHundredFiftyFive) {
    const Vertical tall = scaleRows(2, 600);
    EXPECT_EQ(tall.repeat, (std::vector<int>{255, 45, 255, 45}));
    EXPECT_EQ(tall.rowIndex, (std::vector<std::uint16_t>{0, 255, 300, 555}));
    EXPECT_EQ(tall.sourceRow, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(tall.accounted, 600u);
    EXPECT_EQ(tall.rowsRead, 2u);
    // Below 256 per source row, nothing changes.
    EXPECT_EQ(scaleRows(2, 510).repeat, (std::vector<int>{255, 255}));
}

TEST(ReplicationScale, RowsPastTheSourceRepeatTheLastOne) {
    std::vector<std::uint8_t> bits = hexBytes("01 02 03");
    GBitmapRead read(GBitmap::kReadGray, 0, 0, 3, 1, bitmapOver(bits, 3, 1, 8));
    GReplicationScale scale(GPoint{0, 0}, GPoint{7, 1});
    scale.setNext(&read);
    ASSERT_EQ(scale.start(), 1);
    RecordingRowStage recorder(&scale);
    std::vector<std::uint8_t> buffer(scale.maxRowBytes());
    std::uint16_t rowIndex, byteCount;
    std::uint8_t repeat, perUse;
    // Source and destination are both one row high, so the second of these requests lies past the
    // end. The last row must come again, and the index must still advance to 1.
    recorder.nextRow(buffer, rowIndex, byteCount, repeat, perUse);
    recorder.nextRow(buffer, rowIndex, byteCount, repeat, perUse);
    EXPECT_EQ(hexString(recorder.rows[1].bytes), "01 01 02 02 03 03 03");
    EXPECT_EQ(recorder.rows[1].byteCount, 7);
    EXPECT_EQ(recorder.rows[1].rowIndex, 1);
}

TEST(ReplicationScale, ClipAboveSkipsInOutputRows) {
    // 3 rows drawn 7 high, cropped to rows 1 .. 5: uses 2, 2 and 1 of source rows 0, 1, 2.
    std::vector<std::uint8_t> bits = hexBytes("00 01 02");
    GBitmapRead read(GBitmap::kReadGray, 0, 0, 8, 3, bitmapOver(bits, 8, 3, 1));
    GReplicationScale scale(GPoint{0, 0}, GPoint{8, 7});
    scale.setNext(&read);
    ASSERT_EQ(scale.start(), 1);
    // The region covers the full width, so just rows are cut. Unclipped, the repeats are 3, 2 and
    // 2; leaving out output rows 0 and 6 takes one use from the first and one from the last.
    const GClipToSingleRectangle region(GBox{0, 1, 8, 6}, GClippingRegion::kInterior,
                                        GClippingRegion::kWinding, 0);
    GBitmapClip clip(&region);
    clip.setNext(&scale);
    ASSERT_EQ(clip.start(), 1);
    RecordingRowStage recorder(&clip);
    EXPECT_EQ(recorder.pullAll(), 5u);
    std::vector<int> uses;
    for (const RecordedRow& row : recorder.rows) {
        // Packs source row and repeat count into one number: row 1 used twice is 12, row 2 used
        // once is 21.
        uses.push_back(row.bytes.at(0) * 10 + row.repeatCount);
    }
    EXPECT_EQ(uses, (std::vector<int>{2, 12, 21}));
}

TEST(ReplicationScale, StartFailsForEmptyBoxesAndHugeRows) {
    std::vector<std::uint8_t> bits(64);
    GBitmapRead read(GBitmap::kReadBlueFirst, 0, 0, 4, 4, bitmapOver(bits, 4, 4, 24));
    GBitmapRead flat(GBitmap::kReadBlueFirst, 0, 0, 4, 0, bitmapOver(bits, 4, 4, 24));
    // Left 2 and right 1 make the source width -1. The last case below needs 30000 pixels of 3
    // bytes, 90000 in all, more than the 16-bit byte count of a row can hold.
    GBitmapRead narrow(GBitmap::kReadBlueFirst, 2, 0, 1, 4, bitmapOver(bits, 4, 4, 24));
    struct Case {
        const char* what;
        GBitmapStrategy* below;
        GPoint corner2;
    } cases[] = {
        {"no stage below", nullptr, {8, 8}},
        {"destination width 0", &read, {0, 8}},
        {"destination height 0", &read, {8, 0}},
        {"destination inverted", &read, {-3, 8}},
        {"source height 0", &flat, {8, 8}},
        {"source width negative", &narrow, {8, 8}},
        {"rows beyond 65535 bytes", &read, {30000, 8}},
    };
    for (const Case& c : cases) {
        GReplicationScale scale(GPoint{0, 0}, c.corner2);
        scale.setNext(c.below);
        EXPECT_EQ(scale.start(), 0) << c.what;
    }
}

TEST(BitmapNoScale, ForwardsRowsAndReportsTheDestination) {
    std::vector<std::uint8_t> bits = hexBytes("A5 0F");
    GBitmapRead read(GBitmap::kReadGray, 0, 0, 16, 1, bitmapOver(bits, 16, 1, 1));
    GBitmapNoScale pass(GPoint{100, 200}, GPoint{116, 201});
    pass.setNext(&read);
    ASSERT_EQ(pass.start(), 1);
    // The destination is 16 by 1, the size of the source, so rows pass unchanged. The bounds keep
    // the offset of 100, 200, and 16 pixels of one bit make 2 bytes.
    EXPECT_EQ(pass.bounds(), (GBox{100, 200, 116, 201}));
    EXPECT_EQ(pass.maxRowBytes(), 2);
    EXPECT_EQ(pass.bitsPerPixel(), 1);
    RecordingRowStage recorder(&pass);
    EXPECT_EQ(recorder.pullAll(), 1u);
    EXPECT_EQ(hexString(recorder.rows.at(0).bytes), "A5 0F");
}

} // namespace
