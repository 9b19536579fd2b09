// The PostScript writer's images and pattern cells: colour spaces and palettes, the headers,
// the row data in blocks, and what the row pipeline is asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/GBrush.h"
#include "command/GPen.h"
#include "command/GRasterGraphic.h"
#include "command/GRasterOperation.h"
#include "command/GRasterPaint.h"
#include "tests/postscript/PostScriptWriterFixture.h"
#include "tests/support/PostScriptDecoders.h"
#include "tests/support/PostScriptScanner.h"
#include "tests/support/RowDecoders.h"
#include "tests/support/TestBitmaps.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

GValueAttribute* setting(std::int16_t value, std::int32_t id) {
    return new GValueAttribute(value, id);
}

// The text between the first "l " line end after the header and the data's closing marker.
std::string hexData(const std::string& out) {
    const std::size_t start = out.find("l \r\n");
    const std::size_t end = out.find('>', start);
    return start == std::string::npos || end == std::string::npos
               ? std::string()
               : out.substr(start + 4, end - start - 4);
}

// The value in front of the operator (" 1 i", " 16 32 g" gives 16 for the first number).
std::string operandOf(const std::string& out, const std::string& op) {
    const std::size_t at = out.find(" " + op + " ");
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t begin = out.find_last_of(" \n", at - 1);
    return out.substr(begin + 1, at - begin - 1);
}

class PostScriptImagesTest : public PostScriptWriterTest {
protected:
    // A writer of the document settings inside its first page, its output so far taken.
    void start(std::vector<MPersistent*> settings = {}) {
        newChannel();
        startWriter(std::move(settings));
        ASSERT_EQ(send(pageStart()), 0);
        written();
    }
    std::string draw(const GBitmap& bitmap, GBox destination) {
        return drawPart(bitmap, bitmap.isNull() ? GBox{} : bitmap.bounds(), destination);
    }
    std::string drawPart(const GBitmap& bitmap, GBox source, GBox destination) {
        GRasterGraphic graphic(bitmap, nullptr, source, destination, GBitmap());
        EXPECT_EQ(graphic.applyToPeripheral(*writer), 0);
        return written();
    }
    std::string brush(GRasterPaint* paint) {
        GBrush brush(paint, 0);
        brush.applyToPeripheral(*writer);
        return written();
    }
};

// Two rows of 16 pixels, run-length coded by default, in each data encoding of the job.
TEST_F(PostScriptImagesTest, OneBitImageInEveryEncoding) {
    const std::string header = "0 AK\r\n100 100 Q\r\n0 h 1 i 16 j 2 k 16 2 g AP\r\n";
    const struct {
        const char* name;
        std::vector<MPersistent*> settings;
        std::string expected;
    } cases[] = {
        {"hexadecimal, run-length", {}, header + "0 2 1 1 AQ 0 l \r\n01F00F01AA55>\r\nAR\r\n"},
        {"hexadecimal",
         {setting(0, kAscii85Id)},
         header + "0 2 0 1 AQ 0 l \r\nF00FAA55>\r\nAR\r\n"},
        {"ASCII85, run-length",
         {setting(1, kAscii85Id)},
         header + "0 2 1 2 AQ 0 l \r\n!UpU#W`9~>\r\nAR\r\n"},
        // 0x01 is quoted; run-length data ends with its end-of-data byte.
        {"binary, run-length",
         {setting(0, kAsciiOnlyId)},
         header +
             std::string("0 2 1 0 AQ 0 l\r\n\x01\x41\xF0\x0F\x01\x41\xAA\x55\x80\r\nAR\r\n", 31)},
    };
    const GBitmap bitmap = bitmapOfRows({{0xF0, 0x0F}, {0xAA, 0x55}}, 16, 1);
    for (const auto& c : cases) {
        start(c.settings);
        EXPECT_EQ(draw(bitmap, {100, 100, 116, 102}), c.expected) << c.name;
    }
}

// Bytes that would open strings or comments stay inside the data that "l" reads: the scanner
// of the checks passes over them (after the binary quoting is undone) to the image's end.
TEST_F(PostScriptImagesTest, ImageDataIsReadAsData) {
    const GBitmap bitmap =
        bitmapOfRows({{0x28, 0x3C, 0x25, 0x7B}, {0x28, 0x28, 0x28, 0x28}}, 32, 1);
    const struct {
        const char* name;
        std::vector<MPersistent*> settings;
    } cases[] = {
        {"hexadecimal", {}},
        {"ASCII85", {setting(1, kAscii85Id)}},
        {"binary, run-length", {setting(0, kAsciiOnlyId)}},
        {"binary", {setting(0, kAsciiOnlyId), setting(0, kAscii85Id)}},
    };
    for (const auto& c : cases) {
        start(c.settings);
        const std::string out = draw(bitmap, {0, 0, 32, 2});
        const auto document = decodeBinaryQuoting(
            {reinterpret_cast<const std::uint8_t*>(out.data()), out.size()}, true);
        ASSERT_TRUE(document) << c.name;
        const auto tokens =
            scanPostScript({reinterpret_cast<const char*>(document->data()), document->size()});
        ASSERT_TRUE(tokens) << c.name;
        EXPECT_EQ(tokens->back().value, "AR") << c.name;
        for (const PostScriptToken& token : *tokens) {
            EXPECT_EQ(token.kind, PostScriptToken::Kind::Other) << c.name;
        }
    }
}

// Dithering to one bit (black and white) for the gray laser, unless the job is in colour, in
// enhanced quality or at 1200 dpi.
TEST_F(PostScriptImagesTest, DitheringFollowsTheJob) {
    const auto resolution = [](std::int16_t dpi) {
        return composite(kResolutionId,
                         {setting(dpi, kXResolutionId), setting(dpi, kYResolutionId)});
    };
    const struct {
        const char* name;
        std::vector<MPersistent*> settings;
        const char* space;
        const char* depth;
    } cases[] = {
        {"600 dpi", {}, "0 8 <00FF>AL", "1"},
        {"1200 dpi", {resolution(1200)}, "0 AK", "8"},
        {"enhanced", {setting(2, kBitsPerPixelId)}, "0 AK", "8"},
        {"colour", {setting(0, kColorSpaceId)}, "1 AK", "8"},
    };
    Bytes ramp(stride(16, 24) * 4);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<std::uint8_t>(i * 4);
    }
    const GBitmap photo = bitmapOf(ramp, 16, 4, 24);
    for (const auto& c : cases) {
        start(c.settings);
        const std::string out = draw(photo, {0, 0, 16, 4});
        EXPECT_EQ(out.substr(0, out.find("\r\n")), c.space) << c.name;
        EXPECT_EQ(operandOf(out, "i"), c.depth) << c.name;
    }
}

// Palettes of 2^bpp entries, the missing ones zero: RGB when a colour job meets a coloured
// entry, gray through the driver's converter otherwise.
TEST_F(PostScriptImagesTest, PalettesOfTheResult) {
    std::vector<std::array<std::uint8_t, 3>> mixed;
    for (std::uint8_t i = 0; i < 12; ++i) {
        mixed.push_back({std::uint8_t(i * 20), std::uint8_t(i * 20), std::uint8_t(i * 20)});
    }
    mixed.insert(mixed.end(), {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}});
    std::string rgb16;
    for (const auto& c : mixed) {
        for (std::uint8_t v : c) {
            rgb16 += "0123456789ABCDEF"[v >> 4];
            rgb16 += "0123456789ABCDEF"[v & 15];
        }
    }
    const Bytes bits(stride(4, 4) * 2, 0x1E);
    const std::vector<MPersistent*> colour = {setting(0, kColorSpaceId)};
    start(colour);
    std::string out = draw(bitmapOf(bits, 4, 2, 4, paletteOf(mixed)), {0, 0, 4, 2});
    EXPECT_EQ(out.substr(0, out.find("AL") + 4), "1 8 <" + rgb16 + ">AL\r\n");
    EXPECT_EQ(operandOf(out, "h"), "1");
    EXPECT_EQ(operandOf(out, "i"), "4");

    // Gray entries only: the gray space, the palette cut short to three entries.
    start({setting(0, kColorSpaceId)});
    out = draw(bitmapOf(bits, 4, 2, 2, paletteOf({{0, 0, 0}, {255, 255, 255}, {128, 128, 128}})),
               {0, 0, 4, 2});
    EXPECT_EQ(out.substr(0, out.find("AL") + 4), "0 8 <00FF8000>AL\r\n");

    // A gray job converts the coloured entries: red is 76.
    start({setting(2, kBitsPerPixelId)});
    out = draw(bitmapOf(bits, 4, 2, 1, paletteOf({{255, 0, 0}})), {0, 0, 4, 2});
    EXPECT_EQ(out.substr(0, out.find("AL") + 4), "0 8 <4C00>AL\r\n");
}

// A mask ROP paints one bit per pixel in the brush colour: a two-colour 8-bit bitmap is
// reduced to one bit first.
TEST_F(PostScriptImagesTest, MaskRopsReduceTheDepth) {
    start({setting(0, kColorSpaceId)});
    const GBitmap twoColours =
        bitmapOf(Bytes(stride(8, 8) * 2, 1), 8, 2, 8, paletteOf({{0, 0, 0}, {255, 255, 255}}));
    EXPECT_EQ(operandOf(draw(twoColours, {0, 0, 8, 2}), "i"), "8");
    GRasterOperation mask(0xB8, 1, 0);
    mask.applyToPeripheral(*writer);
    written();
    EXPECT_EQ(operandOf(draw(twoColours, {0, 0, 8, 2}), "i"), "1");
}

// A colour row of 6600 pixels is larger than a block: each block takes one row, and the one
// image block holds every row.
TEST_F(PostScriptImagesTest, RowsLargerThanABlockFinish) {
    start({setting(0, kColorSpaceId), setting(0, kAscii85Id)});
    Bytes bits(stride(6600, 24) * 3);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        bits[i] = static_cast<std::uint8_t>(i % 251);
    }
    const std::string out = draw(bitmapOf(bits, 6600, 3, 24), {0, 0, 4800, 3});
    EXPECT_EQ(out.find("AQ"), out.rfind("AQ"));
    const auto data = decodeHex(hexData(out));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->size(), 3u * 4800 * 3);
}

// Rows of more than 65535 bytes cannot be read. Uncompressed, the image still gets every row
// it announced, white, so that the data ends where the procedure expects; run-length coding
// cannot start on them, and nothing is drawn.
TEST_F(PostScriptImagesTest, RowsThatCannotBeReadGoOutWhite) {
    const GBitmap wide = bitmapOf(Bytes(stride(30000, 24) * 2, 0x77), 30000, 2, 24);
    start({setting(0, kColorSpaceId), setting(0, kAscii85Id)});
    const std::string out = draw(wide, {0, 0, 4800, 2});
    const auto data = decodeHex(hexData(out));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->size(), 2u * 3 * std::stoul(operandOf(out, "j")));
    EXPECT_EQ(std::count(data->begin(), data->end(), 0xFF), long(data->size()));

    start({setting(0, kColorSpaceId)});
    EXPECT_EQ(draw(wide, {0, 0, 4800, 2}), "");
}

// Many rows through several blocks: one header, and the rows come out whole and in order.
TEST_F(PostScriptImagesTest, BlocksJoinIntoOneImage) {
    start();
    std::vector<Bytes> rows(200);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y].assign(600, static_cast<std::uint8_t>(y));
    }
    const std::string out = draw(bitmapOfRows(rows, 4800, 1), {0, 0, 4800, 200});
    EXPECT_NE(out.find("0 200 1 1 AQ 0 l \r\n"), std::string::npos);
    EXPECT_EQ(out.find("AQ"), out.rfind("AQ"));
    const auto packed = decodeHex(hexData(out));
    ASSERT_TRUE(packed);
    const auto data = decodePackBits(*packed);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->size(), 200u * 600);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        EXPECT_EQ((*data)[y * 600 + 599], static_cast<std::uint8_t>(y)) << y;
    }
}

// Rectangles that leave nothing to draw, and missing bitmaps, write nothing.
TEST_F(PostScriptImagesTest, NothingToDraw) {
    start();
    const GBitmap bitmap = bitmapOfRows({{0xFF}, {0xFF}}, 8, 1);
    const struct {
        const char* name;
        GBitmap bitmap;
        GBox source;
        GBox destination;
    } cases[] = {
        {"no bitmap", GBitmap(), {0, 0, 8, 2}, {0, 0, 8, 2}},
        {"inverted destination", bitmap, {0, 0, 8, 2}, {8, 2, 0, 0}},
        {"empty source", bitmap, {4, 0, 4, 2}, {0, 0, 8, 2}},
        {"left of the page", bitmap, {0, 0, 8, 2}, {-100, 0, -10, 2}},
        {"below the page", bitmap, {0, 0, 8, 2}, {0, 32000, 8, 32002}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drawPart(c.bitmap, c.source, c.destination), "") << c.name;
    }
    // A destination far beyond the page keeps the whole pixels that cover the page's part.
    const std::string out = drawPart(bitmap, {0, 0, 8, 2}, {0, 0, 32767, 32767});
    EXPECT_NE(out.find("2 j 1 k 8191 16383 g AP"), std::string::npos) << out;
}

// Pattern cells: enlarged by resolution / 150 for hatches and (with pattern scaling) for the
// application's patterns, as the larger square the bitmap's shorter side gives.
TEST_F(PostScriptImagesTest, PatternCells) {
    const struct {
        const char* name;
        std::int16_t width;
        std::int16_t height;
        std::int16_t scaled;
        std::int16_t driver;
        std::vector<MPersistent*> settings;
        const char* cell;
    } cases[] = {
        {"application 8 x 8", 8, 8, 0, 0, {}, "0 m 8 j 8 k 32 32 g"},
        {"application 6 x 8", 6, 8, 0, 0, {}, "0 m 6 j 8 k 24 24 g"},
        {"without pattern scaling",
         8,
         8,
         0,
         0,
         {setting(0, kScaledResolutionId)},
         "0 m 8 j 8 k 8 8 g"},
        {"hatch", 8, 8, 1, 0, {setting(0, kScaledResolutionId)}, "1 m 8 j 8 k 32 32 g"},
        {"driver's transparent pattern", 8, 8, 0, 1, {}, "1 m 8 j 8 k 8 8 g"},
        {"hatch at 100 dpi",
         8,
         8,
         1,
         0,
         {composite(kResolutionId, {setting(100, kXResolutionId), setting(100, kYResolutionId)})},
         "1 m 8 j 8 k 8 8 g"},
    };
    for (const auto& c : cases) {
        start(c.settings);
        const GBitmap cell =
            bitmapOf(Bytes(stride(c.width, 1) * c.height, 0x55), c.width, c.height, 1);
        const std::string out = brush(new GRasterPaint(cell, c.scaled, c.driver));
        EXPECT_NE(out.find(std::string(c.cell) + " AM\r\n"), std::string::npos) << c.name << out;
        EXPECT_EQ(out.substr(out.size() - 7), "AO\r\nG\r\n") << c.name;
    }
}

// A pattern's block carries its own length, row range and data markers; the pen selects it as
// kind 2, and a paint without a bitmap turns the brush or pen off.
TEST_F(PostScriptImagesTest, PatternBlocksAndSelection) {
    start({setting(0, kScaledResolutionId)});
    const GBitmap cell =
        bitmapOfRows({{0x81}, {0x42}, {0x24}, {0x18}, {0x18}, {0x24}, {0x42}, {0x81}}, 8, 1);
    EXPECT_EQ(brush(new GRasterPaint(cell, 0, 0)),
              "0 AK\r\n0 0 Q\r\n0 h 1 i 0 m 8 j 8 k 8 8 g AM\r\n0 8 0 1 AN 8 l \r\n"
              "8142241818244281>\r\nAO\r\nG\r\n");
    GPen pen(1, new GRasterPaint(cell, 0, 0), 0);
    pen.applyToPeripheral(*writer);
    const std::string out = written();
    EXPECT_EQ(out.substr(out.size() - 9), "AO\r\n2 K\r\n");

    // Each pattern block makes a pattern of its own: a cell of 19200 bytes goes out whole.
    start({setting(0, kColorSpaceId), setting(0, kScaledResolutionId)});
    const std::string large =
        brush(new GRasterPaint(bitmapOf(Bytes(stride(80, 24) * 80, 0x42), 80, 80, 24), 0, 0));
    EXPECT_NE(large.find("0 80 0 1 AN 19200 l "), std::string::npos);
    EXPECT_EQ(large.find("AN"), large.rfind("AN"));

    EXPECT_EQ(brush(new GRasterPaint(GBitmap(), 0, 0)), "E\r\n");
    GPen empty(1, new GRasterPaint(GBitmap(), 0, 0), 0);
    empty.applyToPeripheral(*writer);
    EXPECT_EQ(written(), "[]W\r\n1 V\r\nI\r\n");
}

} // namespace
