// The writer's images and raster patterns: colour space and palette, the announcement, the
// compression chosen and the blocks; hatched brushes on a rendered page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "command/GBrush.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GGraphicBundle.h"
#include "command/GHatchPattern.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GRasterGraphic.h"
#include "command/GRasterPaint.h"
#include "command/GRectangleGraphic.h"
#include "foundation/GSelectionString.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/SettingIds.h"
#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"
#include "image/HugeMemory.h"
#include "media/GMedia.h"
#include "tests/pclxl/WriterPageFixture.h"
#include "tests/pclxl/XLGolden.h"
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"
#include "tests/support/RowDecoders.h"
#include "tests/support/TestBitmaps.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The writer with its raster operations open to the tests.
class RasterWriter : public GSaltor {
public:
    using GSaltor::downloadRasterPattern;
    using GSaltor::GSaltor;
    using GSaltor::rasterImage;
};

// A smooth 24-bit photograph: gradients, no edges.
GBitmap photograph(std::int16_t width, std::int16_t height) {
    // Rows are stride() bytes apart, not width * 3. The third channel stays in range for the 400 x
    // 300 used here: (399 + 299) / 4 is 174.
    Bytes bits(stride(width, 24) * static_cast<std::uint32_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* pixel =
                &bits[stride(width, 24) * std::uint32_t(y) + std::uint32_t(x) * 3];
            pixel[0] = std::uint8_t(x * 255 / width);
            pixel[1] = std::uint8_t(y * 255 / height);
            pixel[2] = std::uint8_t((x + y) / 4);
        }
    }
    return bitmapOf(bits, width, height, 24);
}

bool contains(const Bytes& bytes, const Bytes& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}
// Returns npos when the part is absent; from must not exceed the size of bytes.
std::size_t find(const Bytes& bytes, const Bytes& part, std::size_t from = 0) {
    const auto at = std::search(bytes.begin() + long(from), bytes.end(), part.begin(), part.end());
    return at == bytes.end() ? std::string::npos : std::size_t(at - bytes.begin());
}

// The CompressMode of every ReadImage: the ubyte before F8 65 in front of B1.
std::vector<std::uint8_t> compressModes(const Bytes& bytes) {
    // Looks back from each B1 for C0, mode, F8, 65, so the scan starts at 4, the first place with
    // four bytes before it.
    std::vector<std::uint8_t> modes;
    for (std::size_t at = 4; at < bytes.size(); ++at) {
        if (bytes[at] == 0xB1 && bytes[at - 1] == 0x65 && bytes[at - 2] == 0xF8 &&
            bytes[at - 4] == 0xC0) {
            modes.push_back(bytes[at - 3]);
        }
    }
    return modes;
}

// The embedded data after the first ReadImage or ReadRastPattern at or after from.
Bytes embeddedAfter(const Bytes& bytes, std::uint8_t op, std::size_t from = 0) {
    // The operator is followed by FA and a 4-byte little-endian length. The result is empty when
    // this head is absent or cut off. The last byte is widened before the shift by 24, which would
    // otherwise reach the sign bit of int.
    const std::size_t at = find(bytes, {op, 0xFA}, from);
    if (at == std::string::npos || at + 6 > bytes.size()) {
        return {};
    }
    const std::uint32_t length = bytes[at + 2] | bytes[at + 3] << 8 | bytes[at + 4] << 16 |
                                 std::uint32_t(bytes[at + 5]) << 24;
    return Bytes(bytes.begin() + long(at + 6), bytes.begin() + long(at + 6 + length));
}

// A test calls start first, since it creates the RasterWriter that raster() relies on. startPage
// is needed where the output must be a complete job, because endJob sends a page end before the
// document end. Tests that look only at single operations leave both out and call the writer
// directly.
class RasterWriterTest : public WriterPageTest {
protected:
    // A writer at class 2.1 (or 2.0) in colour or gray mode with the raster compression.
    void start(bool color, std::int16_t compression, bool class21 = true,
               std::vector<MPersistent*> more = {}) {
        std::vector<MPersistent*> configuration;
        // Without these two settings the writer works at class 2.0, so that case is made by
        // leaving them out.
        if (class21) {
            configuration = {new GValueAttribute(2, kClassMajorId),
                             new GValueAttribute(1, kClassMinorId)};
        }
        // Size id 1 is named LETTER.
        auto* names = new MAssociationList(kSupportedSizesId);
        names->insertAssociation(new MPersistentAssociation(new GValueAttribute(1, 0),
                                                            new GSelectionString("LETTER", 0)));
        configuration.push_back(names);
        auto* config = new GConfiguration(kConfigurationId);
        for (MPersistent* setting : configuration) {
            config->insert(setting);
        }
        // Built here and not by startWriter, because the tests need the derived type that opens
        // rasterImage and downloadRasterPattern.
        writer = std::make_unique<RasterWriter>("XL", nullptr, config, 101, kAddOnSettingId,
                                                GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
        std::vector<MPersistent*> settings = {new GValueAttribute(color ? 0 : 1, kColorSpaceId),
                                              new GValueAttribute(compression, kCompressionId)};
        settings.insert(settings.end(), more.begin(), more.end());
        // A failed ASSERT in this helper leaves only the helper; the calling test goes on.
        ASSERT_EQ(send(*writer, documentStart(settings, &channel)), 0);
        written();
    }
    // The cast is valid only after start(), which puts a RasterWriter into writer.
    RasterWriter& raster() { return static_cast<RasterWriter&>(*writer); }
    // A Letter page at 600 dpi.
    void startPage() {
        // 5100 x 6600 dots at 600 dpi are 8.5 x 11 inches. Size id 1 matches the name map that
        // start() configures.
        auto* set = new GState(kPageSetId);
        set->insert(new GMedia("LETTER", {5100, 6600}, {5000, 6500}, {50, 50}, 0, 1, 600, 600, 259,
                               0, nullptr, "Plain"));
        ASSERT_EQ(send(*writer, GCommandPtr(new GPageStart(set, 0))), 0);
        written();
    }
    // The page ends, and the job; the job reader and the interpreter check it.
    void endJob(const std::string& name) {
        // The order matters: page end, document end, and only then the copy of the bytes, which
        // must reach from the job header to the session end for both checks.
        ASSERT_EQ(send(*writer, GCommandPtr(new GPageEnd())), 0);
        ASSERT_EQ(sendEnd(*writer), 0);
        const std::string job(channel.bytes.begin(), channel.bytes.end());
        expectWellFormedJob(job, name);
        expectInterpreterAccepts(job, name, 1);
    }
};

// One-bit gray without a palette needs no palette bytes: the colour space alone is set. Eight rows
// of 4 bytes make the data length 20 00 00 00, that is 32.
TEST_F(RasterWriterTest, OneBitGrayWithoutPaletteIsDirectGray) {
    start(false, 0);
    const GBitmap bitmap = bitmapOf(Bytes(8 * 4, 0x0F), 8, 8, 1);
    ASSERT_TRUE(
        raster().rasterImage(bitmap, nullptr, {0, 0, 8, 8}, {100, 200, 108, 208}, false, 0));
    Bytes expected = hexBytes("C0 01 F8 03 6A"                 // SetColorSpace gray
                              " D3 64 00 C8 00 F8 4C 6B"       // SetCursor (100, 200)
                              " C0 00 F8 64 C0 00 F8 62"       // ColorMapping 0, ColorDepth 0
                              " C1 08 00 F8 6C C1 08 00 F8 6B" // SourceWidth, SourceHeight 8
                              " D1 08 00 08 00 F8 67 B0"       // DestinationSize; BeginImage
                              " C1 00 00 F8 6D C1 08 00 F8 63 C0 00 F8 65 B1 FA 20 00 00 00");
    // The bitmap holds 0F in the padding too, so the zeros expected here show that the writer
    // clears the bytes beyond the image width.
    for (int row = 0; row < 8; ++row) {
        const Bytes padded = hexBytes("0F 00 00 00");
        expected.insert(expected.end(), padded.begin(), padded.end());
    }
    expected.push_back(0xB2); // EndImage
    EXPECT_EQ(written(), expected);
}

TEST_F(RasterWriterTest, PaletteIsPaddedToTheDepthAndCut) {
    start(true, 0);
    // 200 colours at 8 bits: 768 bytes, the last 168 zero.
    std::vector<GRGBColor> entries;
    entries.reserve(200);
    for (int i = 0; i < 200; ++i) {
        entries.emplace_back(std::uint8_t(i), std::uint8_t(i + 1), std::uint8_t(i + 2), 0);
    }
    // The vector holds addresses of the elements of entries, so entries must not grow or go away
    // while colors is in use.
    KitPtrOrderedVector<GColor> colors;
    for (GRGBColor& entry : entries) {
        colors.append(&entry);
    }
    const GBitmap eight = bitmapOf(Bytes(8 * 8, 3), 8, 8, 8, new GPaletteTable(colors));
    ASSERT_TRUE(raster().rasterImage(eight, nullptr, {0, 0, 8, 8}, {0, 0, 8, 8}, false, 0));
    const Bytes bytes = written();
    const std::size_t at = find(bytes, hexBytes("C0 02 F8 03 C0 02 F8 02 C8 C1 00 03"));
    ASSERT_NE(at, std::string::npos);
    // Guards the iterators below. The match is 12 bytes long, so the palette runs from at + 12 to
    // at + 780; entry 199 starts at 199 * 3 = 597 within it.
    ASSERT_GT(bytes.size(), at + 790);
    const Bytes palette(bytes.begin() + long(at + 12), bytes.begin() + long(at + 12 + 768));
    EXPECT_EQ(Bytes(palette.begin(), palette.begin() + 3), (Bytes{0, 1, 2}));
    EXPECT_EQ(Bytes(palette.begin() + 597, palette.begin() + 600), (Bytes{199, 200, 201}));
    EXPECT_EQ(Bytes(palette.begin() + 600, palette.end()), Bytes(168, 0));
    EXPECT_EQ(Bytes(bytes.begin() + long(at + 780), bytes.begin() + long(at + 784)),
              hexBytes("F8 06 6A D3")); // PaletteData, SetColorSpace, then SetCursor
    EXPECT_TRUE(contains(bytes, hexBytes("C0 01 F8 64 C0 02 F8 62"))); // indexed, 8 bit

    // A 1-bit bitmap with more entries than two writes two.
    KitPtrOrderedVector<GColor> five;
    for (int i = 0; i < 5; ++i) {
        five.append(&entries[std::size_t(i)]);
    }
    // One bit can address two colours, so three of the five entries are cut and 6 bytes remain.
    const GBitmap one = bitmapOf(Bytes(8 * 4, 0xF0), 8, 8, 1, new GPaletteTable(five));
    ASSERT_TRUE(raster().rasterImage(one, nullptr, {0, 0, 8, 8}, {0, 0, 8, 8}, false, 0));
    EXPECT_TRUE(contains(written(), hexBytes("C8 C1 06 00 00 01 02 01 02 03 F8 06 6A")));
}

// Two source rows fill four destination rows, so each is used twice. The block height counts the
// destination rows, 4, while the data holds each row once with a repeat after it. The width
// shrinks from 1000 to 400.
TEST_F(RasterWriterTest, AdaptiveRowsCountTheirUsesInOneBlock) {
    // 1000 x 2 drawn 400 x 4 in colour mode, compression 8 on class 2.1.
    start(true, 8);
    Bytes bits(stride(1000, 1) * 2, 0);
    std::fill(bits.begin(), bits.begin() + 60, 0xFF);
    const GBitmap bitmap = bitmapOf(bits, 1000, 2, 1);
    ASSERT_TRUE(raster().rasterImage(bitmap, nullptr, {0, 0, 1000, 2}, {0, 0, 400, 4}, false, 0));
    const Bytes bytes = written();
    EXPECT_EQ(compressModes(bytes), Bytes{5});
    ASSERT_TRUE(contains(bytes, hexBytes("C1 00 00 F8 6D C1 04 00 F8 63 C0 05 F8 65 B1")));
    const Bytes data = embeddedAfter(bytes, 0xB1);
    // Two blocks, each followed by a duplicate-row block for its second use.
    std::size_t at = 0;
    for (int row = 0; row < 2; ++row) {
        ASSERT_LT(at + 3, data.size());
        // A block is one command byte, a length with the high byte first, unlike the little-endian
        // values around it, and the data. The repeat block 05 00 01 has no data and asks for one
        // more copy of the row.
        at += 3 + std::size_t(data[at + 1] << 8 | data[at + 2]);
        ASSERT_LE(at + 3, data.size());
        EXPECT_EQ(Bytes(data.begin() + long(at), data.begin() + long(at + 3)),
                  hexBytes("05 00 01"));
        at += 3;
    }
    EXPECT_EQ(at, data.size());
}

// On class 2.1 the values 1 and 2 give mode 1, 4 gives 3 and 8 gives 5. On class 2.0 the values 4,
// 16 and 512 all fall back to mode 1. Value 512 means JPEG, mode 2, only in colour on class 2.1;
// in gray it becomes mode 3. Value 3, which is no single bit, sends the rows uncompressed.
TEST_F(RasterWriterTest, CompressionFollowsTheValueAndTheProtocolClass) {
    struct Case {
        bool color;
        std::int16_t compression;
        bool class21;
        std::uint8_t mode;
    };
    const Case cases[] = {
        {false, 0, true, 0},   {false, 1, true, 1},   {false, 2, true, 1},   {false, 4, true, 3},
        {false, 4, false, 1},  {false, 8, true, 5},   {false, 16, false, 1}, {true, 512, true, 2},
        {false, 512, true, 3}, {true, 512, false, 1}, {false, 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.compression << (c.color ? " colour" : " gray")
                                        << (c.class21 ? " 2.1" : " 2.0"));
        start(c.color, c.compression, c.class21);
        ASSERT_TRUE(raster().rasterImage(photograph(400, 300), nullptr, {0, 0, 400, 300},
                                         {0, 0, 400, 300}, false, 0));
        const Bytes bytes = written();
        const std::vector<std::uint8_t> modes = compressModes(bytes);
        ASSERT_FALSE(modes.empty());
        EXPECT_TRUE(
            std::all_of(modes.begin(), modes.end(), [&](std::uint8_t m) { return m == c.mode; }));
        if (c.mode == 2) {
            // One block of the whole image; the data is the JPEG stream.
            EXPECT_EQ(modes.size(), 1u);
            EXPECT_TRUE(contains(bytes, hexBytes("C1 00 00 F8 6D C1 2C 01 F8 63 C0 02 F8 65 B1")));
            const Bytes data = embeddedAfter(bytes, 0xB1);
            ASSERT_GT(data.size(), 4u);
            // A JPEG stream begins with FF D8 and ends with FF D9, so both checks together show
            // that the length covers the whole stream.
            EXPECT_EQ(Bytes(data.begin(), data.begin() + 2), (Bytes{0xFF, 0xD8}));
            EXPECT_EQ(Bytes(data.end() - 2, data.end()), (Bytes{0xFF, 0xD9}));
        }
    }
}

// The settings are those that give JPEG for the photograph, so only the content decides here.
// Steps of 6 bytes make every second pixel white; a row of 1200 bytes divides evenly, so the
// stripes line up from row to row.
TEST_F(RasterWriterTest, AnImageWithEdgesIsNotSentAsJpeg) {
    start(true, 512);
    Bytes bits(stride(400, 24) * 300, 0);
    for (std::size_t i = 0; i + 2 < bits.size(); i += 6) {
        bits[i] = bits[i + 1] = bits[i + 2] = 0xFF; // one-pixel stripes
    }
    ASSERT_TRUE(raster().rasterImage(bitmapOf(bits, 400, 300, 24), nullptr, {0, 0, 400, 300},
                                     {0, 0, 400, 300}, false, 0));
    const std::vector<std::uint8_t> modes = compressModes(written());
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes[0], 3);
}

// Huge blocks cannot be had.
void* noHugeMemory(std::uint32_t) {
    // Refuses every request, whatever its size, so freeNothing never has a block to release.
    return nullptr;
}
void freeNothing(void*) {}

// The failure shows only after the image has been announced, so the writer cannot begin again: it
// has to go on with rows of another compression under the BeginImage already sent. The bitmap is
// made before the hook is set, so that only the writer's own requests fail.
TEST_F(RasterWriterTest, JpegThatCannotBeHeldGoesAsDeltaRowsAfterTheSameBeginImage) {
    start(true, 512);
    startPage();
    const GBitmap bitmap = photograph(400, 300);
    setHugeMemoryHook(&noHugeMemory, &freeNothing);
    const bool sent =
        raster().rasterImage(bitmap, nullptr, {0, 0, 400, 300}, {0, 0, 400, 300}, false, 0);
    // Removed before the first ASSERT, which could leave the test and pass the hook on to later
    // ones.
    setHugeMemoryHook(nullptr, nullptr);
    ASSERT_TRUE(sent);
    const Bytes bytes = written();
    // BeginImage once; then delta-row blocks.
    EXPECT_EQ(find(bytes, hexBytes("F8 67 B0"), find(bytes, hexBytes("F8 67 B0")) + 1),
              std::string::npos);
    // JPEG goes out as a single block; more than one block of mode 3 shows that the rows were sent
    // the other way.
    const std::vector<std::uint8_t> modes = compressModes(bytes);
    ASSERT_GT(modes.size(), 1u);
    EXPECT_TRUE(std::all_of(modes.begin(), modes.end(), [](std::uint8_t m) { return m == 3; }));
    EXPECT_EQ(bytes.back(), 0xB2);
    endJob("xl-jpeg-fallback.prn");
}

// The pattern has to be downloaded before the brush can select it, so one visit writes both, with
// the same id 1 in each place. The writer's compression 8 does not apply to patterns.
TEST_F(RasterWriterTest, ResolutionScaledPatternIsEnlargedAndSelected) {
    start(false, 8);
    GBrush brush(new GRasterPaint(GHatchPattern(4, {0, 0, 0, 0}, {255, 255, 255, 0}), 1, 0), 0);
    ASSERT_EQ(writer->visitBrush(brush), 0);
    const Bytes bytes = written();
    // BeginRastPattern: 8 x 8 source, 32 x 32 at 600 dpi, id 1, persistence 0; never
    // compressed; then the brush selects pattern 1.
    EXPECT_TRUE(contains(bytes, hexBytes("C1 08 00 F8 6C C1 08 00 F8 6B D1 20 00 20 00 F8 67"
                                         " C3 01 00 F8 69 C0 00 F8 68 B3")));
    EXPECT_TRUE(contains(bytes, hexBytes("C0 00 F8 65 B4")));
    EXPECT_TRUE(contains(bytes, hexBytes("B5 C3 01 00 F8 08 63")));
}

GAttributeComposite* composite(std::int32_t id, std::vector<MPersistent*> members) {
    auto* list = new GAttributeComposite(id);
    for (MPersistent* member : members) {
        list->insert(member);
    }
    return list;
}

// A pattern is enlarged when its own flag is set, or when the setting is on and it is not a driver
// pattern; otherwise the side stays 8. The factors in the table fit the resolution divided by 150:
// 600 gives 4 and 32 dots, 1200 gives 8 and 64. At 100 or 0 the quotient is 0 and is raised to 1.
TEST_F(RasterWriterTest, PatternFactorFollowsTheFlagsAndStaysAtLeastOne) {
    struct Case {
        std::int16_t resolution;
        std::int16_t scaled;
        std::int16_t driverPattern;
        std::int16_t scaling; // the pattern-scaling setting
        std::uint8_t side;
    };
    const Case cases[] = {
        {600, 1, 0, 0, 32}, {600, 0, 0, 1, 32}, {600, 0, 1, 1, 8}, {600, 0, 0, 0, 8},
        {300, 1, 0, 0, 16}, {100, 1, 0, 0, 8},  {0, 1, 0, 0, 8},   {1200, 1, 1, 0, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.resolution << " " << c.scaled << c.driverPattern << c.scaling);
        start(false, 0, true,
              {new GValueAttribute(c.scaling, kScaledResolutionId),
               composite(kResolutionId, {new GValueAttribute(c.resolution, kXResolutionId),
                                         new GValueAttribute(c.resolution, kYResolutionId)})});
        GRasterPaint paint(GHatchPattern(0, {0, 0, 0, 0}, {255, 255, 255, 0}), c.scaled,
                           c.driverPattern);
        ASSERT_EQ(raster().downloadRasterPattern(paint, 7), 1);
        // The side stands twice, for width and height, and the id 7 passed in follows as a 16-bit
        // value.
        EXPECT_TRUE(contains(written(), Bytes{0xD1, c.side, 0, c.side, 0, 0xF8, 0x67, 0xC3, 7, 0}));
    }
    GRasterPaint empty;
    EXPECT_EQ(raster().downloadRasterPattern(empty, 1), 0);
    EXPECT_TRUE(written().empty());
}

// The rows of hatch styles 0-5 (bit 0 the line colour).
constexpr std::uint8_t kHatchRows[6][8] = {
    {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F},
    {0x3F, 0x9F, 0xCF, 0xE7, 0xF3, 0xF9, 0xFC, 0x7E},
    {0xFC, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3F, 0x7E},
    {0x27, 0x8F, 0x8F, 0x27, 0x72, 0xF8, 0xF8, 0x72},
    {0x00, 0x00, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F},
};

// The rows go out as eight source rows without enlargement, since the destination size does the
// scaling. In the golden text 00*3 stands for three padding bytes.
TEST_F(RasterWriterTest, EachHatchDownloadsItsRows) {
    // The ReadRastPattern data of each style: eight rows, each padded to 4 bytes.
    const char* const golden[] = {
        "00 00*3 00 00*3 FF 00*3 FF 00*3 FF 00*3 FF 00*3 FF 00*3 FF 00*3",
        "3F 00*3 3F 00*3 3F 00*3 3F 00*3 3F 00*3 3F 00*3 3F 00*3 3F 00*3",
        "3F 00*3 9F 00*3 CF 00*3 E7 00*3 F3 00*3 F9 00*3 FC 00*3 7E 00*3",
        "FC 00*3 F9 00*3 F3 00*3 E7 00*3 CF 00*3 9F 00*3 3F 00*3 7E 00*3",
        "27 00*3 8F 00*3 8F 00*3 27 00*3 72 00*3 F8 00*3 F8 00*3 72 00*3",
        "00 00*3 00 00*3 3F 00*3 3F 00*3 3F 00*3 3F 00*3 3F 00*3 3F 00*3",
    };
    start(false, 0);
    for (std::int16_t style = 0; style < 6; ++style) {
        SCOPED_TRACE(style);
        GRasterPaint paint(GHatchPattern(style, {0, 0, 0, 0}, {255, 255, 255, 0}), 0, 1);
        ASSERT_EQ(raster().downloadRasterPattern(paint, 1), 1);
        const Bytes bytes = written();
        // Gray with the line colour black at index 0 and the background white at 1.
        EXPECT_TRUE(
            contains(bytes, hexBytes("C0 01 F8 03 C0 02 F8 02 C8 C1 02 00 00 FF F8 06 6A")));
        EXPECT_EQ(embeddedAfter(bytes, 0xB4), hexBytes(golden[style]));
    }
}

// Each refused graphic still returns 0: an image with nothing to show is no error. The same
// graphic is visited three times, without media, with media and with a clip elsewhere, so only the
// writer's state makes the difference.
TEST_F(RasterWriterTest, RasterGraphicsOutsideThePageOrClipWriteNothing) {
    start(false, 0);
    const GBitmap bitmap = bitmapOf(Bytes(8 * 4, 0x0F), 8, 8, 1);
    GRasterGraphic graphic(bitmap, nullptr, {0, 0, 8, 8}, {100, 100, 108, 108}, GBitmap());
    // No current media: nothing.
    ASSERT_EQ(writer->visitRasterGraphic(graphic), 0);
    EXPECT_TRUE(written().empty());

    GMedia media("paper", {5100, 6600}, {5000, 6500}, {50, 50}, 0, 0x4001, 600, 600, 259, 0,
                 nullptr, "Plain");
    writer->setCurrentMedia(&media);
    ASSERT_EQ(writer->visitRasterGraphic(graphic), 0);
    EXPECT_EQ(compressModes(written()).size(), 1u) << "inside the page and without a clip";

    GRasterGraphic offPage(bitmap, nullptr, {0, 0, 8, 8}, {6000, 100, 6008, 108}, GBitmap());
    ASSERT_EQ(writer->visitRasterGraphic(offPage), 0);
    EXPECT_TRUE(written().empty());

    // Put straight into the state set, so no clip bytes are written. The clip starts at 1000 and
    // does not meet the graphic at 100 to 108.
    writer->findStateSet(kGraphicSetId)
        ->insert(new GClipToSingleRectangle({1000, 1000, 2000, 2000}, 0, 1, kClipId));
    ASSERT_EQ(writer->visitRasterGraphic(graphic), 0);
    EXPECT_TRUE(written().empty());
    // Partly inside: only the part in the clip is drawn.
    GRasterGraphic across(bitmap, nullptr, {0, 0, 8, 8}, {996, 1000, 1004, 1008}, GBitmap());
    // The graphic runs from 996 to 1004 and the clip starts at 1000, so 4 of its 8 columns are
    // left and the cursor moves to the clip's edge.
    ASSERT_EQ(writer->visitRasterGraphic(across), 0);
    const Bytes bytes = written();
    EXPECT_TRUE(contains(bytes, hexBytes("D3 E8 03 E8 03 F8 4C 6B"))) << "SetCursor (1000, 1000)";
    EXPECT_TRUE(contains(bytes, hexBytes("D1 04 00 08 00 F8 67 B0")));
    // media is local and goes away before the writer does, so the writer must not keep its
    // address.
    writer->setCurrentMedia(nullptr);
}

// Each box starts at a multiple of 32 dots, the side of a pattern enlarged four times, and is 960
// dots or 30 tiles wide. The bundle differs for each rectangle, so each one brings a new brush and
// its own download.
TEST_F(RasterWriterTest, HatchedRectanglesRenderWithTheirLines) {
    start(false, 8);
    startPage();
    const GBox boxes[6] = {{320, 320, 1280, 1280},   {1920, 320, 2880, 1280},
                           {3520, 320, 4480, 1280},  {320, 1920, 1280, 2880},
                           {1920, 1920, 2880, 2880}, {3520, 1920, 4480, 2880}};
    for (std::int16_t style = 0; style < 6; ++style) {
        auto* bundle = new GGraphicBundle();
        bundle->setBrush(new GBrush(
            new GRasterPaint(GHatchPattern(style, {0, 0, 0, 0}, {255, 255, 255, 0}), 1, 1), 0));
        ASSERT_EQ(send(*writer, GCommandPtr(new GRectangleGraphic(boxes[style], bundle, 0))), 0);
    }
    endJob("xl-hatches.prn");
    const std::string job(channel.bytes.begin(), channel.bytes.end());
    // The process id keeps test runs at the same time from sharing the file.
    const std::string file =
        testing::TempDir() + std::to_string(getpid()) + "-xl-hatches-render.prn";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is rendered.
    std::ofstream(file, std::ios::binary).write(job.data(), std::streamsize(job.size()));
    const auto pages = renderJob(file, 600);
    // Removed before the result is looked at, so that a skipped test leaves no file either.
    std::remove(file.c_str());
    if (!pages) {
        GTEST_SKIP() << "no interpreter to render with";
    }
    ASSERT_EQ(pages->size(), 1u);
    const RenderedPage& page = pages->front();
    // Inside each rectangle, clear of its edges, the page shows the hatch's texture, each
    // bit four pixels wide at 600 dpi.
    for (int style = 0; style < 6; ++style) {
        SCOPED_TRACE(style);
        const GBox& box = boxes[style];
        const PixelBox inside{box.left + 40, box.top + 40, box.right - 40, box.bottom - 40};
        // The factor 4 is 600 / 150, as in the pattern-factor test; the last argument leaves a
        // tolerance of 0.05.
        EXPECT_TRUE(
            texturesAgree(page.texture(inside), patternTexture(kHatchRows[style], 4), 0.05));
    }
}

} // namespace
