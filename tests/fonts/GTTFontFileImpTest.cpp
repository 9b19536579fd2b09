// The TrueType font file body: table reads through the table cache, glyph data through "loca"
// and the glyph cache, composite glyphs, the preload, metric words and the stored form, on
// small hand-built fonts read through the in-memory body double.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fonts/GTTFontFileImp.h"
#include "fonts/TrueTypeTables.h"
#include "tests/fonts/TextStoreFixture.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

using namespace truetype;
using truetype_test::Bytes;
using truetype_test::compositeGlyph;
using truetype_test::rectangleGlyph;
using truetype_test::TrueTypeBuilder;

// Runs one file body at a time over a font held in memory. The font bytes and the engine call
// counts are static state of the double, so a test compares calls() before and after a step to
// tell whether a cache answered or the font was read.
class TrueTypeFontFile : public TextStoreTest {
protected:
    TrueTypeFontFile() {
        // Registers the double's class, which the store tests need when they rebuild a body from
        // its stored form.
        registry.addRows(std::vector<KitClassRow>{TrueTypeFileDouble::classRow()});
    }

    // A fresh body reading the font.
    TrueTypeFileDouble& use(const TrueTypeBuilder& font) {
        // The font has to be set before the new body reads it. The assignment below destroys the
        // previous body, so a reference from an earlier use() is dead after the next call, and
        // loops take a new one in each pass. The call counts start again as well: a later test
        // expects a single outline call after each use().
        TrueTypeFileDouble::useFont(font.bytes());
        body = std::make_unique<TrueTypeFileDouble>(7);
        return *body;
    }
    // Returns an empty vector both for a glyph that is not cached and for a cached glyph without
    // data. Use cached() where the difference matters.
    static Bytes glyphBytes(TrueTypeFileDouble& file, std::uint16_t glyph) {
        std::unique_ptr<GDataBlock> block;
        file.cachedGlyphData(glyph, block);
        return block != nullptr ? Bytes(block->data(), block->data() + block->length()) : Bytes{};
    }
    // A body may have no glyph cache at all, and that counts as not cached.
    static bool cached(TrueTypeFileDouble& file, std::uint16_t glyph) {
        return file.glyphCache() != nullptr && file.glyphCache()->find(glyph) != nullptr;
    }
    static TrueTypeFileDouble::Calls& calls() { return TrueTypeFileDouble::calls(); }

    FontInfoImage image{"Sample"};
    platform::FontInfo info = image.info();
    // Tests with a local builder called font hide this member and have to write this->font to pass
    // the realised font.
    const platform::FontInfo* font = &info;
    std::unique_ptr<TrueTypeFileDouble> body;
};

TEST_F(TrueTypeFontFile, TagsPassAsTheirCharactersInMemory) {
    // Read as a little-endian number the characters come out reversed: the bytes 63 6D 61 70 in
    // memory spell cmap and have the value 0x70616D63.
    EXPECT_EQ(tagOf(kCmap), 0x70616D63u);
    EXPECT_EQ(tagOf(kOS2), tagValue("OS/2"));
    EXPECT_EQ(tagOf(25), 0u) << "index 25 names no table";
    EXPECT_EQ(tagOf(26), 0u);
    TrueTypeFileDouble& file = use(TrueTypeBuilder::sample());
    EXPECT_NE(file.cachedTableLength(font, kCmap), 0u);
    EXPECT_EQ(calls().lastTag, 0x70616D63u) << "the engine receives the tag's characters";
    std::uint8_t byte = 0;
    // An index without a tag ends the read before the engine is reached, so the total stays at the
    // one length query made above.
    EXPECT_EQ(file.readTableBytes(font, 25, 0, true, &byte, 1), 0u);
    EXPECT_EQ(calls().total(), 1) << "no engine call for an index without a tag";
}

TEST_F(TrueTypeFontFile, ReadsEndingAtTheTableEndSucceedAndOneByteMoreFails) {
    TrueTypeFileDouble& file = use(TrueTypeBuilder::sample());
    std::uint8_t bytes[4] = {};
    // The table is 54 bytes long: 50 + 4 ends exactly at its end, while 51 + 4 = 55 does not fit
    // and gives 0 instead of the 3 bytes that are there. The partial read runs first, because once
    // the table is cached whole the engine is no longer asked.
    for (bool whole : {false, true}) {
        EXPECT_EQ(file.readTableBytes(font, kHead, 50, whole, bytes, 4), 4u) << whole;
        EXPECT_EQ(file.readTableBytes(font, kHead, 51, whole, bytes, 4), 0u) << whole;
    }
    EXPECT_EQ(file.tableCache()->lengthAt(kHead), 54u) << "loaded whole on the first whole read";
    // From here on the table is cached. A read that does not ask for the whole table is served
    // from the cache too, with the same check against the length.
    const int before = calls().total();
    EXPECT_EQ(file.readTableBytes(font, kHead, 0, true, bytes, 4), 4u);
    EXPECT_EQ(file.readTableBytes(font, kHead, 51, false, bytes, 4), 0u);
    EXPECT_EQ(calls().total(), before) << "the cached table answers";
}

TEST_F(TrueTypeFontFile, AFontWithoutVheaHasNoVerticalMetricsBeforeOrAfterAPreload) {
    TrueTypeFileDouble& file = use(TrueTypeBuilder::sample());
    std::uint16_t advance = 0;
    std::int16_t bearing = 0;
    EXPECT_EQ(file.verticalMetrics(font, 1, advance, bearing), 0);
    EXPECT_EQ(file.preloadTables(font, 4), 1);
    ASSERT_NE(file.tableCache(), nullptr);
    // The entry exists although the font lacks the table: length 0 records that it was looked for
    // and not found. Use lengthAt() and not has() to learn whether there is data.
    EXPECT_TRUE(file.tableCache()->has(kVhea));
    EXPECT_EQ(file.tableCache()->lengthAt(kVhea), 0u) << "kept as absent";
    EXPECT_EQ(file.verticalMetrics(font, 1, advance, bearing), 0);
    for (std::uint8_t index : kPreloadTables) {
        EXPECT_TRUE(file.tableCache()->has(index)) << int{index};
    }
    EXPECT_TRUE(cached(file, 0)) << "glyph 0 is preloaded";
    // The count is taken after the first preload, so an unchanged total shows that the second one
    // neither reloads tables nor asks again for absent ones.
    const int before = calls().total();
    EXPECT_EQ(file.preloadTables(font, 4), 1);
    EXPECT_EQ(calls().total(), before) << "a second preload reads nothing";
    EXPECT_TRUE(file.preloaded());
}

TEST_F(TrueTypeFontFile, EveryRequiredTableMustHaveALength) {
    EXPECT_EQ(use(TrueTypeBuilder::sample()).hasRequiredTables(font), 1);
    // Takes one table at a time out of an otherwise complete font, so a table forgotten by the
    // check would show as a 1 under its tag.
    for (const char* tag :
         {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post", "OS/2"}) {
        EXPECT_EQ(use(TrueTypeBuilder::sample().drop(tag)).hasRequiredTables(font), 0) << tag;
    }
    EXPECT_EQ(use(TrueTypeBuilder::sample()).hasRequiredTables(nullptr), 0) << "no realised font";
}

// Glyphs 0 and 2 of 20 and 40 bytes, glyph 1 empty: "loca" 0, 10, 10, 30.
TrueTypeBuilder shortLocaFont() {
    // The bytes count upwards, so a glyph read from a wrong offset differs in content and not just
    // in length.
    Bytes glyf(60);
    for (std::size_t i = 0; i < glyf.size(); ++i) {
        glyf[i] = static_cast<std::uint8_t>(i);
    }
    glyf[0] = glyf[20] = 0; // one contour each
    TrueTypeBuilder font = TrueTypeBuilder::sample();
    // The words are halved offsets: 0, 10, 10, 30 stand for bytes 0, 20, 20 and 60. Three glyphs
    // need four words, since a glyph ends where the next one starts.
    return font.shortLoca({0, 10, 10, 30}).raw("glyf", glyf).maxp(3);
}

TEST_F(TrueTypeFontFile, AShortLocaDoublesItsOffsets) {
    TrueTypeFileDouble& file = use(shortLocaFont());
    const Bytes glyf = shortLocaFont().table("glyf");
    std::unique_ptr<GDataBlock> block;
    // The flag after the font asks for caching. The cache then owns the bytes and the block merely
    // points at them, so the block must not be used once the cache is gone.
    EXPECT_EQ(file.glyphData(font, true, 0, block), 20u);
    EXPECT_FALSE(block->owned()) << "the cache took the bytes over";
    EXPECT_EQ(Bytes(block->data(), block->data() + 20), Bytes(glyf.begin(), glyf.begin() + 20));
    // Words 1 and 2 are both 10, so the length is 20 - 20 = 0. This is a valid glyph without an
    // outline, which is why caching it with its components below succeeds.
    EXPECT_EQ(file.glyphData(font, true, 1, block), 0u);
    ASSERT_NE(block, nullptr) << "an empty glyph is an empty block";
    EXPECT_EQ(block->length(), 0u);
    EXPECT_EQ(file.cacheGlyphWithComponents(font, 1, 0x20, 0, 0, nullptr), 1);
    EXPECT_EQ(file.glyphData(font, false, 2, block), 40u);
    EXPECT_TRUE(block->owned()) << "not cached when not asked";
    EXPECT_EQ(Bytes(block->data(), block->data() + 40), Bytes(glyf.begin() + 20, glyf.end()));
    // Word 2 is 10 and the short form doubles it.
    EXPECT_EQ(file.glyphDataOffset(font, 2), 20u);
    EXPECT_EQ(file.locationFormat(), 0);
    const int before = calls().total();
    EXPECT_EQ(file.glyphData(font, true, 0, block), 20u);
    EXPECT_EQ(calls().total(), before) << "from the glyph cache";
}

TEST_F(TrueTypeFontFile, ALongLocaReadsBothWords) {
    TrueTypeFileDouble& file = use(TrueTypeBuilder::sample(true));
    std::unique_ptr<GDataBlock> block;
    // The long form stores 32-bit offsets that are not halved. Dropping one of the two words or
    // doubling the value would give a wrong range, so both the length and the bytes are compared.
    EXPECT_EQ(file.glyphData(font, true, 1, block), rectangleGlyph(10, 0, 500, 700).size());
    EXPECT_EQ(file.locationFormat(), 1);
    EXPECT_EQ(glyphBytes(file, 1), rectangleGlyph(10, 0, 500, 700));
}

TEST_F(TrueTypeFontFile, CompositesCacheEveryComponentOnce) {
    TrueTypeBuilder chain = TrueTypeBuilder::sample();
    // Glyph 3 is built from 2, and 2 from 1. The call names glyph 3 alone, so the other two can
    // reach the cache only by way of the nested walk.
    chain.glyphs({{},
                  rectangleGlyph(0, 0, 10, 10),
                  compositeGlyph({{0x0001, 1}}),
                  compositeGlyph({{0x0000, 2}})},
                 false);
    TrueTypeFileDouble& file = use(chain);
    EXPECT_EQ(file.cacheGlyphWithComponents(font, 3, 0x43, 0, 0, nullptr), 1);
    EXPECT_TRUE(cached(file, 1) && cached(file, 2) && cached(file, 3));
    // A composite is cached as its own component records, not as the joined outline of its parts.
    EXPECT_EQ(glyphBytes(file, 2), compositeGlyph({{0x0001, 1}}));
}

TEST_F(TrueTypeFontFile, TheWalkSkipsEveryArgumentAndTransformSize) {
    // Each first component's flags ask for different argument and transform bytes; the second
    // component is found only when they are skipped exactly.
    for (std::uint16_t flags :
         {0x0000, 0x0001, 0x0008, 0x0009, 0x0040, 0x0041, 0x0080, 0x0081, 0x00C8}) {
        // Bit 0x0001 makes the two arguments words, 4 bytes instead of 2. Bit 0x0008 adds 2 bytes
        // of scale, 0x0040 adds 4 and 0x0080 adds 8. With flags 0x0081 the first record is
        // therefore 4 + 4 + 8 = 16 bytes long. The value 0x00C8 sets all three scale bits, and the
        // walk must settle on the same single size as the builder.
        TrueTypeBuilder font = TrueTypeBuilder::sample();
        font.glyphs({{},
                     rectangleGlyph(0, 0, 10, 10),
                     rectangleGlyph(0, 0, 20, 20),
                     compositeGlyph({{flags, 1}, {0x0000, 2}})},
                    false);
        TrueTypeFileDouble& file = use(font);
        EXPECT_EQ(file.cacheGlyphWithComponents(this->font, 3, 0, 0, 0, nullptr), 1) << flags;
        EXPECT_TRUE(cached(file, 1) && cached(file, 2)) << flags;
    }
}

TEST_F(TrueTypeFontFile, HostileCompositesEndTheWalk) {
    // The walk has to leave cachedGlyphs in the cache and uncachedGlyphs out of it. It returns 1
    // in all the cases: a malformed composite ends the walk with what was found up to there and is
    // not an error.
    struct Case {
        const char* name;
        std::vector<Bytes> glyphs;
        std::vector<std::uint16_t> cachedGlyphs;
        std::vector<std::uint16_t> uncachedGlyphs;
    };
    Bytes cut = compositeGlyph({{0x0000, 1}, {0x0000, 2}});
    // What goes is the glyph index and the arguments of the second record, so component 2 cannot
    // be known and stays uncached.
    cut.resize(cut.size() - 4); // the second record cut short
    Bytes cutArguments = compositeGlyph({{0x0001, 1}});
    cutArguments.resize(cutArguments.size() - 2);
    // The first two cases lead back to a glyph already visited, and the walk has to stop there
    // instead of following the loop. Glyph 40 lies past the two glyphs of its font and has no data
    // to cache.
    const std::vector<Case> cases = {
        {"self-referencing", {{}, compositeGlyph({{0x0000, 1}})}, {1}, {}},
        {"cycle", {{}, compositeGlyph({{0x0000, 2}}), compositeGlyph({{0x0000, 1}})}, {1, 2}, {}},
        {"record cut short", {{}, cut, rectangleGlyph(0, 0, 5, 5)}, {1}, {2}},
        {"arguments cut short", {{}, cutArguments}, {1}, {}},
        {"component past the glyph count", {{}, compositeGlyph({{0x0000, 40}})}, {1}, {40}},
    };
    for (const Case& c : cases) {
        TrueTypeBuilder font = TrueTypeBuilder::sample();
        font.glyphs(c.glyphs, false).maxp(static_cast<std::uint16_t>(c.glyphs.size()));
        TrueTypeFileDouble& file = use(font);
        EXPECT_EQ(file.cacheGlyphWithComponents(this->font, 1, 0, 0, 0, nullptr), 1) << c.name;
        for (std::uint16_t glyph : c.cachedGlyphs) {
            EXPECT_TRUE(cached(file, glyph)) << c.name << " " << glyph;
        }
        for (std::uint16_t glyph : c.uncachedGlyphs) {
            EXPECT_FALSE(cached(file, glyph)) << c.name << " " << glyph;
        }
        // Compares the number of insertions, so a glyph entered twice in a cycle or one that is
        // not listed would show as well.
        EXPECT_EQ(file.glyphCache()->insertedCount(), c.cachedGlyphs.size()) << c.name;
    }
}

TEST_F(TrueTypeFontFile, CompositesNestAtMost16Deep) {
    std::vector<Bytes> glyphs = {{}};
    // Glyph n names glyph n + 1 for n from 1 to 19, and glyph 20 is a plain rectangle. With the
    // empty glyph 0 that makes 21.
    for (std::uint16_t glyph = 1; glyph < 20; ++glyph) {
        glyphs.push_back(compositeGlyph({{0x0000, static_cast<std::uint16_t>(glyph + 1)}}));
    }
    glyphs.push_back(rectangleGlyph(0, 0, 1, 1));
    TrueTypeBuilder font = TrueTypeBuilder::sample();
    font.glyphs(glyphs, false).maxp(21);
    TrueTypeFileDouble& file = use(font);
    // Glyph 1 is the first level, so glyph 16 is the sixteenth and the last to be read. Reaching
    // the limit is not a failure: the call still returns 1.
    EXPECT_EQ(file.cacheGlyphWithComponents(this->font, 1, 0, 0, 0, nullptr), 1);
    EXPECT_TRUE(cached(file, 16));
    EXPECT_FALSE(cached(file, 17));
}

TEST_F(TrueTypeFontFile, AFailingComponentFailsTheGlyph) {
    TrueTypeBuilder font = TrueTypeBuilder::sample();
    font.glyphs({{}, compositeGlyph({{0x0000, 2}}), rectangleGlyph(0, 0, 5, 5)}, false).maxp(3);
    // Byte 6 is word 3 of the short table, where glyph 2 ends; 0x7FFF doubles to 65534. A
    // malformed component record only ends the walk, but a component whose data cannot be read
    // makes the whole call return 0, although the data of glyph 1 is intact.
    Bytes loca = font.table("loca");
    truetype_test::set16(loca, 6, 0x7FFF); // glyph 2 ends far past "glyf"
    TrueTypeFileDouble& file = use(font.raw("loca", loca));
    EXPECT_EQ(file.cacheGlyphWithComponents(this->font, 1, 0, 0, 0, nullptr), 0);
}

TEST_F(TrueTypeFontFile, LocationsPastGlyfAnswer0WithoutAllocating) {
    struct Case {
        const char* name;
        bool longFormat;
        std::uint32_t start;
        std::uint32_t end;
    };
    // The length alone is not enough to check: the last case spans just 0xF0 = 240 bytes but
    // starts near 4 GB. Start and end have to be held against the size of the glyph table before a
    // block is allocated, or the second case would ask for almost 4 GB.
    for (const Case& c :
         {Case{"end past glyf", false, 0, 0x8000}, Case{"4 GB", true, 0, 0xFFFFFFF0u},
          Case{"start past glyf", true, 0xFFFFFF00u, 0xFFFFFFF0u}}) {
        TrueTypeBuilder font = TrueTypeBuilder::sample(c.longFormat);
        Bytes loca = font.table("loca");
        // Glyph 1 runs from location entry 1 to entry 2. In the long table these are the 8 bytes
        // from byte 4 on. In the short table they are the words at 2 and 4, which hold half the
        // offset, so 0x8000 is written as 0x4000.
        if (c.longFormat) {
            Bytes words;
            truetype_test::put32(words, c.start), truetype_test::put32(words, c.end);
            std::copy(words.begin(), words.end(), loca.begin() + 4);
        } else {
            truetype_test::set16(loca, 2, c.start / 2), truetype_test::set16(loca, 4, c.end / 2);
        }
        TrueTypeFileDouble& file = use(font.raw("loca", loca));
        std::unique_ptr<GDataBlock> block;
        // A refused location leaves a null block and no cache entry. That sets it apart from an
        // empty glyph, which also returns 0 but hands out a block of length 0.
        EXPECT_EQ(file.glyphData(this->font, true, 1, block), 0u) << c.name;
        EXPECT_EQ(block, nullptr) << c.name;
        EXPECT_FALSE(cached(file, 1)) << c.name;
    }
    // End below start: an empty glyph.
    TrueTypeBuilder font = TrueTypeBuilder::sample();
    Bytes loca = font.table("loca");
    truetype_test::set16(loca, 4, 0);
    TrueTypeFileDouble& file = use(font.raw("loca", loca));
    std::unique_ptr<GDataBlock> block;
    EXPECT_EQ(file.glyphData(this->font, true, 1, block), 0u);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->length(), 0u);
    EXPECT_EQ(file.glyphData(this->font, true, 0xFFFF, block), 0u) << "past the end of loca";
    EXPECT_EQ(block, nullptr);
}

TEST_F(TrueTypeFontFile, AHeadTooShortForTheLocationFormatReadsNoGlyph) {
    TrueTypeBuilder font = TrueTypeBuilder::sample();
    Bytes head = font.table("head");
    // The location format is the word at bytes 50 and 51, and 51 bytes cut it in half. Short and
    // long offsets can then not be told apart, so no glyph can be located and the format stays
    // unknown.
    head.resize(51);
    TrueTypeFileDouble& file = use(font.raw("head", head));
    std::unique_ptr<GDataBlock> block;
    EXPECT_EQ(file.glyphData(this->font, true, 1, block), 0u);
    EXPECT_EQ(file.locationFormat(), GTTFontFileImp::kFormatUnknown);
    // Four words at bytes 36 to 43 in the order xMin, yMin, xMax, yMax, so box[1] is the bottom
    // and box[2] the right edge. The call returns the number of bytes read.
    std::int16_t box[4];
    EXPECT_EQ(file.fontBox(this->font, box), 8) << "the box at 36 is still there";
    EXPECT_EQ(box[1], -200);
    EXPECT_EQ(box[2], 1000);
}

TEST_F(TrueTypeFontFile, MetricsPastTheCountTakeTheLastAdvanceAndTheirOwnBearing) {
    TrueTypeBuilder font = TrueTypeBuilder::sample();
    // Two pairs of 4 bytes and two lone bearings of 2 make 12 bytes. The bearing of glyph 3 is at
    // 8 + (3 - 2) * 2 = 10 and is the last to fit; that of glyph 4 would be at 12.
    font.metricHeader("hhea", 2).metrics("hmtx", {{500, 10}, {600, 20}}, {30, 40});
    TrueTypeFileDouble& file = use(font);
    struct Case {
        std::uint16_t glyph;
        std::uint16_t advance;
        std::int16_t bearing;
    };
    for (const Case& c : {Case{0, 500, 10}, Case{1, 600, 20}, Case{2, 600, 30}, Case{3, 600, 40}}) {
        std::uint16_t advance = 0;
        std::int16_t bearing = 0;
        EXPECT_EQ(file.horizontalMetrics(this->font, c.glyph, advance, bearing), 1) << c.glyph;
        EXPECT_EQ(advance, c.advance) << c.glyph;
        EXPECT_EQ(bearing, c.bearing) << c.glyph;
    }
    std::uint16_t advance = 0;
    std::int16_t bearing = 0;
    EXPECT_EQ(file.horizontalMetrics(this->font, 4, advance, bearing), 0) << "past hmtx";
    EXPECT_EQ(file.horizontalMetrics(this->font, 0xFFFF, advance, bearing), 0);
}

TEST_F(TrueTypeFontFile, HostileMetricHeadersGiveNoMetrics) {
    // The metric count is the word at bytes 34 and 35, so a header of 35 bytes cuts it in half.
    // With a count of 0 there is no last advance to repeat, so glyph 0 fails just as glyph 5 does.
    Bytes shortHeader(35, 0);
    for (const auto& font : {TrueTypeBuilder::sample().metricHeader("hhea", 0),
                             TrueTypeBuilder::sample().raw("hhea", shortHeader)}) {
        TrueTypeFileDouble& file = use(font);
        std::uint16_t advance = 0;
        std::int16_t bearing = 0;
        EXPECT_EQ(file.horizontalMetrics(this->font, 0, advance, bearing), 0);
        EXPECT_EQ(file.horizontalMetrics(this->font, 5, advance, bearing), 0);
    }
    // More metrics than glyphs: read as far as "hmtx" goes.
    TrueTypeFileDouble& file = use(TrueTypeBuilder::sample().metricHeader("hhea", 9));
    // The header claims 9 metrics but the table has 4 pairs, 16 bytes. Glyph 3 at byte 12 still
    // fits and glyph 4 at byte 16 does not: the table's size is the limit, whatever the count
    // says.
    std::uint16_t advance = 0;
    std::int16_t bearing = 0;
    EXPECT_EQ(file.horizontalMetrics(this->font, 3, advance, bearing), 1);
    EXPECT_EQ(advance, 1200);
    EXPECT_EQ(file.horizontalMetrics(this->font, 4, advance, bearing), 0);
}

TEST_F(TrueTypeFontFile, MetricWordsAreReadOnceAndRaiseTheChangeCount) {
    TrueTypeBuilder font = TrueTypeBuilder::sample();
    // One pair and three lone bearings. Glyph 2 repeats the advance 1000 of the pair and finds its
    // bearing at 4 + (2 - 1) * 2 = 6, the second in the list, 70.
    font.metricHeader("vhea", 1).metrics("vmtx", {{1000, 50}}, {60, 70, 80});
    TrueTypeFileDouble& file = use(font);
    std::uint16_t glyphs = 0;
    EXPECT_EQ(file.numGlyphs(this->font, glyphs), 1);
    EXPECT_EQ(glyphs, 4);
    // Taken after the first call, which has already loaded the table and learned the word, so that
    // the second call can be shown to add nothing.
    const std::uint32_t count = file.changeCount();
    EXPECT_EQ(file.numGlyphs(this->font, glyphs), 1);
    EXPECT_EQ(file.changeCount(), count) << "known: nothing new";
    std::int16_t descender = 0;
    EXPECT_EQ(file.typoDescender(this->font, descender), 1);
    EXPECT_EQ(descender, -200);
    EXPECT_EQ(file.changeCount(), count + 2) << "the table entered and the word learned";
    std::uint16_t advance = 0;
    std::int16_t bearing = 0;
    EXPECT_EQ(file.verticalMetrics(this->font, 2, advance, bearing), 1);
    EXPECT_EQ(advance, 1000);
    EXPECT_EQ(bearing, 70);
    EXPECT_EQ(file.metrics().verticalCount, 1);
}

TEST_F(TrueTypeFontFile, OutlinesAreFetchedByGlyphOrByCodeAsTheEncodingAsks) {
    struct Case {
        std::int16_t textEncoding;
        std::int16_t requestedEncoding;
        int outlines;
        std::uint16_t key;
    };
    // Text encoding 0 fetches no outline. With text encoding 4 the requested encoding picks the
    // key: 1, 16 and 23 file the outline under the glyph index 1, while 4 and 24 file it under the
    // character code 0x41. A lookup must use the same key as the fetch did.
    for (const Case& c : {Case{0, 1, 0, 0}, Case{4, 1, 1, 1}, Case{4, 16, 1, 1}, Case{4, 23, 1, 1},
                          Case{4, 4, 1, 0x41}, Case{4, 24, 1, 0x41}}) {
        TrueTypeFileDouble& file = use(TrueTypeBuilder::sample());
        EXPECT_EQ(file.cacheGlyphWithComponents(font, 1, 0x41, c.textEncoding, c.requestedEncoding,
                                                nullptr),
                  1);
        EXPECT_EQ(calls().glyphOutline, c.outlines) << c.requestedEncoding;
        std::unique_ptr<GDataBlock> outline;
        EXPECT_EQ(file.cachedGlyphOutline(c.key, outline), c.outlines) << c.requestedEncoding;
    }
    TrueTypeFileDouble& file = use(TrueTypeBuilder::sample());
    EXPECT_EQ(file.cacheGlyphWithComponents(nullptr, 1, 0x41, 4, 4, nullptr), 0)
        << "no realised font: no glyph";
    EXPECT_EQ(file.cacheGlyphWithComponents(font, 0, 0x20, 4, 4, nullptr), 1);
    EXPECT_EQ(calls().glyphOutline, 0) << "an empty glyph fetches no outline";
}

TEST_F(TrueTypeFontFile, LoadTableCachesSmallTablesAndRemembersAbsentOnes) {
    TrueTypeFileDouble& file = use(TrueTypeBuilder::sample());
    std::unique_ptr<GDataBlock> block;
    // Four metrics of 4 bytes. The cache keeps the bytes, so the block must not be used after the
    // cache is gone.
    EXPECT_EQ(file.loadTable(font, kHmtx, true, block), 16u);
    EXPECT_FALSE(block->owned()) << "a view of the cached table";
    // The first look at an absent table gives an empty block and the next one a null block, with a
    // length of 0 both times. Callers have to test the length before they touch the block.
    EXPECT_EQ(file.loadTable(font, kCvt, true, block), 0u);
    ASSERT_NE(block, nullptr) << "an absent table hands out an empty block";
    EXPECT_TRUE(file.tableCache()->has(kCvt));
    const int before = calls().total();
    EXPECT_EQ(file.loadTable(font, kCvt, true, block), 0u);
    EXPECT_EQ(block, nullptr) << "a cached absence yields no block";
    // The table is served from the cache although caching is not asked for: the flag decides
    // whether a table is added, not whether the cache is consulted.
    EXPECT_EQ(file.loadTable(font, kHmtx, false, block), 16u);
    EXPECT_EQ(calls().total(), before);
    EXPECT_EQ(file.loadTable(font, kName, false, block), file.cachedTableLength(font, kName));
    EXPECT_TRUE(block->owned()) << "not cached when not asked";
    EXPECT_FALSE(file.tableCache()->has(kName));
}

TEST_F(TrueTypeFontFile, CachedTableBytesLendTheCacheWithoutCopying) {
    TrueTypeFileDouble& file = use(TrueTypeBuilder::sample());
    // The span points straight into the cache and owns nothing, so it must not be used after the
    // body is destroyed.
    const std::span<const std::uint8_t> hmtx = file.cachedTableBytes(font, kHmtx);
    ASSERT_EQ(hmtx.size(), 16u) << "loaded into the cache on first use";
    EXPECT_EQ(hmtx.data(), file.tableCache()->bytesAt(kHmtx));
    const int before = calls().total();
    EXPECT_EQ(file.cachedTableBytes(font, kHmtx).data(), hmtx.data());
    EXPECT_TRUE(file.cachedTableBytes(font, kCvt).empty()) << "absent";
    EXPECT_TRUE(file.cachedTableBytes(font, kCvt).empty()) << "remembered absent";
    // The number of entries is one past the last index, so it has to be refused before the cache
    // is indexed with it.
    EXPECT_TRUE(file.cachedTableBytes(font, GTTTableCache::kEntries).empty()) << "no such index";
    EXPECT_EQ(calls().total(), before + 1) << "only the absent table's first look reads the file";
}

TEST_F(TrueTypeFontFile, TheBodyStoresItsCachesAndMetricWords) {
    TrueTypeFileDouble& file = use(TrueTypeBuilder::sample());
    // The preload, the glyph count and glyph 1 put something into the table cache, the metric
    // words and the glyph cache, so that the stored form has content of each sort to carry.
    EXPECT_EQ(file.preloadTables(font, 4), 1);
    std::uint16_t glyphs = 0;
    file.numGlyphs(font, glyphs);
    std::unique_ptr<GDataBlock> block;
    file.glyphData(font, true, 1, block);
    for (short kind : kKinds) {
        bool failed = true;
        const Bytes bytes = storeAs(kind, &file);
        // The binary form starts with 6 bytes that binaryStoreSize() does not count.
        if (kind == kBinaryFileKind) {
            EXPECT_EQ(bytes.size(), 6 + file.binaryStoreSize());
        }
        auto back = restoreAs(kind, bytes, &failed);
        ASSERT_FALSE(failed) << kind;
        auto* read = kindCast<TrueTypeFileDouble>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->isEqualTo(file)) << kind;
        EXPECT_EQ(read->key(), 7u);
        EXPECT_EQ(read->changeCount(), file.changeCount());
        EXPECT_EQ(read->locationFormat(), 0);
        EXPECT_FALSE(read->preloaded()) << "not stored";
        // Counted after the restore, so the unchanged total shows that the table's bytes came back
        // with the body and were not fetched again.
        const int before = calls().total();
        std::uint8_t bytesRead[4];
        EXPECT_EQ(read->readTableBytes(font, kHead, 50, false, bytesRead, 4), 4u);
        EXPECT_EQ(calls().total(), before) << "answered from the restored cache";
    }
}

TEST_F(TrueTypeFontFile, ABodyWithoutCachesStoresNullReferences) {
    // Made directly and not through use(): this body has read nothing, so it has neither cache and
    // no metric word.
    TrueTypeFileDouble file(3);
    file.setChangeCount(0x01020304);
    KitBinaryFile out;
    kitStore(out, &file);
    const Bytes bytes = out.contents();
    // The fields of this class follow the 6 leading bytes and the root part, so the comparison
    // starts there.
    const std::size_t own = 6 + rootSize(file);
    // Numbers are stored low byte first: the change count 0x01020304 as 4, 3, 2, 1 and the key 3
    // as 3, 0, 0, 0. The closing 0xFF is the location format while it is unknown.
    Bytes expected = {1, 0, 0, 0, 4, 3, 2, 1, 3, 0, 0, 0, 0xFF};
    // Room for the sixteen metric words of 2 bytes, all zero. With the 13 bytes before and the 12
    // after, the part compared is 57 bytes long.
    expected.resize(expected.size() + 32, 0);
    expected.insert(expected.end(), {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(own), bytes.end()), expected)
        << "version, change count, key, format, sixteen words, two nil references, own version";
    EXPECT_EQ(bytes.size(), 6 + file.binaryStoreSize());
    for (std::uint8_t format : {0, 1, 2, 0x80, 0xFF}) {
        Bytes patchedBytes = bytes;
        // The format byte comes after the version, the change count and the key, 4 bytes each,
        // hence offset 12. The values 0 and 1 are restored as they are and the others tried turn
        // into 0xFF, so a damaged store leaves the format unknown instead of naming one that does
        // not exist.
        patchedBytes[own + 12] = format;
        auto back = restoreAs(kBinaryFileKind, patchedBytes);
        auto* read = kindCast<TrueTypeFileDouble>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->locationFormat(), format <= 1 ? format : 0xFF) << int{format};
    }
}

} // namespace
