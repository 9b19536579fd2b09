// The pipeline processor: which chain it builds from a description, and the rows it hands out.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "command/GClipToSingleRectangle.h"
#include "raster/pipeline/GBitmapClip.h"
#include "raster/pipeline/GBitmapProcessor.h"
#include "raster/pipeline/GBitmapRead.h"
#include "raster/pipeline/GBitmapScale.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "raster/pipeline/GMonoOrderedDither.h"
#include "raster/pipeline/GReplicationScale.h"
#include "tests/raster/pipeline/PipelineTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordingRowStage.h"

namespace {

// Builds processors from a bitmap, a destination box and a dither mode, then checks which stages
// were linked and which rows come out. Source makes the bitmap, build hands it to the processor
// together with a recording stage, and chainOf walks down from the processor and names each stage
// by its type. Pulling on the recording stage draws rows up through the chain from the read stage.
// The last test passes ready-made stages instead and leaves the linking to the processor.
enum Kind { Read, NoScale, Replication, Clip, Dither, Final };

// The chain below the processor, top first.
std::vector<Kind> chainOf(const GBitmapProcessor& processor) {
    std::vector<Kind> kinds;
    for (GBitmapStrategy* stage = processor.next(); stage != nullptr; stage = stage->next()) {
        // typeid on the dereferenced pointer gives the stage's run-time type, and the match is
        // exact. A type not listed below, the recording stage among them, comes out as Final.
        const auto& type = typeid(*stage);
        kinds.push_back(type == typeid(GBitmapRead)          ? Read
                        : type == typeid(GBitmapNoScale)     ? NoScale
                        : type == typeid(GReplicationScale)  ? Replication
                        : type == typeid(GBitmapClip)        ? Clip
                        : type == typeid(GMonoOrderedDither) ? Dither
                                                             : Final);
    }
    return kinds;
}

struct Source {
    // Must stay declared before bitmap: members are initialised in this order, and bitmap is built
    // over these bytes.
    std::vector<std::uint8_t> bytes;
    GBitmap bitmap;
    // Without data, the rows are packed to whole bytes and filled with 0x80: 100 pixels of 1 bit
    // take (100 + 7) / 8 = 13 bytes, 10 pixels of 24 bits take 30.
    Source(std::int16_t w, std::int16_t h, std::uint8_t depth, std::vector<std::uint8_t> data = {})
        : bytes(data.empty() ? std::vector<std::uint8_t>(std::size_t((w * depth + 7) / 8) * h, 0x80)
                             : std::move(data)),
          bitmap(bitmapOver(bytes, w, h, depth)) {}
};

struct Built {
    // Kept as a plain pointer next to the processor that receives it, so a test can pull rows and
    // read them back. The processor has to stay alive while rows are pulled.
    RecordingRowStage* recording = new RecordingRowStage(nullptr);
    std::unique_ptr<GBitmapProcessor> processor;
};

// The source rectangle is the whole bitmap. The destination comes by reference because the
// processor can rewrite it, as the test with a region shows.
Built build(const Source& source, GBox& destination, std::uint16_t readKind,
            std::uint16_t ditherMode, const GDitherMatrix* matrix = nullptr,
            std::uint16_t forceScale = 0, const GClippingRegion* region = nullptr) {
    Built built;
    const GBox box = source.bitmap.bounds();
    built.processor = std::make_unique<GBitmapProcessor>(
        box.left, box.top, box.right, box.bottom, &destination, region, source.bitmap, readKind,
        ditherMode, matrix, built.recording, forceScale, nullptr);
    return built;
}

// A pixel is white when gray >= threshold, and the matrix column follows the destination's left
// edge. With left 0, row 0 compares 100 100 200 200 with 50 150 50 150 and gives 1011, B0. With
// left 1, the thresholds start one column later, 150 50 150 50, and give 0111, 70. Row 1 uses 250
// and 128 in the same way.
TEST(BitmapProcessor, DithersTheMustShowRows) {
    const std::uint8_t cells[] = {50, 150, 250, 128};
    const GDitherMatrix matrix(2, 2, cells, 600);
    struct Case {
        GBox destination;
        const char* row0;
        const char* row1;
    };
    for (const Case& c : {Case{{0, 0, 4, 2}, "B0", "10"}, Case{{1, 0, 5, 2}, "70", "20"}}) {
        const Source source(4, 2, 8, {100, 100, 200, 200, 100, 100, 200, 200});
        GBox destination = c.destination;
        Built built = build(source, destination, GBitmap::kReadGray, 1, &matrix);
        EXPECT_EQ(chainOf(*built.processor), (std::vector<Kind>{Final, Dither, NoScale, Read}));
        EXPECT_EQ(built.recording->pullAll(), 2u);
        ASSERT_EQ(built.recording->rows.size(), 2u);
        EXPECT_EQ(hexString(built.recording->rows[0].bytes), c.row0);
        EXPECT_EQ(hexString(built.recording->rows[1].bytes), c.row1);
    }
}

TEST(BitmapProcessor, ChainShapes) {
    struct Case {
        const char* name;
        std::int16_t size;
        std::uint8_t depth;
        std::uint16_t readKind;
        std::uint16_t ditherMode;
        std::uint16_t forceScale;
        GBox destination;
        std::vector<Kind> chain;
    };
    // Mode 0 has no dither, and a scale stage joins only if sizes differ or it is forced. A 24-bit
    // source in mode 1 loses the dither, which does not start at that depth. Mode 2 dithers the
    // 8-bit source when it shrinks, but leaves enlarging to the stage above, like the unknown
    // mode, whose chain does not scale at all.
    const Case cases[] = {
        {"mode 0 same size", 100, 8, 0, 0, 0, {0, 0, 100, 100}, {Final, Read}},
        {"mode 0 forced", 100, 8, 0, 0, 1, {0, 0, 100, 100}, {Final, NoScale, Read}},
        {"mode 0 shrinks", 100, 8, 0, 0, 0, {0, 0, 50, 50}, {Final, Replication, Read}},
        {"24 bit in colour", 10, 24, 2, 1, 0, {0, 0, 10, 10}, {Final, NoScale, Read}},
        {"1 bit mode 2", 100, 1, 0, 2, 0, {0, 0, 100, 100}, {Final, Read}},
        {"8 bit mode 2 down", 100, 8, 0, 2, 0, {0, 0, 50, 50}, {Final, Dither, Replication, Read}},
        {"8 bit mode 2 up", 100, 8, 0, 2, 0, {0, 0, 800, 800}, {Final, Read}},
        {"unknown mode", 100, 8, 0, 7, 0, {0, 0, 50, 50}, {Final, Read}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Source source(c.size, c.size, c.depth);
        GBox destination = c.destination;
        Built built = build(source, destination, c.readKind, c.ditherMode, nullptr, c.forceScale);
        EXPECT_EQ(chainOf(*built.processor), c.chain);
        EXPECT_EQ(destination, c.destination);
    }
}

// Shrunk, a row is 50 pixels of 1 bit, (50 + 7) / 8 = 7 bytes. Enlarged, the rows stay as they
// were read, 100 bytes each, and the processor's bounds are the source's 100 x 100, not the 800 x
// 800 asked for.
TEST(BitmapProcessor, RowsOfModeTwo) {
    const Source source(100, 100, 8);
    GBox down{0, 0, 50, 50};
    Built dithered = build(source, down, GBitmap::kReadGray, 2);
    EXPECT_EQ(dithered.processor->bitsPerPixel(), 1);
    EXPECT_EQ(dithered.recording->pullAll(), 50u);
    ASSERT_EQ(dithered.recording->rows.size(), 50u);
    for (const RecordedRow& row : dithered.recording->rows) {
        EXPECT_EQ(row.byteCount, 7);
    }

    GBox up{0, 0, 800, 800};
    Built plain = build(source, up, GBitmap::kReadGray, 2);
    EXPECT_EQ(plain.processor->bounds(), (GBox{0, 0, 100, 100}));
    EXPECT_EQ(plain.recording->pullAll(), 100u);
    ASSERT_EQ(plain.recording->rows.size(), 100u);
    EXPECT_EQ(plain.recording->rows[0].byteCount, 100);
}

// The region lies inside the 50 x 50 destination, so the common part is the region's own box, and
// its height 40 - 20 gives the 20 rows. The caller's box is overwritten with it.
TEST(BitmapProcessor, RegionRewritesTheDestinationBox) {
    const auto region = GClipToSingleRectangle(GBox{10, 20, 30, 40}, GClippingRegion::kInterior,
                                               GClippingRegion::kWinding, 0);
    for (std::uint16_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        const Source source(100, 100, 8);
        GBox destination{0, 0, 50, 50};
        Built built = build(source, destination, GBitmap::kReadGray, mode, nullptr, 0, &region);
        EXPECT_EQ(destination, (GBox{10, 20, 30, 40}));
        EXPECT_EQ(chainOf(*built.processor).front(), Final);
        EXPECT_EQ(chainOf(*built.processor)[1], mode == 0 ? Clip : Dither);
        EXPECT_EQ(built.processor->bounds(), (GBox{10, 20, 30, 40}));
        EXPECT_EQ(built.recording->pullAll(), 20u);
    }
}

TEST(BitmapProcessor, EmptyBoxesDeliverNoRows) {
    const Source source(10, 10, 8);
    for (const GBox& box : {GBox{0, 0, 0, 10}, GBox{5, 5, 5, 4}}) {
        GBox destination = box;
        auto processor = std::make_unique<GBitmapProcessor>(
            0, 0, 10, 10, &destination, nullptr, source.bitmap, 0, 1, nullptr,
            new RecordingRowStage(nullptr), 0, nullptr);
        EXPECT_EQ(processor->next(), nullptr);
        EXPECT_EQ(processor->bounds(), GBox{});
        std::vector<std::uint8_t> buffer(16);
        // The counts start at 9 so that the 0 checked below must have been written by nextRow.
        std::uint16_t rowIndex = 0, byteCount = 9;
        std::uint8_t repeatCount = 9, rowsPerUse = 0;
        processor->nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
        EXPECT_EQ(byteCount, 0);
    }
    // A source rectangle outside the bitmap.
    GBox destination{0, 0, 10, 10};
    GBitmapProcessor outside(20, 20, 30, 30, &destination, nullptr, source.bitmap, 0, 1, nullptr,
                             new RecordingRowStage(nullptr), 0, nullptr);
    EXPECT_EQ(outside.next(), nullptr);
}

// The list runs from the bottom of the chain to the top. Null entries are passed over, and the
// dither is left out because it does not start on 24-bit rows; its neighbours are linked to each
// other, so the 24-bit depth reaches the processor.
TEST(BitmapProcessor, StageListLinksAndDropsStagesThatCannotStart) {
    const Source source(8, 2, 24);
    auto* read = new GBitmapRead(GBitmap::kReadBlueFirst, 0, 0, 8, 2, source.bitmap);
    auto* refused = new GMonoOrderedDither(GBox{0, 0, 8, 2}, nullptr, nullptr);
    auto* noScale = new GBitmapNoScale(GPoint{0, 0}, GPoint{8, 2});
    auto* recording = new RecordingRowStage(nullptr);
    GBitmapProcessor processor(read, refused, nullptr, noScale, nullptr, recording);
    EXPECT_EQ(chainOf(processor), (std::vector<Kind>{Final, NoScale, Read}));
    EXPECT_EQ(processor.bitsPerPixel(), 24);
    EXPECT_EQ(recording->pullAll(), 2u);
}

} // namespace
