// A whole real font (DejaVu Sans from fonts-dejavu-core) read through the font file body,
// compared with FreeType's independent reading of the same file. Skipped with a message
// where the font or FreeType is missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "fonts/TrueTypeTables.h"
#include "tests/fonts/TextStoreFixture.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

#ifdef PD_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#endif

namespace {

// The tests read the same font bytes twice, once through TrueTypeFileDouble and once through a
// FreeType face, and require the same tables, glyph count, advances, box and glyph data. SetUp
// loads the bytes, opens the face over them and hands them to the double; TearDown closes what was
// opened. Both tests on the real font walk all its glyphs, so a failure names the glyph. The last
// test needs no font file: it builds small fonts in memory and has FreeType read them.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A file that cannot be opened gives an empty vector, because the iterators meet the end at once.
// SetUp takes that as an absent font.
std::vector<std::uint8_t> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DejaVuFontFile : public TextStoreTest {
protected:
    void SetUp() override {
#ifndef PD_HAVE_FREETYPE
        GTEST_SKIP() << "FreeType is not available to read the font independently";
#else
        bytes = readFile(kDejaVuSans);
        if (bytes.empty()) {
            GTEST_SKIP() << kDejaVuSans << " is absent (package fonts-dejavu-core)";
        }
        // A skip or a failed assertion here keeps the test body from running, but TearDown still
        // runs. That is why library and face start as null and are tested there.
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        // FreeType reads the face from this memory without copying it, so bytes must stay
        // unchanged and alive until FT_Done_Face.
        ASSERT_EQ(
            FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face),
            0);
        TrueTypeFileDouble::useFont(bytes);
#endif
    }
    void TearDown() override {
#ifdef PD_HAVE_FREETYPE
        // The face goes first: FT_Done_FreeType also frees the faces of its library, and face
        // would then dangle.
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
#endif
    }

    std::vector<std::uint8_t> bytes;
    // Declared ahead of info, which is initialised from it; members are built in the order of
    // declaration.
    FontInfoImage image{"DejaVu Sans"};
    platform::FontInfo info = image.info();
    TrueTypeFileDouble file;
#ifdef PD_HAVE_FREETYPE
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    std::vector<std::uint8_t> sfntTable(std::uint32_t tag) {
        // The tag passed in has its first letter in the low byte, while FreeType wants it in the
        // high byte. For "glyf", 0x66796C67 becomes 0x676C7966.
        const FT_ULong sfntTag =
            FT_MAKE_TAG(tag & 0xFF, tag >> 8 & 0xFF, tag >> 16 & 0xFF, tag >> 24);
        FT_ULong length = 0;
        // With a length of 0 and no buffer, FreeType only reports the table's size. An error, as
        // for a table the font lacks, becomes an empty vector, which the tests compare with length
        // 0.
        if (FT_Load_Sfnt_Table(face, sfntTag, 0, nullptr, &length) != 0) {
            return {};
        }
        std::vector<std::uint8_t> table(length);
        FT_Load_Sfnt_Table(face, sfntTag, 0, table.data(), &length);
        return table;
    }
#endif
};

TEST_F(DejaVuFontFile, TablesGlyphCountAndAdvancesAgreeWithFreeType) {
#ifdef PD_HAVE_FREETYPE
    const platform::FontInfo* font = &info;
    EXPECT_EQ(file.hasRequiredTables(font), 1);
    EXPECT_EQ(file.preloadTables(font, 4), 1);
    for (std::uint8_t index : truetype::kPreloadTables) {
        const std::vector<std::uint8_t> expected = sfntTable(truetype::tagOf(index));
        std::unique_ptr<GDataBlock> block;
        const std::uint32_t length = file.loadTable(font, index, true, block);
        // The lengths must agree before any bytes are compared. At length 0 the block is not
        // touched.
        ASSERT_EQ(length, expected.size()) << int{index};
        if (length != 0) {
            EXPECT_EQ(std::vector<std::uint8_t>(block->data(), block->data() + length), expected)
                << int{index};
        }
    }
    std::uint16_t glyphs = 0;
    ASSERT_EQ(file.numGlyphs(font, glyphs), 1);
    EXPECT_EQ(glyphs, face->num_glyphs);
    // FT_LOAD_NO_SCALE gives advances in font units, the unit of the stored metrics; the face has
    // no size set to scale by.
    std::vector<FT_Fixed> advances(glyphs);
    ASSERT_EQ(FT_Get_Advances(face, 0, glyphs, FT_LOAD_NO_SCALE, advances.data()), 0);
    for (std::uint16_t glyph = 0; glyph < glyphs; ++glyph) {
        std::uint16_t advance = 0;
        std::int16_t bearing = 0;
        ASSERT_EQ(file.horizontalMetrics(font, glyph, advance, bearing), 1) << glyph;
        EXPECT_EQ(advance, advances[glyph]) << glyph;
    }
    std::int16_t box[4];
    ASSERT_EQ(file.fontBox(font, box), 8);
    EXPECT_EQ(box[0], face->bbox.xMin);
    EXPECT_EQ(box[1], face->bbox.yMin);
    EXPECT_EQ(box[2], face->bbox.xMax);
    EXPECT_EQ(box[3], face->bbox.yMax);
#endif
}

TEST_F(DejaVuFontFile, EveryGlyphAndItsComponentsAreCachedFromGlyf) {
#ifdef PD_HAVE_FREETYPE
    const platform::FontInfo* font = &info;
    const std::vector<std::uint8_t> glyf = sfntTable(truetype::tagValue("glyf"));
    std::uint16_t glyphs = 0;
    ASSERT_EQ(file.numGlyphs(font, glyphs), 1);
    for (std::uint16_t glyph = 0; glyph < glyphs; ++glyph) {
        ASSERT_EQ(file.cacheGlyphWithComponents(font, glyph, 0, 0, 0, nullptr), 1) << glyph;
        std::unique_ptr<GDataBlock> block;
        const std::uint32_t length = file.glyphData(font, true, glyph, block);
        ASSERT_NE(block, nullptr) << glyph;
        const std::uint32_t offset = file.glyphDataOffset(font, glyph);
        // The sum is made in 64 bits, so a large offset cannot wrap round and pass as lying inside
        // the table.
        ASSERT_LE(std::uint64_t{offset} + length, glyf.size()) << glyph;
        if (length != 0) {
            EXPECT_EQ(0, std::memcmp(block->data(), glyf.data() + offset, length)) << glyph;
        }
        // FreeType agrees on the glyph's shape: its point count from the same bytes.
        if (length >= 2 && static_cast<std::int16_t>(truetype::bigEndian16(block->data())) > 0) {
            ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
            EXPECT_EQ(face->glyph->outline.n_contours,
                      static_cast<std::int16_t>(truetype::bigEndian16(block->data())))
                << glyph;
        }
    }
#endif
}

// The builder's small fonts are sound TrueType for an independent reader too.
TEST(TrueTypeBuilderFonts, FreeTypeReadsTheirMapsGlyphsAndAdvances) {
#ifndef PD_HAVE_FREETYPE
    GTEST_SKIP() << "FreeType is not available to read the fonts independently";
#else
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (int format : {0, 2, 4, 6}) {
        for (bool longFormat : {false, true}) {
            const std::vector<std::uint8_t> bytes =
                truetype_test::TrueTypeBuilder::sample(longFormat)
                    .cmap(format, {{0x41, 1}, {0x42, 2}, {0x43, 3}})
                    .bytes();
            FT_Face face = nullptr;
            ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()),
                                         0, &face),
                      0)
                << format;
            EXPECT_EQ(face->num_glyphs, 4) << format;
            EXPECT_EQ(FT_Get_Char_Index(face, 0x42), 2u) << format;
            // 0x44 is not in the map, and FreeType answers glyph 0 for a character without a
            // glyph.
            EXPECT_EQ(FT_Get_Char_Index(face, 0x44), 0u) << format;
            ASSERT_EQ(FT_Load_Glyph(face, 3, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0) << format;
            EXPECT_EQ(face->glyph->outline.n_contours, 2) << "the composite's two rectangles";
            EXPECT_EQ(face->glyph->metrics.horiAdvance, 1200) << format;
            // The face reads from this round's bytes, so it is closed before they go out of scope.
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(library);
#endif
}

} // namespace
