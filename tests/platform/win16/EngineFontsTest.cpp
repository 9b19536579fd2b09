// The font engine's physical fonts: the FONTINFO that ENGINEREALIZEFONT fills (byte for byte
// for a small font), the faces it chooses, ENGINEDELETEFONT, the catalogue file, the layout of
// text runs and the glyphs it draws (slanted for a simulated italic).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/FontEngine.h"
#include "platform/win16/FontInfo.h"
#include "tests/support/HexBytes.h"
#include "tests/support/TrueTypeBuilder.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using truetype_test::Bytes;
using truetype_test::set16;
using truetype_test::TrueTypeBuilder;

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

std::vector<BYTE> logicalFont(const std::string& face, std::int16_t height,
                              std::uint16_t weight = 400, BYTE italic = 0) {
    std::vector<BYTE> bytes(kLogFontSize, 0);
    kitEncodeU16(bytes.data(), static_cast<std::uint16_t>(height));
    kitEncodeU16(bytes.data() + 8, weight);
    bytes[10] = italic;
    face.copy(reinterpret_cast<char*>(bytes.data() + kFaceNameOffset), kFaceNameSize);
    return bytes;
}

// 2048 units per em; Windows ascent 1900 and descent 500, "hhea" 1900 / -500 with a line gap of
// 256 (12.5 pixels at 100: rounded up), average width 1000, largest advance 1200, a sans-serif
// PANOSE; glyph 1 ("A") the square (128, 0)-(640, 512) with advance 768, whole pixels at an em
// of 32.
TrueTypeBuilder metricFont() {
    TrueTypeBuilder font = TrueTypeBuilder::sample();
    font.head(0, 0, -500, 1200, 1900, 2048)
        .metrics("hmtx", {{500, 0}, {768, 128}, {600, 20}, {1200, 10}})
        .glyphs({{},
                 truetype_test::rectangleGlyph(128, 0, 640, 512),
                 truetype_test::rectangleGlyph(20, -200, 580, 800),
                 {}},
                false);
    Bytes hhea = font.table("hhea");
    set16(hhea, 4, 1900), set16(hhea, 6, 0x10000 - 500), set16(hhea, 8, 256), set16(hhea, 10, 1200);
    Bytes os2 = font.table("OS/2");
    set16(os2, 2, 1000);
    os2[33] = 11;
    set16(os2, 64, 0x20), set16(os2, 66, 0xFFFD);
    set16(os2, 74, 1900), set16(os2, 76, 500);
    return font.raw("hhea", hhea).raw("OS/2", os2);
}

class EngineFonts : public ::testing::Test {
protected:
    EngineFonts() { reset(); }
    ~EngineFonts() override { reset(); }
    static void reset() {
        resetFontCatalogue();
        resetEngineFonts();
    }
    // A FONTINFO buffer of the size the engine asks, filled.
    static std::vector<BYTE> realise(const std::vector<BYTE>& logical) {
        const DWORD size = engineRealizeFont(logical.data(), nullptr, nullptr);
        std::vector<BYTE> info(size, 0xEE);
        if (size == 0 || engineRealizeFont(logical.data(), nullptr, info.data()) != size) {
            info.clear();
        }
        return info;
    }
};

TEST_F(EngineFonts, FontInfoOfASmallFontByteForByte) {
    registerCatalogueFont({"Metric", 700, false, "", metricFont().bytes()});
    setEngineResolution(600, 600);
    std::vector<BYTE> logical = logicalFont("metric", -100, 700);
    logical[11] = 1;    // underline
    logical[13] = 0xEE; // character set as asked
    const std::vector<BYTE> info = realise(logical);
    ASSERT_EQ(info.size(), kEngineFontInfoSize);
    // 12 points at 600 dpi; ascent 92.77, cell 117.19, external leading 12.5, average 48.83,
    // largest 58.59 pixels; variable pitch, swiss; characters 0x20 to 0xFF, the space the
    // default and break; the face behind the fixed part.
    const std::string golden = "0000 0C00 5802 5802 5D00 1100 0D00 00 01 00 BC02 EE 0000 7500 21"
                               "3100 3B00 20 FF 00 00 0000 00000000 33000000 00000000 00000000"
                               "4D657472 6963" +
                               std::string(26 * 2, '0');
    EXPECT_EQ(hexString({info.begin(), info.begin() + kEngineFontReference}),
              hexString(hexBytes(golden)));
    const FARREF reference = kitDecodeU32(info.data() + kEngineFontReference);
    const EnginePhysicalFont* font = engineFontOf(info.data());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(FarReferenceTable::global().resolve(reference, kEngineFontKind), font);
    EXPECT_EQ(font->emSize, 100);
    EXPECT_EQ(font->charSet, 0xEE);
    EXPECT_DOUBLE_EQ(font->widthScale, 1.0);
    EXPECT_EQ(FontInfo(info.data(), info.size()).faceName(), "Metric");
}

TEST_F(EngineFonts, WidthsHeightsAndFailures) {
    registerCatalogueFont({"Metric", 400, false, "", metricFont().bytes()});
    TrueTypeBuilder zero = metricFont();
    zero.head(0, 0, -500, 1200, 1900, 0);
    registerCatalogueFont({"Zero", 400, false, "", zero.bytes()});
    // A width asked stretches the average and the largest advance alike.
    std::vector<BYTE> wide = logicalFont("Metric", -100);
    kitEncodeU16(wide.data() + 2, 98);
    std::vector<BYTE> info = realise(wide);
    ASSERT_FALSE(info.empty());
    const FontInfo stretched(info.data(), info.size());
    EXPECT_EQ(stretched.avgWidth(), 98);
    EXPECT_EQ(stretched.maxWidth(), 118);
    EXPECT_NEAR(engineFontOf(info.data())->widthScale, 98 / 48.828125, 1e-9);
    // A positive height is the cell: 117 pixels of 2400 units make an em of 100.
    info = realise(logicalFont("Metric", 117));
    EXPECT_EQ(engineFontOf(info.data())->emSize, 100);
    // A height of 0 is the default size, 12 points at the device's resolution.
    for (const auto& [resolution, em] : {std::pair{600, 100}, {300, 50}, {96, 16}}) {
        setEngineResolution(static_cast<UINT16>(resolution), static_cast<UINT16>(resolution));
        info = realise(logicalFont("Metric", 0));
        ASSERT_FALSE(info.empty()) << resolution;
        EXPECT_EQ(engineFontOf(info.data())->emSize, em) << resolution;
        EXPECT_EQ(FontInfo(info.data(), info.size()).points(), 12) << resolution;
    }
    // No usable scale, or an em beyond 16 bits, realise nothing.
    const std::vector<BYTE> zeroUnits = logicalFont("Zero", -100);
    const std::vector<BYTE> huge = logicalFont("Metric", -32768);
    for (const std::vector<BYTE>* logical : {&zeroUnits, &huge}) {
        EXPECT_EQ(engineRealizeFont(logical->data(), nullptr, nullptr), 0u);
        BYTE untouched[kEngineFontInfoSize] = {};
        EXPECT_EQ(engineRealizeFont(logical->data(), nullptr, untouched), 0u);
    }
    EXPECT_EQ(engineRealizeFont(nullptr, nullptr, nullptr), 0u);
}

TEST_F(EngineFonts, DeletionRetiresTheFontAndClearsTheEnginePart) {
    registerCatalogueFont({"Metric", 400, false, "", metricFont().bytes()});
    std::vector<BYTE> info = realise(logicalFont("Metric", -100));
    ASSERT_NE(engineFontOf(info.data()), nullptr);
    const FARREF reference = kitDecodeU32(info.data() + kEngineFontReference);
    EXPECT_EQ(engineDeleteFont(info.data()), 1);
    EXPECT_EQ(engineFontOf(info.data()), nullptr);
    EXPECT_EQ(FarReferenceTable::global().resolve(reference, kEngineFontKind), nullptr);
    EXPECT_EQ(info, std::vector<BYTE>(kEngineFontInfoSize, 0));
    EXPECT_EQ(engineDeleteFont(info.data()), 0);
    // Bytes the engine did not fill, and a record whose reference was overwritten, are no font.
    std::vector<BYTE> foreign(kEngineFontInfoSize, 0);
    EXPECT_EQ(engineFontOf(foreign.data()), nullptr);
    EXPECT_EQ(engineDeleteFont(foreign.data()), 0);
    info = realise(logicalFont("Metric", -100));
    kitEncodeU32(info.data() + kEngineFontReference, 0);
    EXPECT_EQ(engineFontOf(info.data()), nullptr);
    // Realising again into the same bytes retires the font realised there before.
    info = realise(logicalFont("Metric", -100));
    const FARREF first = kitDecodeU32(info.data() + kEngineFontReference);
    ASSERT_EQ(engineRealizeFont(logicalFont("Metric", -50).data(), nullptr, info.data()),
              kEngineFontInfoSize);
    EXPECT_EQ(FarReferenceTable::global().resolve(first, kEngineFontKind), nullptr);
    EXPECT_EQ(engineFontOf(info.data())->emSize, 50);
}

TEST_F(EngineFonts, DejaVuUnderTheCommonNames) {
    if (!fs::exists(kDejaVu / "DejaVuSans-Bold.ttf")) {
        GTEST_SKIP() << "DejaVu fonts are absent (package fonts-dejavu-core)";
    }
    struct Case {
        std::string face;
        std::uint16_t weight;
        BYTE italic;
        std::string realised;
        std::uint16_t weightRealised;
        std::string file;
    };
    const Case cases[] = {
        {"Arial", 700, 0, "Arial", 700, "DejaVuSans-Bold.ttf"},
        {"@Arial", 400, 0, "@Arial", 400, "DejaVuSans.ttf"},
        {"Arial", 400, 1, "Arial", 400, "DejaVuSans.ttf"},
        {"Courier New", 400, 0, "Courier New", 400, "DejaVuSansMono.ttf"},
    };
    for (const Case& c : cases) {
        const std::vector<BYTE> info = realise(logicalFont(c.face, -50, c.weight, c.italic));
        ASSERT_FALSE(info.empty()) << c.face;
        const FontInfo font(info.data(), info.size());
        EXPECT_EQ(font.faceName(), c.realised) << c.face;
        EXPECT_EQ(font.weight(), c.weightRealised) << c.face;
        EXPECT_EQ(font.italic(), 0) << c.face;
        const EnginePhysicalFont* physical = engineFontOf(info.data());
        ASSERT_NE(physical, nullptr);
        EXPECT_EQ(physical->file->fontData(0, 0, nullptr, 0), fs::file_size(kDejaVu / c.file))
            << c.face;
    }
    // The mono face is fixed pitch (bit 0 clear) of the modern family.
    const std::vector<BYTE> mono = realise(logicalFont("Courier New", -50));
    EXPECT_EQ(FontInfo(mono.data(), mono.size()).pitchAndFamily(), 0x30);
    EXPECT_NE(FontInfo(mono.data(), mono.size()).pixWidth(), 0);
}

TEST_F(EngineFonts, CatalogueFileEntriesComeFirstAndHideTheirFacesDefaults) {
    const fs::path folder =
        fs::temp_directory_path() / ("pd-catalogue-" + std::to_string(getpid()));
    fs::create_directories(folder);
    {
        std::ofstream(folder / "metric.ttf", std::ios::binary)
            .write(reinterpret_cast<const char*>(metricFont().bytes().data()),
                   static_cast<std::streamsize>(metricFont().bytes().size()));
        std::ofstream list(folder / "fonts.txt");
        list << "# face;weight;italic;path\n"
             << "Arial;400;0;metric.ttf\r\n"
             << "Arial;300;1;" << (folder / "metric.ttf").string() << "\n"
             << "Broken;heavy;0;metric.ttf\n"
             << "Broken;400;2;metric.ttf\n"
             << "Broken;400;0;\n"
             << "Broken;400\n"
             << "Broken;1001;0;metric.ttf\n";
    }
    setenv("PD_FONT_CATALOGUE", (folder / "fonts.txt").c_str(), 1);
    resetFontCatalogue();
    // Bold Arial finds only the file's entries; italic Arial its italic one; the broken lines
    // make no entries, so that face falls to the default face.
    const auto chosen = [](const std::vector<BYTE>& logical) {
        const EngineFont font = realiseLogicalFont(logical.data(), kLogFontSize);
        return font.entry != nullptr ? *font.entry : FontCatalogueEntry{};
    };
    const FontCatalogueEntry bold = chosen(logicalFont("Arial", -20, 700));
    const FontCatalogueEntry italic = chosen(logicalFont("Arial", -20, 400, 1));
    const FontCatalogueEntry broken = chosen(logicalFont("Broken", -20));
    unsetenv("PD_FONT_CATALOGUE");
    resetFontCatalogue();
    fs::remove_all(folder);
    EXPECT_EQ(bold.face, "Arial");
    EXPECT_EQ(bold.path, (folder / "metric.ttf").string());
    EXPECT_EQ(bold.weight, 400);
    EXPECT_FALSE(bold.italic);
    EXPECT_EQ(italic.face, "Arial");
    EXPECT_TRUE(italic.italic);
    EXPECT_EQ(italic.weight, 300);
    EXPECT_NE(broken.face, "Broken");
}

TEST_F(EngineFonts, TheCatalogueReportNamesEachLineWithoutAFontAndEndsAtItsLimits) {
    const fs::path folder = fs::temp_directory_path() / ("pd-report-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::vector<BYTE>& whole = metricFont().bytes();
    const auto write = [&](const char* name, std::size_t size) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(size));
    };
    write("metric.ttf", whole.size());
    write("cut.ttf", whole.size() - 4); // the last table runs past the end
    std::ofstream(folder / "fonts.txt") << "Metric;400;0;metric.ttf\n"
                                        << "Broken;400\n"
                                        << "Cut;400;0;cut.ttf\n"
                                        << "\n# gone\n"
                                        << "Gone;400;0;gone.ttf\n";
    std::ofstream(folder / "long.txt") << "Metric;400;0;metric.ttf\n"
                                       << std::string(kMaxCatalogueLine + 1, 'x') << "\n";
    setenv("PD_FONT_CATALOGUE", (folder / "fonts.txt").c_str(), 1);
    resetFontCatalogue();
    const FontCatalogueReport report = fontCatalogueReport();
    const std::string cutFace =
        realiseLogicalFont(logicalFont("Cut", -20).data(), kLogFontSize).entry->face;
    const std::size_t metricFonts = drawableFonts("Metric").size();
    setenv("PD_FONT_CATALOGUE", (folder / "long.txt").c_str(), 1);
    resetFontCatalogue();
    const FontCatalogueReport tooLong = fontCatalogueReport();
    const std::size_t metricFontsOfTooLong = catalogueFonts("Metric").size();
    unsetenv("PD_FONT_CATALOGUE");
    resetFontCatalogue();

    const std::string file = (folder / "fonts.txt").string();
    EXPECT_EQ(report.fault, "");
    ASSERT_EQ(report.warnings.size(), 3u);
    EXPECT_EQ(report.warnings[0].rfind(
                  "PD_FONT_CATALOGUE: line 2 of " + file + ": not face;weight;italic;path", 0),
              0u);
    EXPECT_EQ(report.warnings[1], "PD_FONT_CATALOGUE: line 3 of " + file + ": " +
                                      (folder / "cut.ttf").string() +
                                      " is no TrueType font, or one cut short");
    EXPECT_EQ(report.warnings[2].rfind("PD_FONT_CATALOGUE: line 6 of " + file + ": " +
                                           (folder / "gone.ttf").string() + " cannot be read",
                                       0),
              0u);
    EXPECT_NE(cutFace, "Cut") << "a file cut short is not realised";
    EXPECT_EQ(metricFonts, 1u);
    EXPECT_EQ(tooLong.fault, "PD_FONT_CATALOGUE: line 2 of " + (folder / "long.txt").string() +
                                 ": longer than 8192 bytes");
    EXPECT_EQ(metricFontsOfTooLong, 0u) << "a file past a limit gives no entries";
    fs::remove_all(folder);
}

TEST_F(EngineFonts, TextRunsAdvanceByGlyphsOrByTheWidthsGiven) {
    registerCatalogueFont({"Metric", 400, false, "", metricFont().bytes()});
    const std::vector<BYTE> info = realise(logicalFont("Metric", -32));
    const EnginePhysicalFont& font = *engineFontOf(info.data());
    // "A" advances 12 pixels and draws the 8 x 8 square 2 pixels after the pen; a code
    // without a glyph advances by the missing glyph's 8.
    struct Drawn {
        std::int32_t pen;
        MonoGlyph glyph;
    };
    std::vector<Drawn> drawn;
    const GlyphDrawer collect = [&](std::int32_t pen, std::int32_t, const MonoGlyph& glyph) {
        drawn.push_back({pen, glyph});
    };
    EXPECT_EQ(layOutEngineText(font, "AAz", 3, nullptr, &collect), 12 + 12 + 8);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1].pen, 12);
    const MonoGlyph& square = drawn[0].glyph;
    EXPECT_EQ(square.left, 2);
    EXPECT_EQ(square.top, 8);
    EXPECT_EQ(square.width, 8);
    EXPECT_EQ(square.rows, 8);
    for (std::int32_t row = 0; row < square.rows; ++row) {
        EXPECT_EQ(square.bits[static_cast<std::size_t>(row * square.pitch)], 0xFF) << row;
    }
    // Turned a quarter, the pen goes up by the upright advances and the square is turned:
    // its left edge 2 pixels above the pen, its top 8 pixels left of the baseline.
    struct Turned {
        std::int32_t x, y;
        MonoGlyph glyph;
    };
    std::vector<Turned> turned;
    const GlyphDrawer collectTurned = [&](std::int32_t x, std::int32_t y, const MonoGlyph& glyph) {
        turned.push_back({x, y, glyph});
    };
    EXPECT_EQ(layOutEngineText(font, "AA", 2, nullptr, &collectTurned, 90.0), 24);
    ASSERT_EQ(turned.size(), 2u);
    EXPECT_EQ((std::vector<int>{turned[0].x, turned[0].y, turned[1].x, turned[1].y}),
              (std::vector<int>{0, 0, 0, -12}));
    EXPECT_EQ((std::vector<int>{turned[1].glyph.left, turned[1].glyph.top, turned[1].glyph.width,
                                turned[1].glyph.rows}),
              (std::vector<int>{-8, 10, 8, 8}));
    const INT16 widths[] = {5, 7};
    EXPECT_EQ(layOutEngineText(font, "AA", 2, widths, nullptr), 12);
    EXPECT_EQ(layOutEngineText(font, nullptr, 2, nullptr, nullptr), 0);
    // At the largest em "B" (560 x 1000 units) would take 17 MB: it advances undrawn.
    const std::vector<BYTE> largest = realise(logicalFont("Metric", -32767));
    drawn.clear();
    EXPECT_EQ(layOutEngineText(*engineFontOf(largest.data()), "B", 1, nullptr, &collect),
              (600 * 32767 + 1024) / 2048);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].glyph.rows, 0);
}

} // namespace

namespace {

TEST_F(EngineFonts, GlyphBitmapsInRowsOf32BitsTurnedByTheContext) {
    registerCatalogueFont({"Metric", 400, false, "", metricFont().bytes()});
    std::vector<BYTE> info = realise(logicalFont("Metric", -32));
    ASSERT_FALSE(info.empty());
    // "A" is an 8 x 8 square two pixels right of the origin, its top 8 pixels up.
    GLYPHMETRICS metrics;
    EXPECT_EQ(engineGetGlyphBmp(0, info.data(), 'A', kGlyphMetrics, nullptr, 0, &metrics), 32u);
    EXPECT_EQ((std::vector<int>{metrics.gmBlackBoxX, metrics.gmBlackBoxY, metrics.gmptGlyphOriginX,
                                metrics.gmptGlyphOriginY, metrics.gmCellIncX}),
              (std::vector<int>{8, 8, 2, 8, 12}));
    std::vector<BYTE> bits(32, 0xEE);
    EXPECT_EQ(engineGetGlyphBmp(0, info.data(), 'A', kGlyphBitmap, bits.data(), 31, &metrics), 0u);
    EXPECT_EQ(bits, std::vector<BYTE>(32, 0xEE));
    EXPECT_EQ(engineGetGlyphBmp(0, info.data(), 'A', kGlyphBitmap, bits.data(), 32, &metrics), 32u);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(std::vector<BYTE>(bits.begin() + 4 * row, bits.begin() + 4 * row + 4),
                  hexBytes("FF000000"));
    }
    // A quarter turn counter-clockwise: the square lies above the origin, left of it.
    EXPECT_EQ(engineSetFontContext(info.data(), 900), 1);
    EXPECT_EQ(engineGetGlyphBmp(0, info.data(), 'A', kGlyphMetrics, nullptr, 0, &metrics), 32u);
    EXPECT_EQ((std::vector<int>{metrics.gmBlackBoxX, metrics.gmBlackBoxY, metrics.gmptGlyphOriginX,
                                metrics.gmptGlyphOriginY}),
              (std::vector<int>{8, 8, -8, 10}));
    // Unknown fonts and formats.
    const std::vector<BYTE> other(info.size(), 0);
    EXPECT_EQ(engineSetFontContext(other.data(), 0), 0);
    EXPECT_EQ(engineGetGlyphBmp(0, other.data(), 'A', kGlyphMetrics, nullptr, 0, &metrics), 0u);
    EXPECT_EQ(engineGetGlyphBmp(0, info.data(), 'A', 2, nullptr, 0, &metrics), 0u);
}

} // namespace

namespace {

// The rows of a glyph bitmap in rows of 32 bits, as hexadecimal words of their first 16 bits.
std::vector<std::string> glyphRows(const std::vector<BYTE>& info, UINT16 code,
                                   GLYPHMETRICS& metrics) {
    const DWORD size = engineGetGlyphBmp(0, info.data(), code, kGlyphMetrics, nullptr, 0, &metrics);
    std::vector<BYTE> bits(size);
    std::vector<std::string> rows;
    if (size == 0 || engineGetGlyphBmp(0, info.data(), code, kGlyphBitmap, bits.data(), size,
                                       &metrics) != size) {
        return rows;
    }
    const std::size_t rowBytes = (metrics.gmBlackBoxX + 31u) / 32 * 4;
    for (std::size_t at = 0; at < bits.size(); at += rowBytes) {
        rows.push_back(hexString({bits.begin() + at, bits.begin() + at + 2}));
    }
    return rows;
}

TEST_F(EngineFonts, ASimulatedItalicIsDrawnSlantedRight) {
    registerCatalogueFont({"Metric", 400, false, "", metricFont().bytes()});
    registerCatalogueFont({"Sloped", 400, true, "", metricFont().bytes()});
    const auto realiseEx = [](const std::string& face, BYTE italic, DWORD& flags) {
        std::vector<BYTE> info(kEngineFontInfoSize, 0);
        flags = engineRealizeFontEx(0, logicalFont(face, -32, 400, italic).data(), nullptr,
                                    info.data(), 0);
        return info;
    };
    DWORD flags = 0;
    GLYPHMETRICS metrics;
    const std::vector<std::string> upright(8, "FF 00");
    // An upright face asked upright, an italic face asked italic, and the plain realisation
    // (whose FONTINFO shows the file's upright) draw the 8 x 8 square as it is.
    for (const auto& [face, italic] : {std::pair{"Metric", 0}, std::pair{"Sloped", 1}}) {
        const std::vector<BYTE> info = realiseEx(face, static_cast<BYTE>(italic), flags);
        EXPECT_EQ(flags, kRealizedFont) << face;
        EXPECT_EQ(glyphRows(info, 'A', metrics), upright) << face;
    }
    EXPECT_EQ(glyphRows(realise(logicalFont("Metric", -32, 400, 1)), 'A', metrics), upright);
    // The italic the file lacks leans right: its top rows two pixels further than its bottom
    // ones, the box widened, the origin and advance kept.
    const std::vector<BYTE> info = realiseEx("Metric", 1, flags);
    EXPECT_EQ(flags, kRealizedFont | kSimulatedItalic);
    EXPECT_EQ(FontInfo(info.data(), info.size()).italic(), 1);
    const std::vector<std::string> slanted = glyphRows(info, 'A', metrics);
    EXPECT_EQ(slanted, (std::vector<std::string>{"3F C0", "3F C0", "3F C0", "7F 80", "7F 80",
                                                 "7F 80", "FF 00", "FF 00"}));
    EXPECT_EQ((std::vector<int>{metrics.gmBlackBoxX, metrics.gmBlackBoxY, metrics.gmptGlyphOriginX,
                                metrics.gmptGlyphOriginY, metrics.gmCellIncX}),
              (std::vector<int>{11, 8, 2, 8, 12}));
    // The text the graphics interface draws in the font leans alike.
    std::vector<MonoGlyph> drawn;
    const GlyphDrawer collect = [&](std::int32_t, std::int32_t, const MonoGlyph& glyph) {
        drawn.push_back(glyph);
    };
    layOutEngineText(*engineFontOf(info.data()), "A", 1, nullptr, &collect);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].left, 2);
    EXPECT_EQ(drawn[0].width, 11);
    EXPECT_EQ(drawn[0].bits[0], 0x3F);
    // Turned a quarter, it is slanted first: the edge that was its top lies left, and higher.
    EXPECT_EQ(engineSetFontContext(info.data(), 900), 1);
    EXPECT_EQ(glyphRows(info, 'A', metrics),
              (std::vector<std::string>{"00 00", "E0 00", "FC 00", "FF 00", "FF 00", "FF 00",
                                        "FF 00", "FF 00", "FF 00", "1F 00", "03 00"}));
}

} // namespace
