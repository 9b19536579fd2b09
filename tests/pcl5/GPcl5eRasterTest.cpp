/*
 * Draws bitmaps, pattern brushes, raster operations and colour treatments through the PCL 5 writer
 * and checks the escape sequences and the rows that come back out of them. A test starts a page,
 * visits graphics or sends commands, and takes the new output with written(), whose result is
 * simply dropped where it is only set-up. Many tests then hand those bytes to rasters(), which
 * puts the saved page start in front and decodes the whole into images and patterns. The writer
 * remembers modes, palettes and positions between calls, so the order of calls within a test is
 * part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/GBrush.h"
#include "command/GColorPaint.h"
#include "command/GGraphicBundle.h"
#include "command/GNullCommand.h"
#include "command/GPen.h"
#include "command/GRasterGraphic.h"
#include "command/GRasterOperation.h"
#include "command/GRasterPaint.h"
#include "command/GRectangleGraphic.h"
#include "foundation/GTransformAttribute.h"
#include "image/GRGBColor.h"
#include "raster/color/GTintwiseAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "tests/pcl5/Pcl5WriterFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/Pcl5RasterReader.h"
#include "tests/support/StandInPrintDriver.h"
#include "tests/support/TestBitmaps.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Built from an iterator range, the string keeps zero bytes: "14 00 01" gives three characters,
// where a C string would end after the first.
std::string bytesOf(const char* hex) {
    const Bytes bytes = hexBytes(hex);
    return std::string(bytes.begin(), bytes.end());
}

// An indexed palette of the colours, adopted by the bitmap it is given to.
GPaletteTable* paletteOf(std::vector<GRGBColor> colors) {
    KitPtrOrderedVector<GColor> list;
    for (const GRGBColor& color : colors) {
        list.append(new GRGBColor(color));
    }
    // The table has to be built before the list destroys its colours, and it must not depend on
    // them afterwards, because the bitmap uses the table long after this function returns.
    auto* table = new GPaletteTable(list);
    list.clearAndDestroy();
    return table;
}

// A 1-bit bitmap, every pixel black (index 0 of a black and white palette).
GBitmap blackBitmap(std::int16_t width, std::int16_t height) {
    // Zero bits select index 0 in the padding too, so the buffer is sized by the row stride times
    // the height and not by the visible pixels.
    return bitmapOf(Bytes(stride(width, 1) * std::uint32_t(height), 0x00), width, height, 1,
                    paletteOf({GRGBColor(0, 0, 0, 255), GRGBColor(255, 255, 255, 255)}));
}
} // namespace

// Keeps the page-start output apart from what a test draws, so that the drawing can be compared
// byte for byte and still be decoded in its context. Call startPage before draw or rasters, since
// both use the writer it creates. An ASSERT that fails inside a helper leaves only that helper;
// the test body goes on.
class Pcl5RasterTest : public Pcl5WriterTest {
protected:
    // A letter page of a writer whose document holds the settings, with the driver's page
    // transform (page units from the imageable origin).
    void startPage(std::vector<MPersistent*> document = {},
                   std::vector<MPersistent*> configuration = {}) {
        configuration.push_back(letterSizes());
        startWriter(std::move(configuration), std::move(document));
        std::vector<MPersistent*> page = {letter()};
        // With this offset a bitmap at (100, 450) is placed at x 100, y 550: down 450 + 100, and
        // across 100 + 150 less the 150 at which the imageable area begins.
        page.push_back(new GTransformAttribute(0, {150, 100}, {1.0f, 1.0f}));
        ASSERT_EQ(send(pageStart(page)), 0);
        pageStartBytes = written();
    }
    // The page's start and what was written since the last look, read by the strict reader and
    // its raster layer.
    Pcl5Rasters rasters(const std::string& bytes) {
        // The reader needs the page start, where palettes and modes are set up, and a stream that
        // ends in PCL. If the writer is still in GL/2, ESC%0A closes that mode in this copy alone;
        // the writer's own state does not change.
        const std::string whole = pageStartBytes + bytes + (writer->inGL2() ? pcl("ESC%0A") : "");
        const Pcl5Job job =
            readPcl5({reinterpret_cast<const std::uint8_t*>(whole.data()), whole.size()});
        EXPECT_TRUE(job.ok()) << job.error << " at " << job.errorOffset;
        Pcl5Rasters result = readPcl5Rasters(job);
        EXPECT_TRUE(result.ok()) << result.error;
        return result;
    }
    void draw(const GBitmap& bitmap, GBox destination) {
        // The whole bitmap is the source, so a destination of the same width and height means that
        // no scaling takes place.
        const GBox bounds = bitmap.bounds();
        GRasterGraphic graphic(bitmap, nullptr, bounds, destination, GBitmap());
        ASSERT_EQ(writer->visitRasterGraphic(graphic), 0);
    }
    std::string pageStartBytes;
};

TEST_F(Pcl5RasterTest, OneBitImageAfterVectorsInPlaceAndDecodable) {
    startPage();
    GBrush brush(new GColorPaint(new GRGBColor(0, 0, 0, 0)), 0);
    // The brush and the rectangle leave the writer in GL/2, which is why the image output below
    // has to open with ESC%0A.
    writer->visitBrush(brush);
    GRectangleGraphic rectangle({0, 0, 10, 10}, nullptr, 0);
    writer->visitRectangleGraphic(rectangle);
    written();
    draw(blackBitmap(16, 2), {100, 450, 116, 452});
    std::string bytes = written();
    // Method 2 is a run-length coding: the first FF is a count of -1, meaning two copies, and the
    // second FF is the value. The coded row therefore has the same bytes as the decoded one that
    // is checked next.
    EXPECT_EQ(bytes,
              pcl("ESC%0A ESC*v0T ESC*v1O ESC*p100x550Y ESC*r0F ESC*r16s1A ESC*b2M ESC*b2W") +
                  bytesOf("FF FF") + pcl("ESC*b2W") + bytesOf("FF FF") + pcl("ESC*rC"));
    const Pcl5Rasters read = rasters(bytes);
    ASSERT_EQ(read.images.size(), 1u);
    EXPECT_EQ(read.images[0].rows, (std::vector<Bytes>{{0xFF, 0xFF}, {0xFF, 0xFF}}));
    // ESC*r0F still holds from the first image and may not be repeated, whereas the cursor has to
    // be sent again although the position is the same, and the raster start follows it directly.
    draw(blackBitmap(16, 2), {100, 450, 116, 452});
    bytes = written();
    EXPECT_EQ(bytes.find(pcl("ESC*r0F")), std::string::npos);
    EXPECT_NE(bytes.find(pcl("ESC*p100x550Y ESC*r16s1A")), std::string::npos);
}

// A filter (N-up) gives the page its transform in the graphic set of a command of its own; the
// next commands' sets take that set's place, and their bitmaps still go where it puts them.
TEST_F(Pcl5RasterTest, BitmapsFollowATransformThatCameInAnotherCommandsSet) {
    startWriter({letterSizes()});
    ASSERT_EQ(send(pageStart({letter()})), 0);
    auto* cell = new GGraphicBundle();
    cell->insert(new GTransformAttribute(0, {1000, 600}, {0.5f, 0.5f}));
    ASSERT_EQ(send(GCommandPtr(new GNullCommand(cell, 0))), 0);
    written();
    // The x is 100 * 0.5 + 1000 - 150 = 900 and the y is 450 * 0.5 + 600 = 825. The second pass
    // matters most: by then the first graphic's empty set has replaced the one that brought the
    // transform.
    for (int i = 0; i < 2; ++i) {
        const GBitmap bitmap = blackBitmap(16, 2);
        ASSERT_EQ(send(GCommandPtr(new GRasterGraphic(bitmap, new GGraphicBundle(), bitmap.bounds(),
                                                      {100, 450, 116, 452}, GBitmap()))),
                  0);
        // (100, 450) halved and moved to the cell; x from the imageable area's left edge.
        EXPECT_NE(written().find(pcl("ESC*p900x825Y")), std::string::npos) << i;
    }
}

TEST_F(Pcl5RasterTest, RasterPaintsBecomeUserPatterns) {
    // Format 20, one bit, height, width, 600 x 600 dpi.
    const char* small = "14 00 01 00 00 08 00 08 02 58 02 58";
    // With 600 / 150 = 4 the 8 x 8 pattern becomes 32 x 32, hex 20 in the header. Its 32 rows of 4
    // bytes make 128, and the 12 header bytes bring the count to 140. The small form needs 12 + 8
    // = 20.
    const char* enlarged = "14 00 01 00 00 20 00 20 02 58 02 58";
    const struct {
        bool transparent;
        std::int16_t scaled277; // -1: no setting
        const char* header;
        const char* format;
        std::size_t rows;
    } cases[] = {{true, 0, "ESC*c1G ESC*c20W", small, 8},
                 {false, 1, "ESC*c1G ESC*c140W", enlarged, 128},
                 {false, 0, "ESC*c1G ESC*c20W", small, 8},
                 // Without the setting an application's pattern is enlarged (600 / 150).
                 {false, -1, "ESC*c1G ESC*c140W", enlarged, 128}};
    for (const auto& c : cases) {
        resetChannel();
        std::vector<MPersistent*> document;
        // Leaving the attribute out is a case of its own and differs from a setting of 0: with 0
        // an opaque pattern stays small, without the attribute it is enlarged.
        if (c.scaled277 >= 0) {
            document.push_back(new GValueAttribute(c.scaled277, kScaledResolutionId));
        }
        startPage(document);
        GBrush brush(new GRasterPaint(blackBitmap(8, 8), 0, c.transparent ? 1 : 0), 0);
        writer->visitBrush(brush);
        const std::string bytes = written();
        EXPECT_NE(bytes.find(pcl(c.header) + bytesOf(c.format)), std::string::npos) << c.header;
        const Pcl5Rasters read = rasters(bytes);
        ASSERT_EQ(read.patterns.size(), 1u);
        EXPECT_EQ(read.patterns[0].format, 20);
        // The rows field counts the bytes of the whole pattern and not its lines: 8 lines of one
        // byte, or 32 lines of four bytes. A black pixel is a 1 bit here, although it was index 0
        // in the bitmap.
        EXPECT_EQ(read.patterns[0].rows, Bytes(c.rows, 0xFF)) << c.header;
        EXPECT_NE(bytes.find(pcl("ESC*rC")), std::string::npos);
    }
    const std::string header = pcl("ESC*c1G ESC*c20W") + bytesOf(small);
    resetChannel();
    // No setting is given, yet this transparent paint keeps the 8 x 8 form, unlike the opaque
    // paint in the last case of the table.
    startPage();
    GBrush brush(new GRasterPaint(blackBitmap(8, 8), 0, 1), 0);
    writer->visitBrush(brush);
    // Sent in PCL, and GL/2 entered again.
    EXPECT_EQ(written(), pcl("ESC%0A") + header + std::string(8, '\xFF') + pcl("ESC*rC ESC%B"));
    // A paint without a bitmap has no pattern to define, so the visit must not even leave GL/2.
    GBrush none(new GRasterPaint(GBitmap(), 0, 1), 0);
    writer->visitBrush(none);
    EXPECT_EQ(written(), "");
}

TEST_F(Pcl5RasterTest, PalettesOfTheColourModes) {
    startPage({new GValueAttribute(0, kColorSpaceId)});
    // The cut of 20 is the length of the expected text once pcl has dropped the blank: 9
    // characters for the palette commands, 5 for ESC*v6W and 6 bytes of data.
    EXPECT_EQ(writer->paletteMode(), 1);
    EXPECT_EQ(pageStartBytes.substr(pageStartBytes.find(pcl("ESC&p1i")), 20),
              pcl("ESC&p1i6c1S ESC*v6W") + bytesOf("02 03 08 08 08 08"));
    EXPECT_EQ(occurrences(pageStartBytes, pcl("ESC*v6W")), 9u);
    // After the ninth definition palette 1 is selected.
    EXPECT_NE(pageStartBytes.find(bytesOf("02 01 08 08 08 08") + pcl("ESC&p1S")),
              std::string::npos);

    std::vector<GRGBColor> sixteen;
    for (int i = 0; i < 16; ++i) {
        sixteen.emplace_back(std::uint8_t(i * 16), 0, 0, 255);
    }
    // Each call makes a new palette table with equal colours. The second draw can therefore stay
    // silent only if palettes are matched by their entries and not by the object.
    const auto fourBit = [&] {
        return bitmapOf(Bytes(stride(8, 4) * 2, 0x12), 8, 2, 4, paletteOf(sixteen));
    };
    draw(fourBit(), {200, 200, 208, 202});
    std::string bytes = written();
    EXPECT_NE(bytes.find(pcl("ESC&p5S")), std::string::npos);
    EXPECT_EQ(occurrences(bytes, "I"), 16u) << bytes;
    // Entry 15 of the table is 15 * 16 = 240 in red.
    EXPECT_NE(bytes.find(pcl("ESC*v240a0b0c15I")), std::string::npos);
    rasters(bytes);
    draw(fourBit(), {200, 300, 208, 302});
    bytes = written();
    EXPECT_EQ(bytes.find(pcl("ESC*v")), std::string::npos) << "the same palette is not sent again";

    resetChannel();
    startPage({new GValueAttribute(1, kColorSpaceId)});
    EXPECT_EQ(writer->paletteMode(), 0);
    // In this mode red is sent as its luminance, 0.299 * 255 = 76, in the three components alike.
    // One bit can address two entries while the table has one, so index 1 has to be filled in.
    draw(bitmapOf(Bytes(4, 0), 1, 1, 1, paletteOf({GRGBColor(255, 0, 0, 255)})), {0, 0, 1, 1});
    bytes = written();
    EXPECT_NE(bytes.find(pcl("ESC*v76a76b76c0I")), std::string::npos);
    EXPECT_NE(bytes.find(pcl("ESC*v0a0b0c1I")), std::string::npos) << "black beyond the entries";
}

TEST_F(Pcl5RasterTest, CompressionByRowSizeAndGraphicsMode) {
    StandInPrintDriver printDriver;
    // Without a driver the width decides: 10836 pixels of 8 bits still use method 5, one pixel
    // more uses method 3. With a driver, mode 1 gives method 5 at 10836, mode 2 gives method 3 at
    // that same width, and mode 3 gives method 3 at both 10836 and 64.
    const struct {
        std::int16_t width;
        std::int16_t graphicsMode; // 0: no driver
        const char* method;
    } cases[] = {{10836, 0, "ESC*b5M"}, {10837, 0, "ESC*b3M"}, {10836, 1, "ESC*b5M"},
                 {10836, 2, "ESC*b3M"}, {10836, 3, "ESC*b3M"}, {64, 3, "ESC*b3M"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.graphicsMode);
        printDriver.setGraphicsModeWord(c.graphicsMode);
        driver = c.graphicsMode != 0 ? &printDriver : nullptr;
        resetChannel();
        startPage({new GValueAttribute(0, kColorSpaceId)});
        Bytes bits(stride(c.width, 8) * 2);
        // Neighbouring bytes differ by 7, so the rows hold no runs and a row decoded at a wrong
        // offset does not match.
        for (std::size_t i = 0; i < bits.size(); ++i) {
            bits[i] = std::uint8_t(i * 7);
        }
        const GBitmap bitmap = bitmapOf(bits, c.width, 2, 8);
        ASSERT_EQ(writer->rasterImage(bitmap, nullptr, bitmap.bounds(), {0, 0, c.width, 2}, false,
                                      0, false),
                  0);
        const std::string bytes = written();
        EXPECT_NE(bytes.find(pcl(c.method)), std::string::npos) << c.width;
        const Pcl5Rasters read = rasters(bytes);
        ASSERT_EQ(read.images.size(), 1u);
        // The second row is the telling one, because method 3 codes a row as its differences from
        // the one before. The expected bytes start one stride in and stop after width bytes, which
        // leaves out the padding.
        ASSERT_EQ(read.images[0].rows.size(), 2u);
        EXPECT_EQ(read.images[0].rows[1], Bytes(bits.begin() + stride(c.width, 8),
                                                bits.begin() + stride(c.width, 8) + c.width));
    }
}

TEST_F(Pcl5RasterTest, RowsTooLongForOneTransferGoInStrips) {
    startPage({new GValueAttribute(0, kColorSpaceId)});
    // A row has 13334 * 3 = 40002 bytes, more than the 32767 allowed in one transfer, so at least
    // two images are expected.
    const std::int16_t width = 13334;
    Bytes bits(stride(width, 24) * 3);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        bits[i] = std::uint8_t(i * 13 + i / 7);
    }
    const GBitmap bitmap = bitmapOf(bits, width, 3, 24);
    ASSERT_EQ(
        writer->rasterImage(bitmap, nullptr, bitmap.bounds(), {0, 0, width, 3}, false, 0, false),
        0);
    const Pcl5Rasters read = rasters(written());
    EXPECT_LE(read.largestTransfer, 32767u);
    ASSERT_GE(read.images.size(), 2u);
    std::uint32_t total = 0;
    // The split runs across the width: a strip has the full three rows, and a lost or repeated
    // column would change the sum of the widths.
    for (const Pcl5Raster& image : read.images) {
        EXPECT_EQ(image.rows.size(), 3u);
        total += image.width;
    }
    EXPECT_EQ(total, std::uint32_t(width));
}

TEST_F(Pcl5RasterTest, RasterOperationSetsPendingState) {
    startPage({}, {capabilities({GPcl5e::kPrinterResetBit, GPcl5e::kMergeControlBit})});
    // Only the low byte of the code shows in the output: 0xCC is 204. It takes two forms, MC1,204
    // for GL/2 and ESC*l204O for PCL, and the second goes out on the way back to PCL.
    GRasterOperation rop(0xA0CC, 1, 0);
    writer->visitRasterOperation(rop);
    writer->enterGL2(13);
    EXPECT_NE(written().find("MC1,204"), std::string::npos);
    writer->leaveGL2(7);
    EXPECT_EQ(written(), pcl("ESC%0A ESC*l204O ESC*v1N"));

    resetChannel();
    // Without the merge control bit the operation has to be expressed through the fill, so the
    // same red brush is expected to print in two different ways.
    startPage({}, {capabilities({GPcl5e::kPrinterResetBit})});
    GRasterOperation copy(0xCC, 0, 0);
    writer->visitRasterOperation(copy);
    GBrush red(new GColorPaint(new GRGBColor(255, 0, 0, 0)), 0);
    writer->visitBrush(red);
    GRectangleGraphic rectangle({0, 0, 10, 10}, nullptr, 0);
    writer->visitRectangleGraphic(rectangle);
    EXPECT_NE(written().find("FT10,100CF2"), std::string::npos) << "forced black";
    // The brush is not visited again; the new operation alone must make the writer work out the
    // fill anew.
    GRasterOperation merge(0xB8, 0, 0);
    writer->visitRasterOperation(merge);
    writer->visitRectangleGraphic(rectangle);
    EXPECT_NE(written().find("FT22"), std::string::npos) << "red as a gray pattern again";
}

// A reset device tree starts from the printer's own state again: what the last job selected is
// sent anew.
TEST_F(Pcl5RasterTest, AResetWriterSendsTheRasterOperationAgain) {
    startPage({}, {capabilities({GPcl5e::kPrinterResetBit, GPcl5e::kMergeControlBit})});
    GRasterOperation rop(0xA0CC, 1, 0);
    writer->visitRasterOperation(rop);
    writer->enterGL2(13);
    writer->leaveGL2(7);
    // The round above is there to make the writer remember operation 204. The same operation is
    // used again below, so a memory that outlived resetState would show as a missing MC1,204.
    writer->resetState();
    resetChannel();
    ASSERT_EQ(send(documentStart()), 0);
    ASSERT_EQ(send(pageStart({letter(), new GTransformAttribute(0, {150, 100}, {1.0f, 1.0f})})), 0);
    written();
    writer->visitRasterOperation(rop);
    writer->enterGL2(13);
    EXPECT_NE(written().find("MC1,204"), std::string::npos);
    writer->leaveGL2(7);
    EXPECT_EQ(written(), pcl("ESC%0A ESC*l204O ESC*v1N"));
}

TEST_F(Pcl5RasterTest, WideRowsStillFinish) {
    startPage({new GValueAttribute(0, kColorSpaceId)});
    // A row has 10838 * 3 = 32514 bytes, 253 below the limit of 32767. Stored as literals with one
    // count byte per 128 it would take 32514 + 255 = 32769, so a row that fits uncoded may not fit
    // coded. One strip or several are both accepted.
    const std::int16_t width = 10838;
    Bytes bits(stride(width, 24) * 2);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        bits[i] = std::uint8_t(i * 31 + i / 5);
    }
    const GBitmap bitmap = bitmapOf(bits, width, 2, 24);
    ASSERT_EQ(
        writer->rasterImage(bitmap, nullptr, bitmap.bounds(), {0, 0, width, 2}, false, 0, false),
        0);
    const Pcl5Rasters read = rasters(written());
    EXPECT_LE(read.largestTransfer, 32767u);
    ASSERT_FALSE(read.images.empty());
    std::uint32_t total = 0;
    for (const Pcl5Raster& image : read.images) {
        EXPECT_EQ(image.rows.size(), 2u);
        total += image.width;
    }
    EXPECT_EQ(total, std::uint32_t(width));
}

TEST_F(Pcl5RasterTest, PreScaledOneBitRowsGoAsTheyAre) {
    startPage();
    // Index 1 black: the rows are inverted, not dithered.
    const GBitmap bitmap =
        bitmapOf({0xF0, 0, 0, 0, 0x0F, 0, 0, 0}, 8, 2, 1,
                 paletteOf({GRGBColor(255, 255, 255, 255), GRGBColor(0, 0, 0, 255)}));
    GPreScaledRasterGraphic graphic(bitmap, nullptr, {0, 0, 8, 2}, {300, 200, 308, 202}, GBitmap());
    ASSERT_EQ(writer->visitRasterGraphic(graphic), 0);
    const std::string bytes = written();
    EXPECT_NE(bytes.find(pcl("ESC*p300x300Y")), std::string::npos) << "moved by the origin";
    const Pcl5Rasters read = rasters(bytes);
    ASSERT_EQ(read.images.size(), 1u);
    // Eight pixels need one byte, so the three padding bytes of a source row are gone. The
    // complement of F0 is 0F, and that of 0F is F0.
    EXPECT_EQ(read.images[0].rows, (std::vector<Bytes>{{0x0F}, {0xF0}}));
}

TEST_F(Pcl5RasterTest, TextPaintKeepsThePaintMode) {
    startPage({new GValueAttribute(0, kColorSpaceId)});
    // The page's GL/2 set-up (with the transform) selected palette 2; text and graphics share a
    // treatment (no attribute), so the fill goes in palette 1 and palette 2 comes back.
    EXPECT_EQ(writer->paintMode(), 2);
    GBrush red(new GColorPaint(new GRGBColor(255, 0, 0, 0)), 0);
    writer->visitBrush(red);
    writer->enterGL2(0);
    written();
    writer->selectPaintForText(0, 2);
    // Palettes are selected in PCL, so the writer leaves GL/2 and returns for each of the two
    // selections. Between them pen 2 of palette 1 becomes red, and palette 2 is back before TR0.
    EXPECT_EQ(written(), pcl("ESC%0A ESC&p1S ESC%B FT1SP2PC2,255,0,0 ESC%0A ESC&p2S ESC%B TR0"));
    EXPECT_EQ(writer->paintMode(), 2);
    writer->selectPaintForText(0, 2);
    EXPECT_EQ(written(), "") << "the same fill again sends nothing";
}

TEST_F(Pcl5RasterTest, ColourTreatmentOfTheFirstAndLaterPages) {
    // Halftone codes 1 and 2 print as 11 and 22, colour map 1 as 3.
    auto* halftones = new MAssociationList(kHalftoneListId);
    halftones->insertAssociation(
        new MPersistentAssociation(new GValueAttribute(1, 0), new GValueAttribute(11, 0)));
    halftones->insertAssociation(
        new MPersistentAssociation(new GValueAttribute(2, 0), new GValueAttribute(22, 0)));
    auto* maps = new MAssociationList(kColourMapListId);
    maps->insertAssociation(
        new MPersistentAssociation(new GValueAttribute(1, 0), new GValueAttribute(3, 0)));
    // Code 2 occurs only in the default attribute, so ESC*t22J marks that set and ESC*t11J the
    // settings. Choice 10 takes the default for the first page and the settings for the later one;
    // choice 9 does the reverse.
    const struct {
        std::int16_t choice;
        const char* first;
        const char* later;
    } cases[] = {{10, "ESC*t22J", "ESC*t11J"}, {9, "ESC*t11J", "ESC*t22J"}};
    for (const auto& c : cases) {
        resetChannel();
        // The writer takes over the objects it is given, so each round passes copies of the two
        // lists, and the originals are deleted after the loop.
        startWriter({letterSizes(), halftones->copy(), maps->copy()},
                    {new GValueAttribute(0, kColorSpaceId),
                     new GValueAttribute(c.choice, kColourControlChoiceId),
                     new GTintwiseAttribute(kTintwiseSettingsId, 1, 1, 1, 1, 1, 1),
                     new GTintwiseAttribute(kColourControlDefaultId, 1, 2, 1, 2, 1, 2)});
        // Both pages must come from the same writer and in this order, with the first ended before
        // the second starts, since the choice depends on whether a page is the document's first.
        for (const char* halftone : {c.first, c.later}) {
            ASSERT_EQ(send(pageStart({letter()})), 0);
            const std::string bytes = written();
            EXPECT_NE(bytes.find(pcl("ESC&p1i6c1S ESC*v6W") + bytesOf("02 03 08 08 08 08") +
                                 pcl("ESC*o3W") + bytesOf("06 04 03") + pcl(halftone)),
                      std::string::npos)
                << c.choice << " " << halftone;
            EXPECT_EQ(occurrences(bytes, pcl(halftone)), 9u);
            ASSERT_EQ(sendPageEnd(), 0);
        }
    }
    delete halftones;
    delete maps;
}

TEST_F(Pcl5RasterTest, EnhancedColourTreatmentItems) {
    // Makes a list with a single association from the code held in the attribute to the value that
    // is sent. A code that differs from the attribute's would find no entry.
    const auto list = [](std::int32_t id, std::int16_t code, std::int16_t value) {
        auto* associations = new MAssociationList(id);
        associations->insertAssociation(new MPersistentAssociation(new GValueAttribute(code, 0),
                                                                   new GValueAttribute(value, 0)));
        return associations;
    };
    startWriter(
        {letterSizes(), list(kNeutralGraysListId, 1, 5), list(kHalftoneListId, 1, 11),
         list(kEdgeControlListId, 2, 7), list(kSrgbColourListId, 1, 9),
         new GValueAttribute(5, kPageColourSetupId)},
        {new GValueAttribute(0, kColorSpaceId),
         new GTintwiseEnhancedAttributeVer2(kTintwiseSettingsId, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2)});
    ASSERT_EQ(send(pageStart({letter()})), 0);
    const std::string bytes = written();
    std::string items;
    // The last byte of an item can be a mapped value: halftone 11 appears as 0B, edge control 7 as
    // 07 and sRGB colour 9 as 09. The edge control list is keyed by 2, the attribute's last
    // argument, while the other lists are keyed by 1.
    for (const char* item :
         {"09 04 00 05", "09 00 00 0B", "09 04 01 05", "09 00 01 0B", "09 04 02 05", "09 00 02 0B",
          "09 02 03 01", "09 03 03 07", "0A 01 00 09", "0A 01 01 09", "0A 01 02 09"}) {
        items += pcl("ESC*o4W") + bytesOf(item);
    }
    // After the nine definitions, which carry no treatment of their own.
    EXPECT_NE(bytes.find(bytesOf("02 01 08 08 08 08") + items + pcl("ESC&p1S")), std::string::npos);
    // The three-byte form that the plain attribute puts into each palette definition must not
    // appear beside the four-byte items.
    EXPECT_EQ(occurrences(bytes, pcl("ESC*o3W")), 0u);
}
