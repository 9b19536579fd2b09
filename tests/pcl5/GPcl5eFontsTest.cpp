// Soft-font download through the PCL 5e writer: TrueType headers of both families with their
// segments and table directory, first glyphs, glyphs and composite parts, bitmap headers and
// characters (rows repacked, large ones in blocks), the memory budget, hostile fonts, and a
// job that prints with both kinds of soft font.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "command/GDocumentEnd.h"
#include "command/GPassThroughCommand.h"
#include "fonts/TrueTypeTables.h"
#include "tests/pcl5/SoftFontFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using truetype_test::TrueTypeBuilder;

std::uint32_t be32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}
std::uint32_t be16(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 8 | b[at + 1];
}
Bytes slice(const Bytes& b, std::size_t from, std::size_t count) {
    return Bytes(b.begin() + long(from), b.begin() + long(from + count));
}
std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}
bool startsWith(const std::string& bytes, const std::string& start) {
    return bytes.compare(0, start.size(), start) == 0;
}
bool endsWith(const std::string& bytes, const std::string& end) {
    return bytes.size() >= end.size() &&
           bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
}
// The subtable of a one-record "cmap" of the builder.
Bytes subtableOf(const TrueTypeBuilder& font) {
    return slice(font.table("cmap"), 12, font.table("cmap").size() - 12);
}

class SoftFontDownloadTest : public SoftFontTest {
protected:
    // The one font header of the bytes, which must read strictly in both layers.
    Bytes header(const std::string& bytes) {
        const Pcl5Job job = readStrictly(bytes);
        const Pcl5Fonts fonts = readPcl5Fonts(job);
        EXPECT_TRUE(fonts.ok()) << fonts.error;
        const auto headers = dataOf(job, ")sW");
        EXPECT_EQ(headers.size(), 1u);
        return headers.empty() ? Bytes{} : headers.front();
    }
    // A bitmap glyph scripted for the code: width x height bits in rows of rowBytes, each row
    // filled with its number.
    static void scriptGlyph(std::uint16_t code, std::int16_t width, std::int16_t height,
                            std::uint32_t rowBytes) {
        ScriptedGlyphs::Glyph glyph;
        glyph.box = GGlyphBox{1, 30, width, height, 0};
        for (std::int16_t row = 0; row < height; ++row) {
            glyph.bytes.insert(glyph.bytes.end(), rowBytes, static_cast<std::uint8_t>(row + 1));
        }
        ScriptedGlyphs::script()[code] = glyph;
    }
};

TEST_F(SoftFontDownloadTest, ATrueTypeHeaderOfTheRequiredTablesWithoutTheLargeFontFlag) {
    startSoftFontWriter(false);
    auto font = trueTypeFont();
    GP5DLState* state = writer->downloadFont(*font, 4);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->name(), "0TTTest Sans");
    EXPECT_EQ(state->fontId(), 1001u);
    const std::string bytes = written();
    EXPECT_TRUE(startsWith(bytes, pcl("ESC*c1001D ESC)s328W")));
    const Bytes h = header(bytes);
    ASSERT_EQ(h.size(), 328u);
    // Cell 1000 x 1000, symbol set 16A, pitch the advance of glyph 0 (no space in the map),
    // stroke weight 3 (700), id low byte E9, last code 255, units per em 2048.
    EXPECT_EQ(slice(h, 0, 48), hexBytes("00 48 0F 02 03 00 00 00 03 E8 03 E8 00 01 02 01"
                                        "01 F4 00 00 00 00 00 E0 03 E9 F0 00 02 00 00 00"
                                        "00 00 00 00 00 00 00 FF 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(text(slice(h, 48, 16)), std::string("Test Sans") + std::string(7, '\0'));
    EXPECT_EQ(slice(h, 64, 8), hexBytes("08 00 00 00 00 00 01 00"));
    // PANOSE from OS/2, then GT: five tables (gdir, head, hhea, hmtx, maxp), search range 64,
    // selector 2, shift 16, offsets from the directory's start.
    EXPECT_EQ(slice(h, 72, 14), hexBytes("50 41 00 0A 00 00 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(slice(h, 86, 16), hexBytes("47 54 00 E8 00 01 00 00 00 05 00 40 00 02 00 10"));
    const char* tags[] = {"gdir", "head", "hhea", "hmtx", "maxp"};
    const std::uint32_t offsets[] = {0, 92, 148, 184, 200};
    const std::uint32_t lengths[] = {0, 54, 36, 16, 32};
    const TrueTypeBuilder sample = TrueTypeBuilder::sample();
    for (int i = 0; i < 5; ++i) {
        const std::size_t entry = 90 + 12 + 16 * i;
        EXPECT_EQ(text(slice(h, entry, 4)), tags[i]);
        EXPECT_EQ(be32(h, entry + 8), offsets[i]) << tags[i];
        EXPECT_EQ(be32(h, entry + 12), lengths[i]) << tags[i];
        if (i == 0) {
            EXPECT_EQ(be32(h, entry + 4), 0u);
            continue;
        }
        Bytes table = sample.table(tags[i]);
        EXPECT_EQ(slice(h, 90 + offsets[i], table.size()), table) << tags[i];
        table.resize((table.size() + 3) & ~std::size_t{3});
        std::uint32_t sum = 0;
        for (std::size_t k = 0; k < table.size(); k += 4) {
            sum += be32(table, k);
        }
        EXPECT_EQ(be32(h, entry + 4), sum) << tags[i];
    }
    // The null segment, the reserved byte and the checksum.
    EXPECT_EQ(slice(h, 322, 5), hexBytes("FF FF 00 00 00"));
    // Header bytes charged twice; the next font takes the next id and name.
    EXPECT_EQ(state->downloadedBytes(), 2u * 328);
    EXPECT_EQ(writer->memoryBudget().used(), 2u * 328);
    auto other = trueTypeFont("Other");
    EXPECT_EQ(writer->downloadFont(*other, 4)->fontId(), 1002u);
    EXPECT_EQ(other->downloadState()->name(), "1TTOther");
    // A second job continues the count.
    startSoftFontWriter(false);
    auto next = trueTypeFont();
    EXPECT_EQ(writer->downloadFont(*next, 4)->fontId(), 1003u);
}

TEST_F(SoftFontDownloadTest, WithTheLargeFontFlagTheSegmentsAreWideAndGlyphZeroFollows) {
    startSoftFontWriter(true);
    auto font = trueTypeFont();
    writer->downloadFont(*font, 2);
    const std::string bytes = written();
    const Bytes h = header(bytes);
    ASSERT_GT(h.size(), 128u);
    EXPECT_EQ(slice(h, 2, 2), hexBytes("10 03"));
    EXPECT_EQ(slice(h, 38, 2), hexBytes("FF FF"));
    EXPECT_EQ(slice(h, 72, 62), hexBytes("43 45 00 00 00 08 00 00 00 02 FF FF 00 00"
                                         "43 43 00 00 00 08 00 00 FF FE 00 00 FF FE"
                                         "47 43 00 00 00 0C 00 00 FF FF 00 01 00 00 FF FE FF FF"
                                         "50 41 00 00 00 0A 00 00 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(slice(h, 134, 6), hexBytes("47 54 00 00 00 E8"));
    EXPECT_EQ(slice(h, h.size() - 8, 6), hexBytes("FF FF 00 00 00 00"));
    // Glyph 0 (empty) under 65535, right after the header.
    EXPECT_TRUE(endsWith(bytes, pcl("ESC*c1001D ESC*c65535E ESC(s10W") +
                                    text(hexBytes("0F 00 02 0F 00 04 00 00 00 FC"))));
}

TEST_F(SoftFontDownloadTest, OptionalTablesTakeTheirPlacesAndPaddedOffsets) {
    startSoftFontWriter(false);
    use(TrueTypeBuilder::sample().raw("cvt ", {1, 2, 3, 4, 5, 6}).raw("prep", {7, 8, 9, 10}));
    auto font = trueTypeFont();
    writer->downloadFont(*font, 4);
    const Bytes h = header(written());
    const std::size_t gt = 72 + 14 + 4;
    // Seven tables: search range 64, selector 2, shift 48.
    EXPECT_EQ(slice(h, gt, 12), hexBytes("00 01 00 00 00 07 00 40 00 02 00 30"));
    const char* tags[] = {"cvt ", "gdir", "head", "hhea", "hmtx", "maxp", "prep"};
    const std::uint32_t first = 12 + 16 * 7;
    const std::uint32_t offsets[] = {first,       0,           first + 8,  first + 64,
                                     first + 100, first + 116, first + 148};
    const std::uint32_t lengths[] = {6, 0, 54, 36, 16, 32, 4};
    for (int i = 0; i < 7; ++i) {
        const std::size_t entry = gt + 12 + 16 * i;
        EXPECT_EQ(text(slice(h, entry, 4)), tags[i]);
        EXPECT_EQ(be32(h, entry + 8), offsets[i]) << tags[i];
        EXPECT_EQ(be32(h, entry + 12), lengths[i]) << tags[i];
    }
    EXPECT_EQ(slice(h, gt + first, 8), hexBytes("01 02 03 04 05 06 00 00"));
}

// Every directory entry of DejaVu Sans against an independent read of the file.
TEST_F(SoftFontDownloadTest, DejaVuSansHeaderAgreesWithTheFile) {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    if (!file) {
        GTEST_SKIP() << "no DejaVu Sans";
    }
    const Bytes fontBytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> tables; // offset, length
    for (std::uint32_t i = 0; i < be16(fontBytes, 4); ++i) {
        const std::size_t record = 12 + 16 * i;
        tables[text(slice(fontBytes, record, 4))] = {be32(fontBytes, record + 8),
                                                     be32(fontBytes, record + 12)};
    }
    startSoftFontWriter(false);
    use(fontBytes);
    auto font = trueTypeFont("DejaVu Sans");
    writer->downloadFont(*font, 4);
    const Bytes h = header(written());
    const char* order[] = {"cvt ", "fpgm", "gdir", "head", "hhea", "hmtx", "maxp", "prep"};
    const std::uint32_t n = 8;
    std::uint32_t tableBytes = 0;
    for (const char* tag : order) {
        tableBytes += tables.count(tag) != 0 ? (tables[tag].second + 3) & ~3u : 0;
    }
    const std::uint32_t gtSize = 12 + 16 * n + tableBytes;
    // Common part, PA (OS/2 has PANOSE), GT, null, reserved, checksum.
    ASSERT_EQ(h.size(), 72u + 14 + 4 + gtSize + 4 + 2);
    const std::size_t gt = 72 + 14 + 4;
    EXPECT_EQ(be16(h, gt - 2), gtSize);
    std::uint32_t at = 12 + 16 * n;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t entry = gt + 12 + 16 * i;
        const std::string tag = text(slice(h, entry, 4));
        EXPECT_EQ(tag, order[i]);
        if (tag == "gdir") {
            continue;
        }
        const auto [offset, length] = tables[tag];
        EXPECT_EQ(be32(h, entry + 8), at) << tag;
        EXPECT_EQ(be32(h, entry + 12), length) << tag;
        EXPECT_EQ(slice(h, gt + at, length), slice(fontBytes, offset, length)) << tag;
        // The table's checksum: its big-endian words, the last padded with zeros.
        Bytes padded = slice(fontBytes, offset, length);
        padded.resize((length + 3) & ~3u);
        std::uint32_t sum = 0;
        for (std::size_t k = 0; k < padded.size(); k += 4) {
            sum += be32(padded, k);
        }
        EXPECT_EQ(be32(h, entry + 4), sum) << tag;
        at += (length + 3) & ~3u;
    }
    // The last byte makes the bytes from 64 on sum to 0 modulo 256.
    std::uint8_t total = 0;
    for (std::size_t k = 64; k < h.size(); ++k) {
        total = static_cast<std::uint8_t>(total + h[k]);
    }
    EXPECT_EQ(total, 0);
}

TEST(Pcl5TableChecksum, SumsTheBigEndianWordsOfEveryLength) {
    Bytes bytes(4 * 70);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 151 + 0xC7);
    }
    for (std::size_t words = 0; words <= 70; ++words) {
        std::uint32_t sum = 0;
        for (std::size_t k = 0; k < words; ++k) {
            sum += be32(bytes, 4 * k);
        }
        EXPECT_EQ(GPcl5e::tableChecksum(bytes.data(), words), sum) << words;
    }
}

TEST_F(SoftFontDownloadTest, GlyphsGoOnceWithTheirCompositePartsUnderTheirOwnCodes) {
    startSoftFontWriter(false);
    // C is a composite of A's and B's glyphs; D names itself, E a glyph beyond the count.
    use(TrueTypeBuilder::sample()
            .cmap(4, {{'A', 1}, {'B', 2}, {'C', 3}, {'D', 4}, {'E', 5}})
            .maxp(6)
            .glyphs({{},
                     truetype_test::rectangleGlyph(10, 0, 500, 700),
                     truetype_test::rectangleGlyph(20, -200, 580, 800),
                     truetype_test::compositeGlyph({{0x0003, 1}, {0x0003, 2}}),
                     truetype_test::compositeGlyph({{0x0003, 4}}),
                     truetype_test::compositeGlyph({{0x0003, 9}, {0x0003, 1}})},
                    false));
    auto font = trueTypeFont();
    writer->downloadFont(*font, 4);
    written();
    writer->downloadTrueTypeChars(*font, textOf("CAxDE"), textOf("CAxDE"));
    const std::string bytes = written();
    const Pcl5Job job = readStrictly(bytes);
    const auto glyphs = dataOf(job, "(sW");
    ASSERT_EQ(glyphs.size(), 7u);
    auto glyphId = [](const Bytes& g) { return be16(g, 6); };
    // C (3) with its parts 1 and 2, A (glyph 1 again, a new code), x (no glyph: with the flag
    // clear glyph 0 goes under its code), D (4, its own part
    // only once), E (5, the part beyond the count skipped, 1 sent already).
    const std::uint32_t expected[] = {3, 1, 2, 1, 0, 4, 5};
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphId(glyphs[i]), expected[i]) << i;
    }
    EXPECT_TRUE(startsWith(bytes, pcl("ESC*c1001D ESC*c67E ESC(s")));
    std::vector<std::string> codes;
    for (const Pcl5Item& item : job.items) {
        if (item.name == "*cE") {
            codes.push_back(item.value);
        }
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"67", "65535", "65535", "65", "120", "68", "69"}));
    // The glyph: data size L + 4, id, the glyf bytes, 0, checksum; announced L + 10.
    const Bytes rectangle = truetype_test::rectangleGlyph(10, 0, 500, 700);
    EXPECT_EQ(glyphs[3].size(), rectangle.size() + 10);
    EXPECT_EQ(be16(glyphs[3], 4), rectangle.size() + 4);
    EXPECT_EQ(slice(glyphs[3], 8, rectangle.size()), rectangle);
    EXPECT_EQ(glyphs[4], hexBytes("0F 00 02 0F 00 04 00 00 00 FC"));
    // Nothing new: nothing sent.
    writer->downloadTrueTypeChars(*font, textOf("AC"), textOf("AC"));
    EXPECT_EQ(written(), "");
}

TEST_F(SoftFontDownloadTest, BitmapHeadersOfFormat20And16) {
    startSoftFontWriter(false);
    auto font = bitmapFont();
    GP5DLState* state = writer->downloadFont(*font, 4);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->name(), "0BMTest Bitmap");
    const Bytes h = header(written());
    // Baseline 40, cell 41 x 40, symbol set 0U, pitch 108, point size 4 (bytes 66), stroke 3,
    // underline -7, last code 255, resolutions 300 and 600.
    EXPECT_EQ(slice(h, 0, 48), hexBytes("00 44 14 02 00 00 00 28 00 29 00 28 00 01 00 15"
                                        "00 6C 00 42 00 00 00 00 03 E9 F0 00 02 00 F9 00"
                                        "00 00 00 00 00 00 00 FF 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(text(slice(h, 48, 16)), std::string("Test Bitmap") + std::string(5, '\0'));
    EXPECT_EQ(slice(h, 64, 4), hexBytes("01 2C 02 58"));
    // 95 codes: one block; (1 + 0 + 1) x 1024 + 650 and the header.
    EXPECT_EQ(state->characterCapacity(), 95);
    EXPECT_EQ(state->downloadedBytes(), 2u * 1024 + 650 + 68);

    startSoftFontWriter(true);
    auto large = bitmapFont();
    writer->downloadFont(*large, 4);
    const Bytes wide = header(written());
    ASSERT_EQ(wide.size(), 90u);
    EXPECT_EQ(slice(wide, 2, 2), hexBytes("10 03"));
    EXPECT_EQ(slice(wide, 38, 2), hexBytes("FF FF"));
    EXPECT_EQ(slice(wide, 64, 24),
              hexBytes("00 00 00 00 00 00 FE 00 42 52 00 00 00 04 01 2C 02 58 FF FF 00 00 00 00"));
    EXPECT_EQ(wide[88], 0);
}

TEST_F(SoftFontDownloadTest, BitmapCharactersAreRepackedAndLargeOnesGoInBlocks) {
    startSoftFontWriter(false);
    scriptGlyph('A', 9, 2, 4);      // 9 pixels in 32-bit rows
    scriptGlyph('B', 32, 4092, 4);  // 16368 bytes
    scriptGlyph('C', 32, 10000, 4); // 40000 bytes
    scriptGlyph('D', 0, 5, 4);      // no width
    ScriptedGlyphs::script()['E'] = {GGlyphBox{0, 0, 32, 8, 0}, Bytes(12, 0xFF)}; // short
    auto font = bitmapFont();
    writer->downloadFont(*font, 4);
    written();
    const GScalePair scale = writer->transformScale();
    const GBitmapFontScaled scaled(font.get(), scale.x, scale.y);
    writer->downloadBitmapChars(scaled, textOf("ABCDEZ"), textOf("ABCDEZ"));
    const std::string bytes = written();
    EXPECT_TRUE(
        startsWith(bytes, pcl("ESC*c1001D ESC*c65E ESC(s20W") +
                              text(hexBytes("04 00 0E 01 00 00 00 01 00 1E 00 09 00 02 00 24"
                                            "01 01 02 02"))));
    const Pcl5Job job = readStrictly(bytes);
    std::vector<std::string> sizes;
    for (const Pcl5Item& item : job.items) {
        if (item.name == "(sW") {
            sizes.push_back(item.value);
        }
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"20", "16384", "16400", "16402", "7218"}));
    const auto blocks = dataOf(job, "(sW");
    EXPECT_EQ(slice(blocks[3], 0, 2), hexBytes("04 01"));
    // The font layer joins the blocks back into whole characters.
    const Pcl5Fonts fonts =
        readPcl5Fonts(readStrictly(std::string(channel.bytes.begin(), channel.bytes.end())));
    ASSERT_TRUE(fonts.ok()) << fonts.error;
    EXPECT_EQ(fonts.fonts.at(1001).characters.at('C').size(), 16u + 40000);
    GP5DLState* state = dynamic_cast<GP5DLState*>(font->downloadState());
    EXPECT_EQ(state->characterCount(), 6u); // every code counted, only A, B, C sent
    EXPECT_TRUE(state->isCharacterDownloaded('C'));
    EXPECT_FALSE(state->isCharacterDownloaded('D'));
    EXPECT_FALSE(state->isCharacterDownloaded('E'));
    EXPECT_EQ(state->downloadedBytes(), 2u * 1024 + 650 + 68 + 20 + 16384 + 40016);
}

TEST_F(SoftFontDownloadTest, AFullFontAndAShortBudgetReleaseOldDownloads) {
    startSoftFontWriter(false);
    GFontSignature narrow = signatureOf("Narrow", 34);
    narrow.firstChar = 'A';
    narrow.lastChar = 'B';
    GBitmapFont font(&info, narrow, GFontTransform(), nullptr);
    for (char c : std::string("ABC")) {
        scriptGlyph(static_cast<std::uint16_t>(c), 8, 1, 4);
    }
    writer->downloadFont(font, 4);
    const GBitmapFontScaled scaled(&font, 1.0f, 1.0f);
    writer->downloadBitmapChars(scaled, textOf("AB"), textOf("AB"));
    written();
    // A third code does not fit: the font is deleted and sent again with the run.
    writer->downloadBitmapChars(scaled, textOf("C"), textOf("C"));
    const std::string again = written();
    EXPECT_TRUE(startsWith(again, pcl("ESC*c1001d2F ESC*c1002D ESC)s68W")));

    // A budget too small for a second font evicts the first, and the download goes ahead.
    writer->memoryBudget().reset(100);
    auto second = trueTypeFont();
    writer->downloadFont(*second, 4);
    EXPECT_TRUE(startsWith(written(), pcl("ESC*c1002d2F ESC*c1003D ESC)s")));
    EXPECT_EQ(font.downloadState()->downloadedBytes(), 0u);
    const Pcl5Fonts fonts =
        readPcl5Fonts(readStrictly(std::string(channel.bytes.begin(), channel.bytes.end())));
    ASSERT_TRUE(fonts.ok()) << fonts.error;
    EXPECT_EQ(fonts.deleted, (std::vector<std::int64_t>{1001, 1002}));
    EXPECT_EQ(fonts.fonts.size(), 1u); // the TrueType font 1003
}

TEST_F(SoftFontDownloadTest, HostileTrueTypeFontsSendNoHalfHeader) {
    struct Case {
        const char* what;
        TrueTypeBuilder font;
        bool downloaded;
    };
    const Case cases[] = {
        {"no hhea", TrueTypeBuilder::sample().drop("hhea"), false},
        {"no maxp", TrueTypeBuilder::sample().drop("maxp"), false},
        {"short head", TrueTypeBuilder::sample().raw("head", Bytes(20, 0)), false},
        {"header beyond one command", TrueTypeBuilder::sample().raw("hmtx", Bytes(40000, 1)),
         false},
        {"short OS/2", TrueTypeBuilder::sample().raw("OS/2", Bytes(30, 0)), true},
        {"short PCLT", TrueTypeBuilder::sample().raw("PCLT", Bytes(10, 0)), true},
        {"no metrics", TrueTypeBuilder::sample().metricHeader("hhea", 0), true},
        {"short hhea", TrueTypeBuilder::sample().raw("hhea", Bytes(20, 0)), true},
        {"cmap outside",
         TrueTypeBuilder::sample().raw("cmap", hexBytes("00 00 00 01 00 03 00 01 00 00 FF 00")),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startSoftFontWriter(false);
        use(c.font);
        auto font = trueTypeFont();
        GP5DLState* state = writer->downloadFont(*font, 4);
        ASSERT_NE(state, nullptr);
        writer->downloadTrueTypeChars(*font, textOf("AB"), textOf("AB"));
        const std::string bytes = written();
        const Pcl5Fonts fonts = readPcl5Fonts(readStrictly(bytes));
        EXPECT_TRUE(fonts.ok()) << fonts.error;
        EXPECT_EQ(fonts.fonts.size(), c.downloaded ? 1u : 0u);
        EXPECT_EQ(state->characterCapacity() != 0, c.downloaded);
        if (!c.downloaded) {
            EXPECT_EQ(bytes, "");
            EXPECT_EQ(state->downloadedBytes(), 0u);
        } else {
            const Bytes h = fonts.fonts.begin()->second.header;
            // Short OS/2: no PA; pitch 0 where the metrics cannot be read.
            EXPECT_EQ(text(slice(h, 72, 2)) == "PA", std::string(c.what) != "short OS/2");
            if (std::string(c.what) == "no metrics" || std::string(c.what) == "short hhea") {
                EXPECT_EQ(be16(h, 16), 0u);
            }
        }
    }
}

TEST_F(SoftFontDownloadTest, SpaceAdvanceAndGlyphLookupsStayInsideTheirTables) {
    startSoftFontWriter(false);
    struct Case {
        const char* what;
        TrueTypeBuilder font;
        std::uint16_t glyph;
        std::uint16_t advance;
    };
    // Past the size the file caches whole: read as a copy, not a view of the cache.
    Bytes largeCmap = subtableOf(TrueTypeBuilder().cmap(0, {{' ', 3}}));
    largeCmap.resize(truetype::kWholeTableLimit, 0);
    const Case cases[] = {
        {"format 4", TrueTypeBuilder::sample().cmap(4, {{' ', 2}}), 2, 600},
        {"format 0", TrueTypeBuilder::sample().cmap(0, {{' ', 3}}), 3, 1200},
        {"format 6", TrueTypeBuilder::sample().cmap(6, {{' ', 3}}), 0, 500},
        {"(1, 0) only",
         TrueTypeBuilder::sample().cmapRecords(
             {{1, 0, subtableOf(TrueTypeBuilder().cmap(0, {{' ', 1}}))}}),
         1, 600},
        {"glyph past the metrics",
         TrueTypeBuilder::sample().cmap(4, {{' ', 3}}).metricHeader("hhea", 2), 3, 600},
        {"cmap too large to cache", TrueTypeBuilder::sample().cmapRecords({{3, 1, largeCmap}}), 3,
         1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use(c.font);
        auto font = trueTypeFont();
        EXPECT_EQ(GPcl5e::glyphForCode(*font, ' '), c.glyph);
        EXPECT_EQ(GPcl5e::spaceAdvance(*font), c.advance);
    }
}

} // namespace

namespace {

// A glyph drawn as text rows ('#' black), scaled up by the factor, in 32-bit rows.
ScriptedGlyphs::Glyph drawnGlyph(const std::vector<std::string>& rows, int scale,
                                 std::int16_t top) {
    ScriptedGlyphs::Glyph glyph;
    const int width = static_cast<int>(rows.front().size()) * scale;
    const std::uint32_t rowBytes = GBitmapFontManager::rowBytes(static_cast<std::uint32_t>(width));
    glyph.box = GGlyphBox{0, top, static_cast<std::int16_t>(width),
                          static_cast<std::int16_t>(rows.size() * scale), 0};
    for (const std::string& row : rows) {
        Bytes bits(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            if (row[static_cast<std::size_t>(x / scale)] == '#') {
                bits[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        for (int i = 0; i < scale; ++i) {
            glyph.bytes.insert(glyph.bytes.end(), bits.begin(), bits.end());
        }
    }
    return glyph;
}

// A page that prints "Ab" in a downloaded TrueType font and in a downloaded bitmap font, each
// selected by its id; the interpreter accepts it and shows ink where each word is.
TEST_F(SoftFontDownloadTest, AJobPrintsWithBothKindsOfSoftFontSelectedById) {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    if (!file) {
        GTEST_SKIP() << "no DejaVu Sans";
    }
    use(Bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
    ScriptedGlyphs::script()['A'] =
        drawnGlyph({"..##..", ".#..#.", "#....#", "######", "#....#", "#....#"}, 24, 144);
    ScriptedGlyphs::script()['b'] =
        drawnGlyph({"#.....", "#.....", "#####.", "#....#", "#....#", "#####."}, 24, 144);
    startWriter({letterSizes()});
    ASSERT_EQ(send(pageStart({letter()})), 0);
    auto trueType = trueTypeFont("DejaVu Sans");
    writer->downloadFont(*trueType, 4);
    writer->downloadTrueTypeChars(*trueType, textOf("Ab"), textOf("Ab"));
    GFontSignature bitmapKeys = signatureOf("Drawn", 144);
    bitmapKeys.horzRes = 600;
    bitmapKeys.firstChar = 32;
    bitmapKeys.lastChar = 255;
    GBitmapFont bitmap(&info, bitmapKeys, GFontTransform(), nullptr);
    writer->downloadFont(bitmap, 4);
    writer->downloadBitmapChars(GBitmapFontScaled(&bitmap, 1.0f, 1.0f), textOf("Ab"), textOf("Ab"));
    const std::string text =
        pcl("ESC*p600x1000Y ESC(s72V ESC(1001X") + "Ab" + pcl("ESC*p600x2400Y ESC(1002X") + "Ab";
    GPassThroughCommand pass(reinterpret_cast<const std::uint8_t*>(text.data()),
                             static_cast<std::uint16_t>(text.size()), GPcl5e::kClassId, 0);
    ASSERT_EQ(writer->visitPassThroughCommand(pass), 0);
    ASSERT_EQ(sendPageEnd(), 0);
    ASSERT_EQ(send(GCommandPtr(new GDocumentEnd())), 0);

    const std::string job(channel.bytes.begin(), channel.bytes.end());
    const Pcl5Fonts fonts = readPcl5Fonts(readStrictly(job));
    EXPECT_TRUE(fonts.ok()) << fonts.error;
    EXPECT_EQ(fonts.deleted, (std::vector<std::int64_t>{1001, 1002})); // at the job's end
    expectInterpreterAccepts(job, "pcl5-soft-fonts.prn", 1);
    const std::string name = testing::TempDir() + std::to_string(getpid()) + "-pcl5-soft-fonts.prn";
    std::ofstream(name, std::ios::binary).write(job.data(), std::streamsize(job.size()));
    const auto pages = renderJob(name, 150);
    if (std::getenv("PD_KEEP_SOFT_FONT_JOB") == nullptr) {
        std::remove(name.c_str());
    }
    if (!pages) {
        GTEST_SKIP() << "no interpreter to render with";
    }
    ASSERT_EQ(pages->size(), 1u);
    // At 150 dpi: the TrueType word (72 points) on the baseline at y 250, the bitmap word
    // (36 pixels tall) on the baseline at y 600, both from x 150; nothing elsewhere.
    const RenderedPage& page = pages->front();
    const PixelBox trueTypeInk = page.inkBox({100, 100, 700, 300});
    const PixelBox bitmapInk = page.inkBox({100, 540, 700, 640});
    EXPECT_FALSE(trueTypeInk.empty());
    EXPECT_FALSE(bitmapInk.empty());
    EXPECT_GE(trueTypeInk.left, 145);
    EXPECT_GE(bitmapInk.left, 145);
    EXPECT_GE(trueTypeInk.height(), 100);
    EXPECT_EQ(bitmapInk.bottom, 599);
    EXPECT_EQ(bitmapInk.height(), 36);
    EXPECT_TRUE(
        page.inkBox({0, 0, page.width() - 1, page.height() - 1}, {trueTypeInk, bitmapInk}).empty());
}

} // namespace
