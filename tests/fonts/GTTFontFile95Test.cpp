// The Windows 9x font file body on the font-engine stand-in: table reads, the underline and
// strike-out values, outline blocks, and DejaVu Sans read through the pool compared with
// FreeType's own reading of the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/FontPrivateBlock.h"
#include "fonts/GFontSignature.h"
#include "fonts/GTTFontFile.h"
#include "fonts/GTTFontFile95.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/TrueTypeTables.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FontEngine.h"
#include "tests/fonts/TextStoreFixture.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/RealisedFontImage.h"
#include "tests/support/TrueTypeBuilder.h"

#ifdef PD_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace {

using namespace truetype;
using truetype_test::Bytes;
using truetype_test::rectangleGlyph;
using truetype_test::set16;
using truetype_test::TrueTypeBuilder;

// The fixture font: glyph 1 the square (100, 0)-(1100, 1000) with advance 1200, 2048 units
// per em, "A" mapped to it; the underline at -300 (thickness 100) below a box from -200.
TrueTypeBuilder fixture() {
    // Starts from the builder's sample font and replaces the tables whose numbers the tests check,
    // so that the expected values can be worked out from these lines. Glyphs 0 and 3 have no
    // contours, which gives the tests an empty glyph to ask for.
    TrueTypeBuilder font = TrueTypeBuilder::sample();
    font.head(0, 0, -200, 1100, 1000, 2048)
        .metrics("hmtx", {{500, 0}, {1200, 100}, {600, 20}, {1200, 10}})
        .glyphs({{}, rectangleGlyph(100, 0, 1100, 1000), rectangleGlyph(20, -200, 580, 800), {}},
                false);
    // The table is copied out, patched and put back. The underline position is the word at byte 8
    // and the thickness the word at byte 10.
    Bytes post = font.table("post");
    set16(post, 8, static_cast<std::uint16_t>(-300));
    set16(post, 10, 100);
    return font.raw("post", post);
}

// Holds one realised font named Fixture and one file body. The image is built before a test calls
// use(), so the font data has to be found by face name at the time of a read, and a test must
// register a font under that name first.
class FontFile95 : public TextStoreTest {
protected:
    // Registers the bytes under the face name that image was realised with. Tests that change the
    // font midway call platform::resetFontCatalogue() first, so that the name stands for the new
    // bytes.
    void use(const TrueTypeBuilder& font) {
        platform::registerCatalogueFont({"Fixture", 400, false, "", font.bytes()});
    }
    FontServicesDouble services;
    RealisedFontImage image{"Fixture"};
    platform::FontInfo info = image.info();
    GTTFontFile95 body{5};
};

TEST_F(FontFile95, TablesThroughTheEngine) {
    use(fixture());
    const std::uint32_t length = body.tableLength(&info, tagOf(kHead));
    EXPECT_EQ(length, 54u);
    std::uint8_t bytes[4] = {9, 9, 9, 9};
    // Bytes 18 and 19 of the table hold the units per em, high byte first: 0x08 0x00 is 8 << 8 | 0
    // = 2048.
    EXPECT_EQ(body.readTable(&info, tagOf(kHead), 18, bytes, 2), 2u);
    EXPECT_EQ(bytes[0] << 8 | bytes[1], 2048);
    // A missing table answers 0 and leaves the destination as it was.
    std::uint8_t untouched[4] = {9, 9, 9, 9};
    EXPECT_EQ(body.readTable(&info, tagValue("XXXX"), 0, untouched, 4), 0u);
    EXPECT_EQ(body.tableLength(&info, tagValue("XXXX")), 0u);
    EXPECT_EQ(std::vector<std::uint8_t>(untouched, untouched + 4), std::vector<std::uint8_t>(4, 9));
    std::unique_ptr<GDataBlock> block;
    EXPECT_EQ(body.loadWholeTable(&info, tagOf(kHead), block, length), length);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->owned());
    // One byte more than the table holds fails as a whole: the result is 0 and the block of the
    // previous call is dropped. Without a realised font the result is 0 as well, but the caller
    // gets an empty block, so go by the returned length and not by the pointer.
    EXPECT_EQ(body.loadWholeTable(&info, tagOf(kHead), block, length + 1), 0u);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(body.loadWholeTable(nullptr, tagOf(kHead), block, length), 0u);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->length(), 0u);
    // Each read gives the screen context back.
    EXPECT_FALSE(GTTFontFile95::contextFlag());
    EXPECT_EQ(platform::liveFontCount(), 0u);
}

TEST_F(FontFile95, UnderlineFromPostAndHead) {
    use(fixture());
    std::int16_t position = 0;
    std::int16_t thickness = 0;
    // The table asks for -300, below the box bottom of -200, and the body keeps -160 instead. At
    // size 12 the thickness is 100 * 12 / 2048 = 0.59 and comes out as 1.
    ASSERT_EQ(body.underlineMetrics(&info, 12, position, thickness), 1);
    EXPECT_EQ(body.metrics().underlinePosition, -160);
    EXPECT_EQ(thickness, 1);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(body.changeCount(), 1u);
    // Read once: the values stay with the body.
    ASSERT_EQ(body.underlineMetrics(nullptr, 2048, position, thickness), 1);
    // The null font was accepted because the values are already known. Size 2048 equals the units
    // per em, so the scale is 1: the thickness returns as 100 and the position as -159, one above
    // the stored -160.
    EXPECT_EQ(position, -159);
    EXPECT_EQ(thickness, 100);

    TrueTypeBuilder above = fixture();
    // With the box bottom at -400, a position of -200 lies inside the box and is kept as it
    // stands.
    above.head(0, 0, -400, 1100, 1000, 2048);
    Bytes post = above.table("post");
    set16(post, 8, static_cast<std::uint16_t>(-200));
    platform::resetFontCatalogue();
    use(above.raw("post", post));
    // A new body is needed: the first one still holds the other font's underline values and would
    // answer with them.
    GTTFontFile95 other;
    ASSERT_EQ(other.underlineMetrics(&info, 12, position, thickness), 1);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(other.metrics().underlinePosition, -200);
}

TEST_F(FontFile95, StrikeoutDefaultsAndMissingValues) {
    use(fixture());
    struct Case {
        std::int16_t fallback;
        std::int16_t width;
    };
    // The position goes in as the fallback and is stored unchanged, and the width follows from it:
    // 1000 gives 25, 100 gives 5 and 20 gives 2. The size equals the units per em, so the scaled
    // width is the same as the stored one.
    for (Case c : {Case{1000, 25}, Case{20, 2}, Case{100, 5}}) {
        // A body per case, so that no case can be answered from metrics kept by the one before.
        GTTFontFile95 file;
        std::int16_t position = c.fallback;
        std::int16_t width = 0;
        ASSERT_EQ(file.strikeoutMetrics(&info, 2048, position, width), 1);
        EXPECT_EQ(file.metrics().strikeoutWidth, c.width) << c.fallback;
        EXPECT_EQ(file.metrics().strikeoutPosition, c.fallback);
        EXPECT_EQ(width, c.width);
    }
    // unitsPerEm 0 gives no metrics rather than a division by zero; a short table none.
    TrueTypeBuilder zero = fixture();
    zero.head(0, 0, -200, 1100, 1000, 0);
    platform::resetFontCatalogue();
    use(zero);
    std::int16_t position = 10;
    std::int16_t width = 0;
    GTTFontFile95 noUnits;
    EXPECT_EQ(noUnits.strikeoutMetrics(&info, 12, position, width), 0);
    EXPECT_EQ(noUnits.underlineMetrics(&info, 12, position, width), 0);
    TrueTypeBuilder shortPost = fixture();
    // Ten bytes hold the position at 8 but end before the thickness at 10. Half a pair is not
    // recorded, so underlineKnown stays 0.
    shortPost.raw("post", Bytes(10, 0));
    platform::resetFontCatalogue();
    use(shortPost);
    GTTFontFile95 cut;
    EXPECT_EQ(cut.underlineMetrics(&info, 12, position, width), 0);
    EXPECT_EQ(cut.metrics().underlineKnown, 0);
    // This body has learned nothing yet, so no stored value can stand in for the missing font.
    EXPECT_EQ(cut.strikeoutMetrics(nullptr, 12, position, width), 0);
}

TEST_F(FontFile95, OutlineBlockOfTheSquare) {
    use(fixture());
    GFontSignature signature;
    // The height reappears as the first word of the block's header, 0x32 = 50.
    signature.height = 50;
    std::unique_ptr<GDataBlock> block;
    // Asks for glyph 1 by its index and lets the body cache the result, which the second request
    // below depends on.
    const std::uint32_t length = body.glyphOutline(&info, true, 1, 0x41, block, 16, &signature);
    ASSERT_NE(block, nullptr);
    // One polygon: its header (16 bytes) and one line record of three points (the fourth side
    // closes it).
    ASSERT_EQ(length, 10u + 16 + 4 + 3 * 8);
    EXPECT_EQ(block->length(), length);
    // The block is little-endian, unlike the font tables: 0x64 0x00 is the left edge 100, 0xB0
    // 0x04 the advance 1200 and 0xE8 0x03 the top 1000. A coordinate takes four bytes, the
    // fraction word before the whole part, so 0, 0, 0x4C, 0x04 is 1100. The polygon's size of 44
    // is 16 + 4 + 24 and leaves out the 10 header bytes.
    const Bytes expected = {
        0x32, 0x00, 0x64, 0x00, 0xB0, 0x04, 0x00, 0x00, 0xE8, 0x03, // header
        44,   0,    0,    0,    24,   0,    0,    0,                // cb, dwType
        0,    0,    0x64, 0,    0,    0,    0,    0,                // start (100, 0)
        1,    0,    3,    0,                                        // line, 3 points
        0,    0,    0x64, 0,    0,    0,    0xE8, 0x03,             // (100, 1000)
        0,    0,    0x4C, 0x04, 0,    0,    0xE8, 0x03,             // (1100, 1000)
        0,    0,    0x4C, 0x04, 0,    0,    0,    0,                // (1100, 0)
    };
    EXPECT_EQ(Bytes(block->data(), block->data() + length), expected);
    EXPECT_EQ(body.glyphOutlineSize(&info, 0x41), 44u + 74);
    // The second request comes from the glyph cache: the engine now has only DejaVu Sans.
    platform::resetFontCatalogue();
    std::unique_ptr<GDataBlock> again;
    EXPECT_EQ(body.glyphOutline(&info, true, 1, 0x41, again, 16, &signature), length);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Bytes(again->data(), again->data() + length), expected);
    // A realised font is required even where the cache could answer.
    EXPECT_EQ(body.glyphOutline(nullptr, true, 1, 0x41, again, 16, &signature), 0u);
}

// Fonts realised through the application's context are read long after the application
// selected them: whatever the context holds then, each body reads its own face.
TEST_F(FontFile95, FacesRealisedThroughOneContextReadTheirOwnData) {
    use(fixture());
    TrueTypeBuilder second = fixture();
    second.metrics("hmtx", {{500, 0}, {800, 50}, {600, 20}, {1200, 10}})
        .glyphs({{}, rectangleGlyph(50, 0, 700, 900), rectangleGlyph(20, -200, 580, 800), {}},
                false);
    platform::registerCatalogueFont({"Second", 400, false, "", second.bytes()});
    // One context takes both fonts in turn, Second last. A body that read whatever the context has
    // selected would return Second's numbers for the Fixture image.
    const platform::HDC context = platform::createApplicationDC();
    // A height of -2048 makes the em as many pixels as the font has units, so outline values can
    // be compared with the builder's numbers directly.
    const RealisedFontImage first("Fixture", 400, 0, -2048, context);
    const RealisedFontImage other("Second", 400, 0, -2048, context);
    struct Case {
        const RealisedFontImage* font;
        int originX;
        int advance;
    };
    for (const Case c : {Case{&first, 100, 1200}, Case{&other, 50, 800}}) {
        const platform::FontInfo font = c.font->info();
        GTTFontFile95 file;
        // The second long metric: advance, left side bearing.
        std::uint8_t advance[2] = {};
        // A long metric takes 4 bytes, so glyph 1 starts at byte 4. Its advance is 0x04 0xB0 =
        // 1200 in Fixture and 0x03 0x20 = 800 in Second.
        ASSERT_EQ(file.readTable(&font, tagValue("hmtx"), 4, advance, 2), 2u);
        EXPECT_EQ(advance[0] << 8 | advance[1], c.advance);
        std::unique_ptr<GDataBlock> block;
        ASSERT_GT(file.glyphOutline(&font, false, 0x41, 0x41, block, 4, nullptr), 10u);
        // The header words of the block have the low byte first, so the shift is on the second
        // byte, the reverse of the table read above.
        EXPECT_EQ(block->data()[2] | block->data()[3] << 8, c.originX) << c.advance;
        EXPECT_EQ(block->data()[4] | block->data()[5] << 8, c.advance);
    }
    // No font made for the reads is left, nor the screen's context taken.
    EXPECT_EQ(platform::liveFontCount(), 0u);
    EXPECT_FALSE(GTTFontFile95::contextFlag());
}

TEST_F(FontFile95, OutlinesByCodeForSingleByteText) {
    use(fixture());
    std::unique_ptr<GDataBlock> block;
    // Western text keys the code: "A" is glyph 1.
    EXPECT_EQ(body.glyphOutline(&info, false, 0x41, 0x41, block, 4, nullptr), 54u);
    // "D" has no glyph: glyph 0, without contours.
    EXPECT_EQ(body.glyphOutline(&info, false, 0x44, 0x44, block, 4, nullptr), 0u);
    // Glyph 0 asked for by index is just as empty. A glyph without contours gives a null block,
    // not one that holds a header alone.
    EXPECT_EQ(body.glyphOutline(&info, false, 0, 0, block, 16, nullptr), 0u);
    EXPECT_EQ(block, nullptr);
}

TEST_F(FontFile95, APhysicalFontTheEngineDeletedReadsNothing) {
    use(fixture());
    // As the driver realises: the engine's part, then the private block with the logical font.
    std::vector<std::uint8_t> logical(platform::kLogFontSize, 0);
    // The logical font is little-endian: -10 is 0xFFF6, stored as F6 FF, and the weight 400 is
    // 0x0190, stored as 90 01.
    logical[0] = 0xF6, logical[1] = 0xFF; // -10
    logical[8] = 400 & 0xFF, logical[9] = 400 >> 8;
    // Seven characters are copied without a terminator; the zero fill of the vector ends the name.
    std::string("Fixture").copy(reinterpret_cast<char*>(&logical[platform::kFaceNameOffset]), 7);
    std::vector<std::uint8_t> physical(platform::kEngineFontInfoSize + FontPrivateBlock::kSize, 0);
    ASSERT_EQ(platform::engineRealizeFont(logical.data(), nullptr, physical.data()),
              platform::kEngineFontInfoSize);
    // The offset leads just past the engine's part, and the logical font is copied to that same
    // place next. The two have to agree for the private block to be found.
    physical[platform::FontInfo::kBitsOffset] = platform::kEngineFontInfoSize;
    std::copy(logical.begin(), logical.end(), physical.begin() + platform::kEngineFontInfoSize);
    const platform::FontInfo kept(physical.data(), physical.size());
    // The read has to work before the deletion, or the zeros afterwards would prove nothing about
    // it.
    EXPECT_EQ(body.tableLength(&kept, tagOf(kHead)), 54u);
    ASSERT_EQ(platform::engineDeleteFont(physical.data()), 1);
    std::uint8_t bytes[2] = {9, 9};
    EXPECT_EQ(body.tableLength(&kept, tagOf(kHead)), 0u);
    EXPECT_EQ(body.readTable(&kept, tagOf(kHead), 18, bytes, 2), 0u);
    EXPECT_EQ(bytes[0], 9);
}

// Binary mode keeps the bytes unaltered on platforms that translate line ends. A file that cannot
// be opened gives an empty vector, so the caller checks that it exists first.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(FontFile95, DejaVuSansThroughThePoolAgreesWithFreeType) {
    const std::filesystem::path path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
#ifndef PD_HAVE_FREETYPE
    GTEST_SKIP() << "FreeType is absent: no independent read";
#else
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "DejaVu Sans is absent (package fonts-dejavu-core)";
    }
    // FreeType reads a memory face from the caller's buffer without copying it, so this vector
    // must live until FT_Done_Face.
    const std::vector<std::uint8_t> file = readFile(path);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Memory_Face(library, file.data(), static_cast<FT_Long>(file.size()), 0, &face),
              0);
    // The pool has to exist before instance() is used to open a handle.
    ASSERT_TRUE(GTTFontFilePool::createGlobalPool());
    RealisedFontImage sans("DejaVu Sans", 400, 0, -2048);
    const platform::FontInfo font = sans.info();
    std::unique_ptr<GTTFontFile> handle = GTTFontFilePool::instance()->open(font);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->hasRequiredTables(&font), 1);
    std::uint16_t glyphs = 0;
    ASSERT_EQ(handle->numGlyphs(&font, glyphs), 1);
    EXPECT_EQ(glyphs, face->num_glyphs);
    int mismatches = 0;
    // Mismatches are counted, so that a broken mapping gives one failure instead of thousands.
    // Characters the font lacks are compared too: FreeType answers 0 for them and the handle must
    // do the same.
    for (std::uint16_t code = 0x20; code < 0x3000; ++code) {
        mismatches += handle->glyphIndex(&font, false, code, 16) != FT_Get_Char_Index(face, code);
    }
    EXPECT_EQ(mismatches, 0);
    // Starts at 0x21 because the space has no contours and would give nothing beyond the 10 header
    // bytes.
    for (std::uint16_t code = 0x21; code <= 0x7E; ++code) {
        const std::uint16_t glyph = handle->glyphIndex(&font, false, code, 16);
        std::unique_ptr<GDataBlock> outline;
        EXPECT_GT(handle->glyphOutline(&font, false, glyph, code, outline, 16, nullptr), 10u)
            << code;
        // A single-byte code fetches the same outline.
        std::unique_ptr<GDataBlock> byCode;
        // With encoding 4 the code itself goes in the place of the glyph index, and the bytes must
        // equal those fetched by index.
        handle->glyphOutline(&font, false, code, code, byCode, 4, nullptr);
        ASSERT_NE(byCode, nullptr);
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(Bytes(outline->data(), outline->data() + outline->length()),
                  Bytes(byCode->data(), byCode->data() + byCode->length()));
    }
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
#endif
}

} // namespace

namespace {

struct CharsetCase {
    std::uint8_t charset;
    std::string_view face;
    int encoding;
};

TEST(GTTFontFile95EncodingForCharset, EveryCharacterSetOfTheTableAndTheGb2312Faces) {
    // The face name decides within character set 134: some names give 18, the rest 19, and a name
    // one character short, such as "Song GB231", falls to 19. Set 135 gives 0 even with a GB2312
    // face. The literals are split after an escape because a hex escape would otherwise swallow
    // the digits that follow it.
    const CharsetCase cases[] = {
        {0, "Arial", 4},
        {1, "", 4},
        {2, "Symbol", 3},
        {128, "", 17},
        {129, "", 21},
        {130, "", 22},
        {134, "SimSun", 19},
        {134, "Song GB2312", 18},
        {134, "Song GB231", 19},
        {134,
         "\xA3\xC7\xA3\xC2"
         "2312",
         18},
        {134, "x\xA3\xC7\xA3\xC2\xA3\xB2\xA3\xB3\xA3\xB1\xA3\xB2", 18},
        {134, "\xA3\xC7\xA3\xC2\xA3\xB2\xA3\xB3\xA3\xB1", 19},
        {134,
         "\xA3\xC7\xA3\xC2"
         "2311",
         19},
        {136, "", 23},
        {161, "", 7},
        {162, "", 6},
        {177, "", 8},
        {178, "", 9},
        {179, "", 10},
        {180, "", 11},
        {186, "", 12},
        {204, "", 14},
        {222, "", 15},
        {238, "", 5},
        {3, "", 0},
        {135, "GB2312", 0},
        {255, "", 0},
    };
    for (const CharsetCase& c : cases) {
        // The character set is widened to int for the message, since a stream would print a
        // std::uint8_t as a character.
        EXPECT_EQ(GTTFontFile95::encodingForCharset(c.charset, c.face), c.encoding)
            << "character set " << int{c.charset} << ", face \"" << c.face << '"';
    }
}

} // namespace
