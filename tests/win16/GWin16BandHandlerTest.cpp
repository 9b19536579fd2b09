/*
 * Checks how a GWin16BandHandler cuts a printed page into bands, keeps the memory behind them,
 * clips and scales drawing into the current band and sends finished bands to the driver. The
 * fixture joins a handler to a RecordingOwner, which stores what reaches bitBlt. On a banded page
 * setup fixes the geometry, the first nextBand allocates the memory and opens band 1 over the full
 * page, and later calls send the graphics band being left and open the next one, until page done
 * returns to band 0. Handler and tests both reach the band's bits through the global
 * FarReferenceTable.
 */
#include "win16/GWin16BandHandler.h"

#include "driver/GOSServicesFactory.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/TestServicesFactory.h"
#include "win16/RasterEngineSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Handler = GWin16BandHandler;

// A print driver as the band handler sees it: records the bands it is sent.
class RecordingOwner : public GBandOwner {
public:
    // One bitBlt call as received. The draw mode is copied, but source, brush and colour table
    // stay plain pointers, so reading through them shows the contents at the time a test looks,
    // not at the time of the call.
    struct Send {
        std::int16_t destX, destY;
        const std::uint8_t* source;
        std::int16_t sourceX, sourceY, width, height;
        std::uint32_t rop;
        const std::uint8_t* brush;
        std::vector<std::uint8_t> drawMode;
        const std::uint32_t* colourTable;
        std::uint16_t colourCount;
        // The band memory's first byte as sent.
        std::uint8_t firstByte;
    };

    bool rendersGraphicsIntoBand() override { return graphicsIntoBand; }
    GPageScale bandScale() override { return scale; }
    void beginBandPage() override { ++pagesBegun; }
    std::int16_t bitBlt(std::int16_t destX, std::int16_t destY, const std::uint8_t* source,
                        std::int16_t sourceX, std::int16_t sourceY, std::int16_t width,
                        std::int16_t height, std::uint32_t rop, const std::uint8_t* brush,
                        const std::uint8_t* drawMode, const std::uint32_t* colourTable,
                        std::uint16_t colourCount) override {
        // The source points to the bitmap header, whose bits field holds a table reference and not
        // an address, so it has to be resolved to reach the pixels. The first byte is read during
        // the call because the handler clears and reuses the same memory for later bands.
        const auto* bits = platform::FarReferenceTable::global().resolveAs<std::uint8_t>(
            kitDecodeU32(source + pdevice::kBitsOffset), pdevice::kBitmapBitsReferenceKind);
        sends.push_back({destX, destY, source, sourceX, sourceY, width, height, rop, brush,
                         std::vector<std::uint8_t>(drawMode, drawMode + 32), colourTable,
                         colourCount, bits != nullptr ? bits[0] : std::uint8_t{0}});
        return 1;
    }

    // The answer of rendersGraphicsIntoBand. While it is false, isBanding does not begin the
    // single band of an unbanded page.
    bool graphicsIntoBand = true;
    GPageScale scale{1.0f, 1.0f};
    int pagesBegun = 0;
    std::vector<Send> sends;
};

// The member initialiser builds the handler before SetUp creates the services factory. Band memory
// is not needed that early: after setup the header's bits reference is still 0, and the memory is
// first asked for when a page starts.
class BandHandlerTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        factory = new TestServicesFactory();
    }
    void TearDown() override {
        // The handler goes first, since its band memory depends on the services factory and has to
        // be given back while the factory and the base fixture are still up.
        handler.reset();
        servicesFactoryHolderDestroy();
        PlatformTest::TearDown();
    }

    // The memory behind the band bitmap header's bits reference, or null.
    std::uint8_t* bandBits() const {
        return platform::FarReferenceTable::global().resolveAs<std::uint8_t>(
            kitDecodeU32(handler->bandBitmap() + pdevice::kBitsOffset),
            pdevice::kBitmapBitsReferenceKind);
    }

    // Walks the banded letter page at 300 dpi to the given band.
    void walkLetterTo(std::int16_t band, GPageScale scale = {1.0f, 1.0f}) {
        // Band 0 means that no page is open, 1 is the full-page band and graphics bands start at
        // 2. The loop ends only if the band is reached: a number above the band count would go
        // round from page to page for ever, and so would a failed allocation, which leaves the
        // handler at band 0.
        handler->setup(&owner, 2550, 3300, 1, 1);
        GBox rectangle;
        while (handler->currentBand() != band) {
            handler->nextBand(rectangle, scale);
        }
    }

    TestServicesFactory* factory = nullptr;
    RecordingOwner owner;
    std::unique_ptr<Handler> handler = std::make_unique<Handler>();
};

TEST_F(BandHandlerTest, GeometryOfPagesAndPixelFormats) {
    // The expected values follow from 65536-byte segments that hold whole scan lines of all
    // planes: 65536 / 320 gives 204 lines, and with three planes 65536 / (3 * 2550) gives 8. A
    // band gets a third of the page's segments, rounded down, and its height is then lowered to a
    // multiple of 16.
    struct Case {
        std::int16_t width, height;
        std::uint8_t bitsPerPixel, planes;
        std::uint16_t widthBytes, linesPerSegment, segments;
        std::int16_t bandHeight, bandCount;
        bool banding;
    };
    // The first row traced: 2550 bits take 319 bytes, padded to 320. 3300 lines at 204 a segment
    // need 17 segments, and a third of them is 5. Those hold 1020 lines, lowered to 1008, so 4
    // graphics bands cover the page and the full-page band makes 5. In the last row 400 lines need
    // 2 segments, a third of which is 0, so both segments serve one band over the whole page.
    const Case cases[] = {
        // Letter at 300 dpi: 17 segments for the page, 5 for the band, 4 graphics bands and
        // the full-page band.
        {2550, 3300, 1, 1, 320, 204, 5, 1008, 5, true},
        {2550, 3300, 8, 1, 2550, 25, 44, 1088, 5, true},
        {2550, 3300, 8, 3, 2550, 8, 137, 1088, 5, true},
        // A4 at 600 dpi.
        {4960, 7016, 1, 1, 620, 105, 22, 2304, 5, true},
        // Scan lines padded to 16 bits.
        {2551, 3300, 1, 1, 320, 204, 5, 1008, 5, true},
        {2561, 3300, 1, 1, 322, 203, 5, 1008, 5, true},
        // A third of three segments is one.
        {2550, 600, 1, 1, 320, 204, 1, 192, 5, true},
        // Too small for a band of whole segments: one band over the page.
        {100, 100, 1, 1, 14, 4681, 1, 100, 1, false},
        {2550, 400, 1, 1, 320, 204, 2, 400, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x "
                                        << int(c.bitsPerPixel) << " x " << int(c.planes));
        Handler h;
        h.setup(&owner, c.width, c.height, c.bitsPerPixel, c.planes);
        const std::uint8_t* header = h.bandBitmap();
        EXPECT_EQ(kitDecodeU16(header + pdevice::kWidthBytesOffset), c.widthBytes);
        EXPECT_EQ(kitDecodeU16(header + pdevice::kScanSegmentOffset), c.linesPerSegment);
        EXPECT_EQ(h.segments(), c.segments);
        EXPECT_EQ(h.bandHeight(), c.bandHeight);
        EXPECT_EQ(h.bandCount(), c.bandCount);
        EXPECT_EQ(h.banding(), c.banding);
        // A plane counts only its scan lines, as in 320 * 1008 = 322560, and leaves out the unused
        // bytes at the end of each segment.
        EXPECT_EQ(kitDecodeU32(header + pdevice::kPlaneBytesOffset),
                  std::uint32_t{c.widthBytes} * static_cast<std::uint32_t>(c.bandHeight));
    }
}

TEST_F(BandHandlerTest, ADescriptionSetsThePageUpOnlyWhenWhole) {
    // width, height, planes, bits per pixel of a 32-byte bitmap header
    auto description = [](std::uint16_t width, std::uint16_t height, std::uint8_t planes,
                          std::uint8_t bits) {
        std::vector<std::uint8_t> header(pdevice::kBitmapHeaderSize);
        kitEncodeU16(header.data() + pdevice::kWidthOffset, width);
        kitEncodeU16(header.data() + pdevice::kHeightOffset, height);
        header[pdevice::kPlanesOffset] = planes;
        header[pdevice::kBitsPixelOffset] = bits;
        return header;
    };
    // Each header lacks exactly one of the four values, so each check is tested by itself.
    const std::vector<std::uint8_t> incomplete[] = {
        description(0, 3300, 1, 1), description(2550, 0, 1, 1), description(2550, 3300, 0, 1),
        description(2550, 3300, 1, 0)};
    for (const auto& header : incomplete) {
        Handler h;
        h.setupIfComplete(&owner, header.data());
        EXPECT_FALSE(h.banding());
        // The count stays 0, as in a handler never set up. Calling setup directly with an empty
        // page gives 1 instead, as PagesWithoutAUsableBandNeverDivideByZero shows.
        EXPECT_EQ(h.bandCount(), 0);
        EXPECT_EQ(kitDecodeU16(h.bandBitmap() + pdevice::kWidthOffset), 0);
    }
    Handler whole;
    // Mind the argument order: the helper takes planes before bits per pixel, while setup takes
    // bits per pixel before planes. Both calls describe one plane of 8 bits.
    whole.setupIfComplete(&owner, description(2550, 3300, 1, 8).data());
    Handler direct;
    direct.setup(&owner, 2550, 3300, 8, 1);
    EXPECT_TRUE(whole.banding());
    EXPECT_EQ(whole.bandCount(), direct.bandCount());
    EXPECT_EQ(whole.bandHeight(), direct.bandHeight());
    EXPECT_EQ(std::vector<std::uint8_t>(whole.bandBitmap(), whole.bandBitmap() + 32),
              std::vector<std::uint8_t>(direct.bandBitmap(), direct.bandBitmap() + 32));
}

TEST_F(BandHandlerTest, BandBitmapHeaderOfTheLetterPage) {
    // Words are stored low byte first, so F609 reads as 0x09F6 = 2550. The fill bytes are what 204
    // lines leave over in a segment: 65536 - 204 * 320 = 256.
    handler->setup(&owner, 2550, 3300, 1, 1);
    // Type 0, 2550 x 1008, 320 bytes a line, 1 plane of 1 bit, no bits yet, 322560 bytes a
    // plane, no PDEVICE, segment increment 8, 204 lines a segment, 256 fill bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(handler->bandBitmap(), handler->bandBitmap() + 32),
              hexBytes("0000 F609 F003 4001 01 01 00000000 00EC0400 00000000 0800 CC00 0001"
                       " 0000 0000"));

    GBox rectangle;
    handler->nextBand(rectangle, {1.0f, 1.0f});
    // Five whole segments, all ones, filed with their size.
    std::size_t size = 0;
    std::uint8_t* bits = platform::FarReferenceTable::global().resolveBlock(
        kitDecodeU32(handler->bandBitmap() + pdevice::kBitsOffset),
        pdevice::kBitmapBitsReferenceKind, size);
    ASSERT_NE(bits, nullptr);
    // The whole 327680 bytes are filed, more than the 322560 of the plane, because the fill bytes
    // and the lines lost to rounding the band height belong to the block as well.
    EXPECT_EQ(size, 5u * 65536);
    EXPECT_TRUE(std::all_of(bits, bits + size, [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(BandHandlerTest, WalksTheLetterPageBandByBand) {
    handler->setup(&owner, 2550, 3300, 1, 1);
    struct Step {
        std::uint16_t code;
        GBox rectangle;
        bool graphics, text;
    };
    const Step steps[] = {
        {Handler::kFirstBand, {0, 0, 2550, 3300}, false, true},
        {Handler::kBand, {0, 0, 2550, 1008}, true, false},
        {Handler::kBand, {0, 1008, 2550, 2016}, true, false},
        {Handler::kBand, {0, 2016, 2550, 3024}, true, false},
        {Handler::kBand, {0, 3024, 2550, 3300}, true, false},
        {Handler::kPageDone, {0, 0, 0, 0}, false, true},
        // The next page starts the same way.
        {Handler::kFirstBand, {0, 0, 2550, 3300}, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "band " << handler->currentBand());
        // Starting from -1 makes a rectangle that nextBand failed to write stand out, above all at
        // page done, where zeros are expected.
        GBox rectangle{-1, -1, -1, -1};
        EXPECT_EQ(handler->nextBand(rectangle, {1.0f, 1.0f}), step.code);
        EXPECT_EQ(rectangle, step.rectangle);
        EXPECT_EQ(handler->bandRectangle(), step.rectangle);
        EXPECT_EQ(handler->inGraphicsBand(), step.graphics);
        EXPECT_EQ(handler->inFirstBand(), step.text);
        if (step.graphics) {
            std::uint8_t* bits = bandBits();
            // Each graphics band starts all ones.
            EXPECT_EQ(bits[0], 0xFF);
            // Drawn into, as a drawing call routed into the band marks it.
            bits[0] = 0x00;
            handler->markDrawn();
        }
    }
    // The four graphics bands went to the device, each at its place; the full-page band not.
    ASSERT_EQ(owner.sends.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const RecordingOwner::Send& send = owner.sends[i];
        EXPECT_EQ(send.destX, 0);
        EXPECT_EQ(send.destY, static_cast<std::int16_t>(1008 * i));
        // The last band is cut to the page: 3300 - 3 * 1008 = 276 lines.
        EXPECT_EQ(send.height, i < 3 ? 1008 : 276);
        EXPECT_EQ(send.width, 2550);
        EXPECT_EQ(send.source, handler->bandBitmap());
        EXPECT_EQ(send.firstByte, 0x00);
    }
}

// Memory that no drawing call was routed into since it was cleared is still white: the next
// band does not clear it again; once a call draws, the next band starts white.
TEST_F(BandHandlerTest, ABandNothingDrewIntoIsNotClearedAgain) {
    walkLetterTo(2);
    std::uint8_t* bits = bandBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_FALSE(handler->drawn()) << "the fresh memory was cleared when it was allocated";
    EXPECT_TRUE(std::all_of(bits, bits + 65536, [](std::uint8_t b) { return b == 0xFF; }));
    // The byte is changed without markDrawn, so it acts as a marker: it survives the next step
    // only if the handler goes by its drawn flag and leaves the memory alone. The pointer stays
    // good because the bands share one block.
    bits[7] = 0x5A; // a byte no drawing call reported
    GBox rectangle;
    handler->nextBand(rectangle, {1.0f, 1.0f});
    EXPECT_EQ(bits[7], 0x5A) << "band 3 was cleared though nothing drew into band 2";
    handler->markDrawn();
    handler->nextBand(rectangle, {1.0f, 1.0f});
    EXPECT_EQ(bits[7], 0xFF);
    EXPECT_FALSE(handler->drawn());
}

// Each graphics band starts white in all its memory, whatever the band before drew: one that
// drew every row its bitmap has, one that drew a single row, the short last band of a page
// (whose bitmap ends with the page) and the first band of the next page after it.
TEST_F(BandHandlerTest, EveryGraphicsBandStartsWhiteWhateverWasDrawnBefore) {
    const auto blacken = [this](std::uint32_t rows) {
        const std::uint8_t* header = handler->bandBitmap();
        const std::uint32_t perSegment = kitDecodeU16(header + pdevice::kScanSegmentOffset);
        const std::uint32_t lineBytes = kitDecodeU16(header + pdevice::kWidthBytesOffset);
        for (std::uint32_t row = 0; row < rows; ++row) {
            std::fill_n(bandBits() + row / perSegment * 65536 + row % perSegment * lineBytes,
                        lineBytes, 0x00);
        }
        handler->markDrawn();
    };
    const auto bitmapRows = [this] {
        return kitDecodeU16(handler->bandBitmap() + pdevice::kHeightOffset);
    };
    walkLetterTo(2);
    const std::size_t memoryBytes = std::size_t{handler->segments()} * 65536;
    ASSERT_EQ(memoryBytes, 5u * 65536);
    // Page one draws every row of every band, page two one row of each.
    for (const bool everyRow : {true, false}) {
        SCOPED_TRACE(everyRow ? "every row" : "one row");
        for (std::int16_t band = 2; band <= 5; ++band) {
            SCOPED_TRACE(testing::Message() << "band " << band);
            ASSERT_EQ(handler->currentBand(), band);
            const std::uint8_t* bits = bandBits();
            EXPECT_TRUE(
                std::all_of(bits, bits + memoryBytes, [](std::uint8_t b) { return b == 0xFF; }));
            EXPECT_EQ(bitmapRows(), band < 5 ? 1008 : 276);
            blacken(everyRow ? bitmapRows() : 1);
            GBox rectangle;
            handler->nextBand(rectangle, {1.0f, 1.0f});
        }
        // Leaving band 5 ended the page. Two more calls pass the full-page band and open band 2 of
        // the next page, where the bitmap must be back from 276 lines to 1008.
        EXPECT_EQ(handler->currentBand(), 0);
        GBox rectangle;
        handler->nextBand(rectangle, {1.0f, 1.0f});
        handler->nextBand(rectangle, {1.0f, 1.0f});
        EXPECT_EQ(handler->bandHeight(), 1008);
    }
}

TEST_F(BandHandlerTest, BandInfoReportsTheCurrentBand) {
    walkLetterTo(3);
    std::uint8_t info[Handler::kBandInfoSize];
    handler->bandInfo(info);
    // The last four words are the band's rectangle as left, top, right, bottom: 0, 0x03F0 = 1008,
    // 0x09F6 = 2550 and 0x07E0 = 2016.
    EXPECT_EQ(std::vector<std::uint8_t>(info, info + 12),
              hexBytes("0100 0000 0000 F003 F609 E007"));
}

TEST_F(BandHandlerTest, ClearingEndsTheBanding) {
    walkLetterTo(3);
    handler->clear();
    EXPECT_FALSE(handler->banding());
    EXPECT_EQ(handler->currentBand(), 0);
    // Without banding there is no split between text and graphics, so both queries answer true,
    // just as they do for the single band of an unbanded page.
    EXPECT_TRUE(handler->inGraphicsBand());
    EXPECT_TRUE(handler->inFirstBand());
}

TEST_F(BandHandlerTest, RectanglesHandedBackAreInPageCoordinates) {
    handler->setup(&owner, 2550, 3300, 1, 1);
    const GPageScale scale{1.0f, 2.5f};
    GBox rectangle;
    EXPECT_EQ(handler->nextBand(rectangle, scale), Handler::kFirstBand);
    // bandRectangle is in device lines, 3300 * 2.5 = 8250, while the rectangle handed back is
    // divided by the scale again. The band count follows the scaled page: 8250 / 1008 needs 9
    // graphics bands, and the full-page band makes 10.
    EXPECT_EQ(handler->bandRectangle(), (GBox{0, 0, 2550, 8250}));
    EXPECT_EQ(rectangle, (GBox{0, 0, 2550, 3300}));
    EXPECT_EQ(handler->bandCount(), 10);
    // 1008 / 2.5 = 403.2: the bottom is raised so that the rectangle covers the band.
    handler->nextBand(rectangle, scale);
    EXPECT_EQ(rectangle, (GBox{0, 0, 2550, 404}));
    handler->nextBand(rectangle, scale);
    // The top is rounded down and the bottom up: 1008 / 2.5 = 403.2 gives 403 and 2016 / 2.5 =
    // 806.4 gives 807. Neighbouring rectangles thus overlap by a line and leave no gap between
    // bands.
    EXPECT_EQ(rectangle, (GBox{0, 403, 2550, 807}));
    while (handler->currentBand() != 10) {
        handler->nextBand(rectangle, scale);
    }
    EXPECT_EQ(handler->bandRectangle(), (GBox{0, 8064, 2550, 8250}));
    EXPECT_EQ(rectangle, (GBox{0, 3225, 2550, 3300}));
}

TEST_F(BandHandlerTest, ABandAsHighAsThePageStillCountsAsBanded) {
    handler->setup(&owner, 2550, 3300, 1, 1);
    // At this scale the page is 1275 x 2032, and five segments hold 2032 lines of it.
    const GPageScale scale{0.5f, 2032.5f / 3300.0f};
    GBox rectangle;
    EXPECT_EQ(handler->nextBand(rectangle, scale), Handler::kFirstBand);
    EXPECT_EQ(handler->bandHeight(), 2032);
    // One graphics band covers the page, yet the full-page band still comes first, so the walk is
    // kFirstBand, kBand, kPageDone and not that of an unbanded page.
    EXPECT_EQ(handler->bandCount(), 2);
    EXPECT_EQ(handler->nextBand(rectangle, scale), Handler::kBand);
    EXPECT_EQ(handler->bandRectangle(), (GBox{0, 0, 1275, 2032}));
    EXPECT_EQ(rectangle, (GBox{0, 0, 2550, 3300}));
    EXPECT_EQ(handler->nextBand(rectangle, scale), Handler::kPageDone);
    EXPECT_EQ(owner.sends.size(), 1u);
}

TEST_F(BandHandlerTest, SetupForgetsTheScalesOfThePagesBefore) {
    walkLetterTo(2, {1.0f, 2.5f});
    handler->setup(&owner, 2550, 3300, 1, 1);
    GBox rectangle;
    // The scale is the same as before setup on purpose. A handler that compared it with a
    // remembered 2.5 and saw no change would keep the unscaled height of 3300 and 5 bands.
    handler->nextBand(rectangle, {1.0f, 2.5f});
    EXPECT_EQ(handler->bandRectangle(), (GBox{0, 0, 2550, 8250}));
    EXPECT_EQ(handler->bandCount(), 10);
}

TEST_F(BandHandlerTest, SendsBandsAndedOntoThePageWithTheFormatsColourTable) {
    struct Case {
        std::uint8_t bitsPerPixel, planes;
        std::vector<std::uint32_t> colours;
    };
    std::vector<std::uint32_t> grays;
    for (std::uint32_t i = 0; i < 256; ++i) {
        grays.push_back(i * 0x010101);
    }
    const Case cases[] = {
        {1, 1, {0x000000, 0xFFFFFF}},
        {1, 3, {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF}},
        {8, 1, grays},
        {8, 3, grays},
        {24, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.bitsPerPixel) << " bits, " << int(c.planes));
        owner.sends.clear();
        Handler h;
        h.setup(&owner, 2550, 3300, c.bitsPerPixel, c.planes);
        GBox rectangle;
        // The first call opens the full-page band, the second the first graphics band, and the
        // third sends that band on leaving it. It is sent although nothing was drawn into it.
        for (int i = 0; i < 3; ++i) {
            h.nextBand(rectangle, {1.0f, 1.0f});
        }
        ASSERT_EQ(owner.sends.size(), 1u);
        const RecordingOwner::Send& send = owner.sends[0];
        // This is the Windows raster operation SRCAND. ANDing leaves the page as it is wherever
        // the band is white, which is why bands have to start as all ones: memory cleared to zero
        // would black out the page.
        EXPECT_EQ(send.rop, 0x8800C6u);
        EXPECT_EQ(send.brush, nullptr);
        EXPECT_EQ(send.sourceX, 0);
        EXPECT_EQ(send.sourceY, 0);
        // Copy pen, transparent, background white and text black (physical and logical).
        EXPECT_EQ(send.drawMode, hexBytes("0D00 0100 FFFFFF00 00000000 0000 0000 0000 0000"
                                          " 0000 0000 FFFFFF00 00000000"));
        // Pixels of 24 bits carry their colour themselves, so no table goes with them.
        if (c.colours.empty()) {
            EXPECT_EQ(send.colourTable, nullptr);
        } else {
            ASSERT_NE(send.colourTable, nullptr);
            EXPECT_EQ(send.colourCount, c.colours.size());
            EXPECT_EQ(
                std::vector<std::uint32_t>(send.colourTable, send.colourTable + c.colours.size()),
                c.colours);
        }
    }
}

TEST_F(BandHandlerTest, AFailedAllocationDrawsNothingAndReportsFailure) {
    factory->setHugeAllocationFails(true);
    handler->setup(&owner, 2550, 3300, 1, 1);
    GBox rectangle{1, 2, 3, 4};
    EXPECT_EQ(handler->nextBand(rectangle, {1.0f, 1.0f}), Handler::kNoBandMemory);
    // The rectangle held 1, 2, 3, 4 before the call, so this shows that a failure empties it and
    // does not leave old bounds for the caller to draw in.
    EXPECT_EQ(rectangle, GBox{});
    EXPECT_FALSE(handler->hasBandMemory());
    EXPECT_EQ(kitDecodeU32(handler->bandBitmap() + pdevice::kBitsOffset), 0u);
    // Staying at band 0 is what makes the retry work: the next nextBand is again the start of a
    // page and asks for the memory once more.
    EXPECT_EQ(handler->currentBand(), 0);
    EXPECT_EQ(handler->nextBand(rectangle, {1.0f, 1.0f}), Handler::kNoBandMemory);
    EXPECT_TRUE(owner.sends.empty());

    // The next start of a page tries again.
    factory->setHugeAllocationFails(false);
    EXPECT_EQ(handler->nextBand(rectangle, {1.0f, 1.0f}), Handler::kFirstBand);
    EXPECT_TRUE(handler->hasBandMemory());
}

TEST_F(BandHandlerTest, TheSingleBandOfAnUnbandedPageStartsLazily) {
    handler->setup(&owner, 100, 100, 1, 1);
    // With no page open there is nothing to send, so kBand comes back. The call does not begin the
    // page itself: after the same call further down, pagesBegun is still 1.
    EXPECT_EQ(handler->finishSingleBand(), Handler::kBand);
    // The query has a side effect. It answers false, but on an unbanded page with no band open it
    // also allocates the memory, calls beginBandPage and moves to band 1. The second query below
    // finds the band open and must not begin another page.
    EXPECT_FALSE(handler->isBanding());
    EXPECT_EQ(owner.pagesBegun, 1);
    EXPECT_EQ(handler->currentBand(), 1);
    EXPECT_EQ(handler->bandRectangle(), (GBox{0, 0, 100, 100}));
    EXPECT_TRUE(handler->inGraphicsBand());
    EXPECT_TRUE(handler->inFirstBand());
    EXPECT_FALSE(handler->isBanding());
    EXPECT_EQ(owner.pagesBegun, 1);

    // This time a band is open, so the call sends it, ends the page and goes back to band 0.
    EXPECT_EQ(handler->finishSingleBand(), Handler::kPageDone);
    ASSERT_EQ(owner.sends.size(), 1u);
    EXPECT_EQ(owner.sends[0].width, 100);
    EXPECT_EQ(owner.sends[0].height, 100);
    EXPECT_EQ(handler->currentBand(), 0);
    EXPECT_EQ(handler->finishSingleBand(), Handler::kBand);

    // Nothing starts while the driver describes its graphics to the printer.
    owner.graphicsIntoBand = false;
    EXPECT_FALSE(handler->isBanding());
    EXPECT_EQ(owner.pagesBegun, 1);
}

TEST_F(BandHandlerTest, ASingleBandWithoutMemorySendsNothing) {
    factory->setHugeAllocationFails(true);
    handler->setup(&owner, 100, 100, 1, 1);
    // The query tries to start the page and fails on the memory. finishSingleBand then reports
    // kNoBandMemory where an unstarted page would give kBand, so the caller can tell the two
    // apart.
    EXPECT_FALSE(handler->isBanding());
    EXPECT_FALSE(handler->hasBandMemory());
    EXPECT_EQ(handler->finishSingleBand(), Handler::kNoBandMemory);
    EXPECT_TRUE(owner.sends.empty());
}

TEST_F(BandHandlerTest, PagesWithoutAUsableBandNeverDivideByZero) {
    struct Case {
        std::int16_t width, height;
        std::uint8_t bitsPerPixel, planes;
    };
    // An empty page, and scan lines longer than a segment.
    const Case cases[] = {{0, 0, 1, 1}, {2550, 0, 1, 1}, {0, 3300, 1, 1}, {30000, 100, 8, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Handler h;
        h.setup(&owner, c.width, c.height, c.bitsPerPixel, c.planes);
        EXPECT_FALSE(h.banding());
        EXPECT_EQ(h.bandCount(), 1);
        GBox rectangle;
        EXPECT_EQ(h.nextBand(rectangle, {1.0f, 1.0f}), Handler::kNoBandMemory);
        EXPECT_FALSE(h.hasBandMemory());
    }
}

TEST_F(BandHandlerTest, UnusableScalesCountAsOne) {
    handler->setup(&owner, 2550, 3300, 1, 1);
    GBox rectangle;
    // Zero and negative factors would give an empty or reversed page and cannot be divided back
    // into page coordinates.
    EXPECT_EQ(handler->nextBand(rectangle, {0.0f, -2.0f}), Handler::kFirstBand);
    EXPECT_EQ(rectangle, (GBox{0, 0, 2550, 3300}));
    EXPECT_FALSE(handler->isScaled());
}

TEST_F(BandHandlerTest, TakesTheBandStateAndMemoryOfAnotherHandler) {
    walkLetterTo(3);
    std::uint8_t* bits = bandBits();
    Handler other;
    // A second owner makes it visible which driver receives the band: the takeover moves the band
    // state and the memory but not the link to the owner.
    RecordingOwner otherOwner;
    other.setup(&otherOwner, 100, 100, 1, 1);
    other.takeStateFrom(*handler);
    EXPECT_EQ(other.currentBand(), 3);
    EXPECT_EQ(other.bandRectangle(), (GBox{0, 1008, 2550, 2016}));
    // The memory has a single holder at a time. The giver drops its reference and falls back to
    // band 0, so it can neither free nor draw into what the other handler now uses.
    EXPECT_EQ(kitDecodeU32(handler->bandBitmap() + pdevice::kBitsOffset), 0u);
    EXPECT_FALSE(handler->hasBandMemory());
    EXPECT_EQ(handler->currentBand(), 0);
    // The band goes on through the other handler's own driver.
    GBox rectangle;
    other.nextBand(rectangle, {1.0f, 1.0f});
    ASSERT_EQ(otherOwner.sends.size(), 1u);
    // The one send here dates from walkLetterTo, when band 2 was left. Band 3 went to the other
    // owner.
    EXPECT_EQ(owner.sends.size(), 1u);
    EXPECT_EQ(platform::FarReferenceTable::global().resolveAs<std::uint8_t>(
                  kitDecodeU32(other.bandBitmap() + pdevice::kBitsOffset),
                  pdevice::kBitmapBitsReferenceKind),
              bits);
}

TEST_F(BandHandlerTest, FreesTheBandMemoryAndItsReference) {
    const std::size_t references = platform::FarReferenceTable::global().size();
    walkLetterTo(1);
    // The five segments are filed under one reference, so the table grows by one and not by one a
    // segment.
    EXPECT_EQ(platform::FarReferenceTable::global().size(), references + 1);
    handler.reset();
    EXPECT_EQ(platform::FarReferenceTable::global().size(), references);
}

// Clipping into band 3 of the letter page (lines 1008 to 2016).
TEST_F(BandHandlerTest, ClipsPointsAndSpansToTheBand) {
    walkLetterTo(3);
    struct Case {
        std::int16_t y;
        bool inside;
        std::int16_t relative;
    };
    const Case cases[] = {
        {1007, false, 0}, {1008, true, 0}, {2015, true, 1007}, {2016, false, 0}, {-5, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        std::int16_t x = 7, y = c.y;
        // Preset to the opposite of what is expected, so the check shows that clipPoint writes the
        // flag even when the point lies outside.
        bool scaled = true;
        EXPECT_EQ(handler->clipPoint(x, y, scaled), c.inside);
        EXPECT_FALSE(scaled);
        EXPECT_EQ(x, 7);
        std::int16_t first = c.y;
        EXPECT_EQ(handler->clipFirstPointY(first, scaled), c.inside);
        if (c.inside) {
            EXPECT_EQ(y, c.relative);
            EXPECT_EQ(first, c.relative);
        }
    }

    struct Span {
        std::int16_t start, second, length;
        bool inside;
        std::int16_t newStart, newSecond, newLength;
    };
    // A cut at the top moves the second coordinate along by the same amount: from 1000 to 1008 are
    // 8 lines, so 50 becomes 58 and 20 lines become 12. A cut at the bottom only shortens the
    // length. Results are checked only for spans inside, so the zeros in the other rows are
    // fillers.
    const Span spans[] = {
        {1000, 50, 20, true, 0, 58, 12},     // cut at the top
        {2010, 50, 20, true, 1002, 50, 6},   // cut at the bottom
        {900, 50, 2000, true, 0, 158, 1008}, // both
        {900, 50, 108, false, 0, 0, 0},      // ends at the band top
        {2016, 50, 5, false, 0, 0, 0},       // starts at the band bottom
    };
    for (const Span& s : spans) {
        SCOPED_TRACE(s.start);
        std::int16_t start = s.start, second = s.second, length = s.length;
        ASSERT_EQ(handler->clipSpan(start, second, length), s.inside);
        if (s.inside) {
            EXPECT_EQ(start, s.newStart);
            EXPECT_EQ(second, s.newSecond);
            EXPECT_EQ(length, s.newLength);
        }
    }
}

TEST_F(BandHandlerTest, ClipsBlockTransfersToTheScaledBand) {
    struct Case {
        GPageScale scale;
        std::int16_t x, y, sourceY, width, height;
        bool inside;
        std::int16_t newX, newY, newSourceY, newWidth, newHeight;
    };
    // The scaled row traced: y 240 and height 20 become 480 and 40 band lines. The band starts at
    // 496, so 16 are cut and 24 remain. The source is not scaled, so its start moves by 16 / 2 =
    // 8, from 5 to 13.
    const Case cases[] = {
        {{1.0f, 1.0f}, 10, 1000, 5, 30, 20, true, 10, 0, 13, 30, 12},
        {{1.0f, 1.0f}, 10, 2010, 5, 30, 20, true, 10, 1002, 5, 30, 6},
        {{1.0f, 1.0f}, 10, 900, 5, 30, 108, false, 0, 0, 0, 0, 0},
        {{1.0f, 1.0f}, 10, 2016, 5, 30, 20, false, 0, 0, 0, 0, 0},
        // At twice the size band 3 covers band lines 496 to 992; a cut of 16 band lines
        // moves the source by 8.
        {{2.0f, 2.0f}, 10, 240, 5, 30, 20, true, 20, 0, 13, 60, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " at " << c.scale.vertical);
        walkLetterTo(3, c.scale);
        std::int16_t x = c.x, y = c.y, sourceY = c.sourceY, width = c.width, height = c.height;
        bool scaled = false;
        ASSERT_EQ(handler->clipBlt(x, y, sourceY, width, height, scaled), c.inside);
        EXPECT_EQ(scaled, c.scale.vertical != 1.0f);
        if (c.inside) {
            EXPECT_EQ(x, c.newX);
            EXPECT_EQ(y, c.newY);
            EXPECT_EQ(sourceY, c.newSourceY);
            EXPECT_EQ(width, c.newWidth);
            EXPECT_EQ(height, c.newHeight);
        }
        // Each case starts on a fresh handler, so the scale, band and memory of the case before
        // cannot affect it.
        handler = std::make_unique<Handler>();
    }
}

TEST_F(BandHandlerTest, ClipsTextRectanglesToTheBand) {
    // At twice the size band 3 covers band lines 496 to 992 of a page 5100 wide.
    walkLetterTo(3, {2.0f, 2.0f});
    EXPECT_TRUE(handler->isScaled());
    std::int16_t x = 100, y = 300;
    const GBox clip{50, 400, 200, 700};
    const GBox opaque{0, 300, 1000, 310};
    const GBox* clipIn = &clip;
    const GBox* opaqueIn = &opaque;
    EXPECT_TRUE(handler->clipText(x, y, clipIn, opaqueIn));
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 104);
    EXPECT_EQ(*clipIn, (GBox{100, 304, 400, 496}));
    EXPECT_EQ(*opaqueIn, (GBox{0, 104, 2000, 124}));
    EXPECT_EQ(clip, (GBox{50, 400, 200, 700}));

    // Neither given: the band itself clips.
    const GBox* noClip = nullptr;
    const GBox* noOpaque = nullptr;
    x = 0;
    y = 248;
    // A missing clip is replaced by the band, since text could otherwise run past the band's
    // memory. A missing opaque box stays null, because inventing one would ask for a background
    // nobody wanted.
    handler->clipText(x, y, noClip, noOpaque);
    ASSERT_NE(noClip, nullptr);
    EXPECT_EQ(*noClip, (GBox{0, 0, 5100, 496}));
    EXPECT_EQ(noOpaque, nullptr);
    EXPECT_EQ(y, 0);

    // A string's clip keeps page coordinates, limited to the band's top and bottom.
    const GBox* strClip = &clip;
    bool scaled = false;
    x = 100;
    y = 300;
    EXPECT_TRUE(handler->clipStrBltRect(x, y, strClip, scaled));
    EXPECT_TRUE(scaled);
    EXPECT_EQ(*strClip, (GBox{100, 800, 400, 992}));
    EXPECT_EQ(y, 104);
    y = 100;
    EXPECT_FALSE(handler->clipStrBltRect(x, y, strClip, scaled));
}

TEST_F(BandHandlerTest, ScalesPointsAndRectangles) {
    walkLetterTo(2, {1.5f, 0.5f});
    std::int16_t x = 3, y = 7;
    EXPECT_TRUE(handler->scalePoint(x, y));
    // Results are cut toward zero, not rounded: 4.5 gives 4 and 3.5 gives 3. The box below shows
    // the same for negative values, where -4.5 gives -4 and not -5.
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 3);
    std::int16_t zeroX = 0, zeroY = 0;
    // The origin stays where it is at any scale, and the result is false although the handler is
    // scaled. The return value therefore does not tell whether a scale is set.
    EXPECT_FALSE(handler->scalePoint(zeroX, zeroY));
    GBox box{-3, -7, 10, 11};
    handler->scaleRect(box);
    EXPECT_EQ(box, (GBox{-4, -3, 15, 5}));
}

} // namespace
