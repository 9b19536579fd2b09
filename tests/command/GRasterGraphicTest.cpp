// Raster graphic commands: the visible parts through a clipping region, both classes on every
// stream kind, borrowed bits made the command's own, and records that must keep the defaults.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "command/GClipToPage.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GRasterGraphic.h"
#include "image/GRGBColor.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/StoredForms.h"

namespace {
// A 16 x 2 one-bit bitmap over the given bytes (4 of them), which it borrows.
GBitmap borrowedBitmap(std::uint8_t* bits) {
    // The bytes must outlive the bitmap and its copies, since a later write to them shows through
    // until ownData() is called.
    return GBitmap(0, bits, 4, 1, GBox{0, 0, 16, 2}, 1, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0,
                   0);
}

// Reads the first 8 pixels of row 0, one bit each, into one byte. Bits that start with 0xF0 give
// 0xF0, which tells the tests whose data a bitmap holds.
std::uint8_t firstByte(const GBitmap& bitmap) {
    std::uint8_t byte = 0;
    bitmap.readRow(&byte, 0, 8, 0, GBitmap::kReadGray);
    return byte;
}

class RasterGraphics : public CommandTest {};

// Clipping cuts the destination by the region and maps the cut back onto the source. The result is
// false when the mapping does not fall on whole source pixels and the parts had to be widened.
TEST_F(RasterGraphics, ClipRasterRects) {
    struct ClipCase {
        const char* what;
        GBox source;
        GBox destination;
        GClippingRegion* region;
        bool result;
        GBox outSource;
        GBox outDestination;
    };
    // The second argument selects the kind of region: 0 clips to the inside of the box, while the
    // cases with 1 (exterior) and 2 (unset) leave both rectangles uncut.
    auto interior = [](GBox box) { return new GClipToSingleRectangle(box, 0, 1, 177); };
    // With offsets, a source 100 wide at x 10 and a destination 200 wide at x 100 give scale 2, so
    // x 150 maps to (150 - 100) / 2 + 10 = 35. In the widened case x 5 maps to 5 * 3 / 10 = 1.5,
    // is raised to 2, and maps back to 6.67, cut to 6: the destination part then reaches past the
    // clip edge at 5.
    const ClipCase cases[] = {
        {"no region",
         {0, 0, 10, 10},
         {5, 5, 25, 25},
         nullptr,
         true,
         {0, 0, 10, 10},
         {5, 5, 25, 25}},
        {"exact mapping",
         {0, 0, 100, 100},
         {0, 0, 200, 200},
         interior({50, 50, 150, 150}),
         true,
         {25, 25, 75, 75},
         {50, 50, 150, 150}},
        {"exact mapping, source and destination offset",
         {10, 20, 110, 120},
         {100, 100, 300, 300},
         interior({150, 150, 250, 250}),
         true,
         {35, 45, 85, 95},
         {150, 150, 250, 250}},
        {"widened to whole pixels",
         {0, 0, 3, 3},
         {0, 0, 10, 10},
         interior({0, 0, 5, 5}),
         false,
         {0, 0, 2, 2},
         {0, 0, 6, 6}},
        {"no overlap", {0, 0, 10, 10}, {0, 0, 10, 10}, interior({20, 20, 30, 30}), true, {}, {}},
        {"exterior region",
         {0, 0, 10, 10},
         {0, 0, 20, 20},
         new GClipToSingleRectangle({5, 5, 8, 8}, 1, 1, 177),
         true,
         {0, 0, 10, 10},
         {0, 0, 20, 20}},
        {"unset region",
         {0, 0, 10, 10},
         {0, 0, 20, 20},
         new GClipToSingleRectangle({5, 5, 8, 8}, 2, 1, 177),
         true,
         {0, 0, 10, 10},
         {0, 0, 20, 20}},
        {"region covering the destination",
         {0, 0, 10, 10},
         {0, 0, 20, 20},
         interior({-5, -5, 30, 30}),
         true,
         {0, 0, 10, 10},
         {0, 0, 20, 20}},
        {"region without bounds",
         {0, 0, 10, 10},
         {0, 0, 20, 20},
         new GClipToPage,
         true,
         {0, 0, 10, 10},
         {0, 0, 20, 20}},
        {"empty source", {4, 0, 4, 10}, {0, 0, 20, 20}, nullptr, true, {}, {}},
        {"empty destination", {0, 0, 10, 10}, {0, 3, 20, 3}, interior({0, 0, 5, 5}), true, {}, {}},
        {"source not normalised",
         {10, 0, 0, 10},
         {0, 0, 20, 20},
         interior({0, 0, 5, 5}),
         true,
         {},
         {}},
        {"destination not normalised",
         {0, 0, 10, 10},
         {0, 20, 20, 0},
         interior({0, 0, 5, 5}),
         true,
         {},
         {}},
    };
    for (const ClipCase& c : cases) {
        // The table holds raw regions; each is owned from here on and freed at the end of its
        // pass. A null region means no clipping.
        std::unique_ptr<GClippingRegion> region(c.region);
        // Starts from a value that no case expects, so an output left unwritten fails even where
        // the expected box is empty.
        GBox outSource{9, 9, 9, 9};
        GBox outDestination{9, 9, 9, 9};
        EXPECT_EQ(GRasterGraphic::clipRasterRects(c.source, c.destination, region.get(), outSource,
                                                  outDestination),
                  c.result)
            << c.what;
        EXPECT_EQ(outSource, c.outSource) << c.what;
        EXPECT_EQ(outDestination, c.outDestination) << c.what;
        // The member function has to agree with the static one when the command holds the same two
        // rectangles.
        GRasterGraphic command(GBitmap(), nullptr, c.source, c.destination, GBitmap());
        EXPECT_EQ(command.clipRects(region.get(), outSource, outDestination), c.result);
        EXPECT_EQ(outDestination, c.outDestination) << c.what;
    }
}

TEST_F(RasterGraphics, ScaleClippedRectsOfEmptyRectanglesGivesEmptyParts) {
    // These start boxes are empty as well but differ from GBox{}, so the comparison passes only if
    // the call really resets them.
    GBox source{1, 1, 1, 1};
    GBox destination{1, 1, 1, 1};
    // The first rectangle has width 0. The call reports true, as for an exact mapping, and empties
    // both parts.
    EXPECT_TRUE(GRasterGraphic::scaleClippedRects({0, 0, 0, 10}, {0, 0, 10, 10}, {0, 0, 5, 5},
                                                  source, destination));
    EXPECT_EQ(source, GBox{});
    EXPECT_EQ(destination, GBox{});
}

// Both classes share the visit and the stored content; isPreScaled() and kind 609 tell them apart.
// The commands borrow the two local byte arrays, which therefore stand first and are destroyed
// last.
TEST_F(RasterGraphics, BothClassesRoundTripAndVisitTheRasterVisit) {
    std::uint8_t bits[4] = {0xF0, 0x0F, 0xAA, 0x55};
    std::uint8_t extraBits[4] = {1, 2, 3, 4};
    auto* bundle = new GGraphicBundle;
    bundle->setClip(new GClipToSingleRectangle({0, 0, 50, 50}, 0, 1, 0));
    GRasterGraphic plain(borrowedBitmap(bits), {0, 0, 16, 2}, {10, 10, 42, 14},
                         borrowedBitmap(extraBits), bundle, 6);
    GPreScaledRasterGraphic prescaled(borrowedBitmap(bits), nullptr, {2, 0, 10, 1}, {0, 0, 8, 1},
                                      GBitmap());
    EXPECT_FALSE(plain.isPreScaled());
    EXPECT_TRUE(prescaled.isPreScaled());
    EXPECT_TRUE(prescaled.isKindOf(609));
    EXPECT_FALSE(plain.isKindOf(609));
    for (GRasterGraphic* command :
         {static_cast<GRasterGraphic*>(&plain), static_cast<GRasterGraphic*>(&prescaled)}) {
        for (std::uint16_t kind : {604, 602, 601, 751}) {
            EXPECT_TRUE(command->isKindOf(kind)) << kind;
        }
        RecordingPeripheral peripheral;
        // An arbitrary status that must come back unchanged from applyToPeripheral, which shows
        // that the visit's result is passed on.
        peripheral.answer = 4;
        EXPECT_EQ(command->applyToPeripheral(peripheral), 4);
        EXPECT_EQ(peripheral.names(), std::vector<std::string>{"visitRasterGraphic"});
        // The size computed in advance must match the bytes actually written.
        EXPECT_EQ(kitRecursiveStoreSize(command), storeOnFile(command).size());
        for (short kind : {kBinaryFileKind, short(kKitPortableStream), short(kKitBinaryStream),
                           short(kKitEndianTaggedStream)}) {
            // Starts as true, so the check below holds only if restoreAs really reports success.
            bool failed = true;
            std::unique_ptr<MPersistent> back = restoreAs(kind, storeAs(kind, command), &failed);
            EXPECT_FALSE(failed);
            auto* read = dynamic_cast<GRasterGraphic*>(back.get());
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->isA(), command->isA());
            EXPECT_EQ(read->isPreScaled(), command->isPreScaled());
            EXPECT_TRUE(read->isEqualTo(*command));
            EXPECT_EQ(read->sourceRect(), command->sourceRect());
            EXPECT_EQ(read->destinationRect(), command->destinationRect());
            // Equal rectangles say nothing about the pixels, so the first byte of the bitmap is
            // checked as well.
            EXPECT_EQ(firstByte(read->bitmap()), 0xF0);
        }
    }
    EXPECT_EQ(firstByte(plain.extraBitmap()), 1);
    GRasterGraphic other(plain);
    // The copy is changed only in its state: the new bundle has no clip, which is enough to make
    // the commands unequal.
    other.adoptState(new GGraphicBundle);
    EXPECT_FALSE(other.isEqualTo(plain));
    GRasterGraphic shifted(borrowedBitmap(bits), {0, 0, 16, 2}, {10, 10, 42, 15},
                           borrowedBitmap(extraBits), nullptr, 6);
    EXPECT_FALSE(shifted.isEqualTo(plain));
}

TEST_F(RasterGraphics, CopiesShareTheBitmapsAndOwnDataCopiesBoth) {
    std::uint8_t bits[4] = {0x81, 0, 0, 0};
    std::uint8_t extraBits[4] = {0x42, 0, 0, 0};
    GRasterGraphic command(borrowedBitmap(bits), nullptr, {0, 0, 16, 2}, {0, 0, 16, 2},
                           borrowedBitmap(extraBits));
    GRasterGraphic copied(command);
    // Equal imp() pointers mean that the copy refers to the same bitmap body and duplicates no
    // pixels.
    EXPECT_EQ(copied.bitmap().imp(), command.bitmap().imp());
    EXPECT_EQ(copied.extraBitmap().imp(), command.extraBitmap().imp());
    // The write reaches the command because its bitmap still borrows this array. After ownData()
    // the later writes of 0x22 and 0x33 no longer show, and the values at the time of the call,
    // 0x11 and 0x42, remain.
    bits[0] = 0x11;
    EXPECT_EQ(firstByte(command.bitmap()), 0x11);
    command.ownData();
    bits[0] = 0x22;
    extraBits[0] = 0x33;
    EXPECT_EQ(firstByte(command.bitmap()), 0x11);
    EXPECT_EQ(firstByte(command.extraBitmap()), 0x42);
    // With no bitmap there is nothing to copy; the call must leave the null bitmap null.
    GRasterGraphic empty;
    empty.ownData();
    EXPECT_TRUE(empty.bitmap().isNull());
}

// A stored command with one value changed: the record reads, but keeps the defaults.
TEST_F(RasterGraphics, RecordsThatCannotBeDrawnKeepTheDefaults) {
    std::uint8_t bits[4] = {0xFF, 0, 0, 0};
    struct BadCase {
        const char* what;
        GBox source;
        GBox destination;
    };
    // The bitmap is 16 wide, so a right edge of 17 lies one pixel outside and a left edge of -1
    // one pixel before it. The other two cases have right 4 below left 8, and bottom 0 below top
    // 2.
    const BadCase cases[] = {
        {"source outside the bitmap", {0, 0, 17, 2}, {0, 0, 17, 2}},
        {"source left of the bitmap", {-1, 0, 4, 2}, {0, 0, 5, 2}},
        {"source not normalised", {8, 0, 4, 2}, {0, 0, 4, 2}},
        {"destination not normalised", {0, 0, 4, 2}, {0, 2, 4, 0}},
    };
    for (const BadCase& c : cases) {
        GRasterGraphic command(borrowedBitmap(bits), nullptr, c.source, c.destination, GBitmap());
        bool failed = true;
        std::unique_ptr<MPersistent> back =
            restoreAs(kBinaryFileKind, storeOnFile(&command), &failed);
        // Such a record is no read error: the object is created and the stream stays good, but
        // bitmap and rectangles keep their default values.
        EXPECT_FALSE(failed) << c.what;
        auto* read = dynamic_cast<GRasterGraphic*>(back.get());
        ASSERT_NE(read, nullptr) << c.what;
        EXPECT_TRUE(read->bitmap().isNull()) << c.what;
        EXPECT_EQ(read->sourceRect(), GBox{}) << c.what;
        EXPECT_EQ(read->destinationRect(), GBox{}) << c.what;
        GBox s, d;
        // With default rectangles, clipping leaves an empty destination even without a region, so
        // there is nothing to draw.
        read->clipRects(nullptr, s, d);
        EXPECT_EQ(d, GBox{}) << c.what;
    }
    // Without a bitmap body only the rectangles are checked.
    GRasterGraphic noBody(GBitmap(), nullptr, {0, 0, 99, 99}, {0, 0, 9, 9}, GBitmap());
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, storeOnFile(&noBody));
    EXPECT_EQ(dynamic_cast<GRasterGraphic&>(*back).sourceRect(), (GBox{0, 0, 99, 99}));
}

// The bitmap reference names a colour: the colour is dropped and the command has no bitmap.
TEST_F(RasterGraphics, BitmapOfAnotherKindIsDropped) {
    GRasterGraphic command(GBitmap(), nullptr, {0, 0, 4, 4}, {0, 0, 4, 4}, GBitmap());
    std::vector<std::uint8_t> bytes = storeOnFile(&command);
    const GBitmap empty;
    std::vector<std::uint8_t> bitmapBytes = storeOnFile(&empty);
    GRGBColor colour(1, 2, 3, 4);
    std::vector<std::uint8_t> colourBytes = storeOnFile(&colour);
    // The extra bitmap is the last object of the record.
    std::size_t extraAt = bytes.size() - (bitmapBytes.size() - 4);
    std::vector<std::uint8_t> bad(bytes.begin(), bytes.begin() + static_cast<long>(extraAt));
    // Puts the colour where the extra bitmap was, again without the 4 leading bytes that belong to
    // a stored object standing alone.
    bad.insert(bad.end(), colourBytes.begin() + 4, colourBytes.end());
    bool failed = true;
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bad, &failed);
    // An object of the wrong kind does not fail the read. Only the extra bitmap ends up null, and
    // the rectangles are kept.
    EXPECT_FALSE(failed);
    auto* read = dynamic_cast<GRasterGraphic*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->extraBitmap().isNull());
    EXPECT_EQ(read->sourceRect(), (GBox{0, 0, 4, 4}));
}
} // namespace
namespace {
TEST_F(RasterGraphics, BitmapsSharingABodyReadBackSharingIt) {
    std::uint8_t bits[4] = {0xF0, 0x0F, 0xAA, 0x55};
    GBitmap shared = borrowedBitmap(bits);
    // The same bitmap serves as main and extra bitmap, so both refer to one body.
    GRasterGraphic plain(shared, {0, 0, 16, 2}, {10, 10, 42, 14}, shared, nullptr, 6);
    for (short kind : {kBinaryFileKind, short(kKitBinaryStream)}) {
        bool failed = true;
        std::unique_ptr<MPersistent> back = restoreAs(kind, storeAs(kind, &plain), &failed);
        EXPECT_FALSE(failed);
        auto* read = dynamic_cast<GRasterGraphic*>(back.get());
        ASSERT_NE(read, nullptr);
        // Compares identity, not content: reading two equal but separate bodies would fail here.
        EXPECT_EQ(read->bitmap().imp(), read->extraBitmap().imp());
    }
    // The shared body is written once, and the announced size counts it once.
    EXPECT_EQ(storeAs(kBinaryFileKind, &plain).size(), kitRecursiveStoreSize(&plain));
}
} // namespace
