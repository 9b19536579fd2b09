// Character-to-glyph mapping: the choice of "cmap" subtable, the format 4 and format 2
// lookups, the vertical forms of "mort" and "GSUB", and glyphIndex on small hand-built fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/GTTFontFileImp.h"
#include "fonts/GlyphMapping.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

using namespace truetype;
using truetype_test::Bytes;
using truetype_test::CmapRecord;
using truetype_test::format4;
using truetype_test::put16;
using truetype_test::Segment;
using truetype_test::set16;
using truetype_test::TrueTypeBuilder;

// A format 4 subtable mapping the one code to the glyph.
Bytes oneCode(std::uint16_t code, std::uint16_t glyph) {
    // The delta is taken modulo 65536: for code 0x41 and glyph 5 it is 0xFFC4, and 0x41 + 0xFFC4
    // wraps to 5. The closing segment maps 0xFFFF with delta 1, which wraps to glyph 0.
    return format4({{code, code, static_cast<std::uint16_t>(glyph - code)}, {0xFFFF, 0xFFFF, 1}});
}

Bytes cmapOf(const std::vector<CmapRecord>& records) {
    return TrueTypeBuilder().cmapRecords(records).table("cmap");
}

TEST(CmapSelection, FollowsThePreferenceList) {
    // The records are listed as platform and encoding id in table order. Where found is false, the
    // encoding id is not looked at.
    struct Case {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> records;
        std::int16_t encoding;
        bool found;
        std::uint16_t encodingId;
    };
    const Case cases[] = {
        {{{3, 1}, {3, 2}}, 17, true, 2},
        {{{3, 2}, {3, 1}}, 17, true, 2},
        {{{3, 1}}, 17, true, 1},
        // Another platform is skipped; the first Windows record is taken even when unlisted.
        {{{1, 0}, {3, 10}}, 17, true, 10},
        {{{3, 10}, {3, 1}}, 4, true, 1},
        {{{3, 1}, {3, 10}}, 17, true, 1},
        {{{3, 4}, {3, 1}, {3, 2}}, 17, true, 2},
        {{{3, 1}, {3, 0}}, 3, true, 0},
        {{{3, 1}, {3, 4}}, 23, true, 4},
        {{{3, 1}, {3, 6}}, 22, true, 6},
        {{{3, 5}, {3, 1}}, 20, true, 5},
        {{{3, 3}}, 19, true, 3},
        {{{1, 0}, {0, 3}}, 16, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<CmapRecord> records;
        for (auto [platform, id] : c.records) {
            // Adding 1 keeps the glyph nonzero for id 0 and gives each id its own glyph, while the
            // subtables all keep the same size.
            records.push_back({platform, id, oneCode(0x41, id + 1u)});
        }
        const Bytes cmap = cmapOf(records);
        const CmapSelection selection =
            selectCmapSubtable(cmap.data(), static_cast<std::uint32_t>(cmap.size()), c.encoding);
        EXPECT_EQ(selection.found, c.found) << c.encoding;
        if (c.found) {
            EXPECT_EQ(selection.encodingId, c.encodingId) << c.encoding;
            EXPECT_EQ(selection.platformId, 3);
            EXPECT_EQ(selection.format, 4);
            std::size_t taken = 0;
            // Finds where the expected record stands in the row. A row with found set must contain
            // that Windows record, or this loop would run off the end.
            while (c.records[taken] != std::make_pair(std::uint16_t{3}, c.encodingId)) {
                ++taken;
            }
            // The subtables follow a 4-byte header and 8 bytes per record, in record order, and
            // each has the same size. In the first row the second of two records is taken, so the
            // offset is 4 + 16 + 32 = 52.
            EXPECT_EQ(selection.offset, 4 + 8 * records.size() + taken * oneCode(0, 0).size());
        }
    }
}

TEST(CmapSelection, RecordsAndSubtablesOutsideTheTableAreNotTaken) {
    Bytes cmap = cmapOf({{3, 2, oneCode(0x41, 5)}, {3, 1, oneCode(0x41, 6)}});
    const auto size = static_cast<std::uint32_t>(cmap.size());
    // The first record starts at 4 and its 32-bit offset field 4 bytes later. Writing 0x7FFF into
    // the high word puts the preferred subtable far out of range, so the choice falls to the
    // second record.
    set16(cmap, 4 + 4, 0x7FFF); // the first record's subtable far outside
    const CmapSelection selection = selectCmapSubtable(cmap.data(), size, 17);
    EXPECT_TRUE(selection.found);
    EXPECT_EQ(selection.encodingId, 1);
    set16(cmap, 2, 0xFFFF); // more records than the table holds
    // The result is not checked here; the call only has to return with a record count that the
    // table cannot hold.
    selectCmapSubtable(cmap.data(), size, 17);
    // 3 bytes are less than the header, and 12 bytes hold the header and one record but no
    // subtable.
    EXPECT_FALSE(selectCmapSubtable(cmap.data(), 3, 17).found);
    EXPECT_FALSE(selectCmapSubtable(cmap.data(), 12, 17).found);
    EXPECT_FALSE(selectCmapSubtable(nullptr, 0, 17).found);
}

// What a plain scan of the segments answers.
std::uint16_t scan(const std::vector<Segment>& segments, std::uint16_t code) {
    // The first segment whose end reaches the code decides, so the segments must be in ascending
    // order. A code in a gap stops at the next segment and gives 0: 0x90 is past 0x7E and below
    // 0xA0.
    for (const Segment& segment : segments) {
        if (segment.end < code) {
            continue;
        }
        if (code < segment.start) {
            return 0;
        }
        if (segment.glyphs.empty()) {
            return static_cast<std::uint16_t>(code + segment.delta);
        }
        // Needs one glyph word for each code of the segment, since the index is the distance from
        // its start.
        const std::uint16_t glyph = segment.glyphs[code - segment.start];
        // A zero word means no glyph and must not get the delta. With delta 10 and words 1, 2, 0,
        // 4 from 0x2000, code 0x2002 gives 0 and 0x2003 gives 14.
        return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + segment.delta);
    }
    return 0;
}

TEST(CmapFormat4, NarrowedSearchAnswersWhatAPlainScanAnswers) {
    // The segments mix plain deltas, glyph words and sums that wrap: 0xF000 with delta 0x1000
    // gives 0, and 0xF001 gives 1. They must stay sorted and end with the 0xFFFF segment.
    const std::vector<Segment> nine = {
        {0x20, 0x7E, 3},
        {0xA0, 0xA3, 0, {100, 0, 102, 103}},
        {0x100, 0x17F, static_cast<std::uint16_t>(-100)},
        {0x391, 0x391, 7},
        {0x400, 0x4FF, 0x8000},
        {0x2000, 0x2003, 10, {1, 2, 0, 4}},
        {0x3000, 0x30FF, 0xF000},
        {0xF000, 0xF0FF, 0x1000},
        {0xFFFF, 0xFFFF, 1},
    };
    // The three tables have 9, 8 and 6 segments. The largest power of two within them is 8, 8 and
    // 4, which leaves 1, 0 and 2 segments over, so a search that halves its range is tried with
    // and without a remainder.
    for (const auto& segments : {nine, std::vector<Segment>(nine.begin() + 1, nine.end()),
                                 std::vector<Segment>(nine.begin() + 3, nine.end())}) {
        const Bytes table = format4(segments);
        int mismatches = 0;
        // The counter is 32 bits wide so that the loop can end after 0xFFFF.
        for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
            const auto c = static_cast<std::uint16_t>(code);
            mismatches += lookupCmapFormat4(table.data(), static_cast<std::uint32_t>(table.size()),
                                            c) != scan(segments, c);
        }
        EXPECT_EQ(mismatches, 0) << segments.size() << " segments";
    }
    const Bytes table = format4(nine);
    // The closing segment matches this code, but 0xFFFF + 1 wraps to 0.
    EXPECT_EQ(lookupCmapFormat4(table.data(), static_cast<std::uint32_t>(table.size()), 0xFFFF), 0);
    EXPECT_EQ(lookupCmapFormat4(table.data(), static_cast<std::uint32_t>(table.size()), 0x41),
              0x44);
}

TEST(CmapFormat4, MalformedTablesAnswerNoGlyph) {
    // With two segments, segCountX2 is at 6, the first range offset at 28 and the two glyph words
    // at 32 and 34, which makes 36 bytes.
    const Bytes good = format4({{0x41, 0x42, 0, {7, 8}}, {0xFFFF, 0xFFFF, 1}});
    const auto size = static_cast<std::uint32_t>(good.size());
    EXPECT_EQ(lookupCmapFormat4(good.data(), size, 0x42), 8);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint16_t value;
        std::uint32_t length;
    };
    // The first four rows damage one field and keep the full length. The last one writes the
    // format number 4 over itself, so only the length changes: it drops the word at 34, which code
    // 0x42 needs.
    const Case cases[] = {
        {"segCountX2 odd", 6, 3, size},
        {"segCountX2 0", 6, 0, size},
        {"segCountX2 past the table", 6, 400, size},
        {"range offset past the table", 28, 0x4000, size},
        {"glyph words cut", 0, 4, size - 2},
    };
    for (const Case& c : cases) {
        Bytes table = good;
        set16(table, c.at, c.value);
        EXPECT_EQ(lookupCmapFormat4(table.data(), c.length, 0x42), 0) << c.what;
    }
}

// A format 2 subtable: high byte 0x81 through subheader 8 (codes 0x40..0x41 to glyphs 9, 0),
// every other high byte through subheader 0 (single bytes 0x20..0x21 to glyphs 5, 6).
Bytes format2() {
    Bytes out;
    // Format, length and language. The length field stays 0, so a lookup has to rely on the size
    // passed to it.
    put16(out, 2), put16(out, 0), put16(out, 0);
    for (int high = 0; high < 256; ++high) {
        // A key is the subheader's index times 8, the size of one subheader, so 8 selects the
        // second one.
        put16(out, high == 0x81 ? 8 : 0);
    }
    // A subheader holds first code, count, delta and range offset, the last counted from its own
    // position. The keys end at 518, so this offset field is at 524, and 524 + 10 = 534 is the
    // word holding glyph 5.
    put16(out, 0x20), put16(out, 2), put16(out, 0), put16(out, 10);
    // This offset field is at 532, and 532 + 6 = 538 is the word 0xFFFF. Adding the delta of 10
    // wraps it to glyph 9; the 0 after it means no glyph and stays 0.
    put16(out, 0x40), put16(out, 2), put16(out, 10), put16(out, 6);
    put16(out, 5), put16(out, 6), put16(out, 0xFFFF), put16(out, 0);
    return out;
}

TEST(CmapFormat2, KeysRangesAndHighBytes) {
    const Bytes table = format2();
    const auto size = static_cast<std::uint32_t>(table.size());
    struct Case {
        std::uint16_t code;
        std::uint16_t glyph;
    };
    const Case cases[] = {
        {0x20, 5},
        {0x21, 6},
        {0x22, 0},
        {0x1F, 0},
        {0x8140, 9},
        {0x8141, 0},
        {0x8142, 0},
        // Key 0 above 255: the high byte is the low byte.
        {0x2001, 5},
        {0x2100, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lookupCmapFormat2(table.data(), size, c.code), c.glyph) << std::hex << c.code;
    }
    Bytes odd = table;
    // The keys start at 6 with two bytes each, so this changes the key of high byte 0x81.
    set16(odd, 6 + 2 * 0x81, 4); // not a multiple of 8
    EXPECT_EQ(lookupCmapFormat2(odd.data(), size, 0x8140), 0);
    // 0x7FF8 is a multiple of 8, so the check on the table's size has to reject it.
    set16(odd, 6 + 2 * 0x81, 0x7FF8); // outside
    EXPECT_EQ(lookupCmapFormat2(odd.data(), size, 0x8140), 0);
    // The 256 keys take 512 bytes, and this size is one byte short of them.
    EXPECT_EQ(lookupCmapFormat2(table.data(), 6 + 511, 0x20), 0);
}

// The one "mort" layout accepted, with substitution units.
Bytes mort(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& units) {
    Bytes out(76, 0);
    // Each pair is a byte offset and the 16-bit word stored there. Words not listed stay 0, and a
    // lookup still accepts the table.
    const std::vector<std::pair<std::size_t, std::uint32_t>> words = {
        {0, 1},       {2, 0},       {4, 0},  {6, 1},  {8, 0},       {10, 1},
        {16, 3},      {18, 1},      {20, 3}, {22, 0}, {24, 0},      {26, 1},
        {28, 0xFFFF}, {30, 0xFFFF}, {32, 3}, {34, 1}, {40, 0xFFFF}, {42, 0xFFFE},
        {44, 8},      {58, 0x8004}, {60, 0}, {62, 1}, {64, 6},      {66, 4}};
    for (auto [at, value] : words) {
        set16(out, at, value);
    }
    // The unit count is at 68 and the units are appended from 76, four bytes each, so a table with
    // two units has 84 bytes.
    set16(out, 68, static_cast<std::uint16_t>(units.size()));
    for (auto [from, to] : units) {
        put16(out, from), put16(out, to);
    }
    return out;
}

TEST(VerticalGlyph, MortAcceptsOnlyItsLayout) {
    const Bytes table = mort({{5, 50}, {6, 60}});
    const auto size = static_cast<std::uint32_t>(table.size());
    EXPECT_EQ(verticalGlyphFromMort(table.data(), size, 6), 60);
    // A glyph without a substitute comes back unchanged, and so does any glyph when the table is
    // rejected.
    EXPECT_EQ(verticalGlyphFromMort(table.data(), size, 7), 7);
    // Shorter than the units it counts.
    EXPECT_EQ(verticalGlyphFromMort(table.data(), size - 1, 6), 6);
    const Bytes bare = mort({});
    ASSERT_EQ(bare.size(), 76u);
    EXPECT_EQ(verticalGlyphFromMort(bare.data(), 76, 6), 6);
    // These are the low bytes of big-endian words, and flipping the last bit changes each word by
    // one: 1 to 0 at offset 0, 3 to 2 at 16, 0xFFFE to 0xFFFF at 42, 0x8004 to 0x8005 at 58 and 6
    // to 7 at 64.
    for (std::size_t at : {1, 17, 43, 59, 65}) {
        Bytes changed = table;
        changed[at] ^= 1;
        EXPECT_EQ(verticalGlyphFromMort(changed.data(), size, 6), 6) << at;
    }
}

TEST(VerticalGlyph, GsubFirstVertFeatureSingleSubstitutions) {
    const Bytes table = TrueTypeBuilder().gsubVert({{5, 50}, {6, 60}}).table("GSUB");
    const auto size = static_cast<std::uint32_t>(table.size());
    EXPECT_EQ(verticalGlyphFromGSUB(table.data(), size, 6), 60);
    EXPECT_EQ(verticalGlyphFromGSUB(table.data(), size, 7), 7);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint16_t value;
    };
    // Offsets in the builder's table: lookup list at 26, its lookup at 30, subtable at 38.
    const Case cases[] = {
        {"version", 0, 2},
        {"lookup type 2", 30, 2},
        {"lookup index past the count", 24, 1},
        {"substitution format 3", 38, 3},
        {"coverage format 3", 38 + 6 + 4, 3},
        {"subtable count past the table", 34, 0x4000},
        {"feature not vert", 16, 0},
    };
    for (const Case& c : cases) {
        Bytes changed = table;
        set16(changed, c.at, c.value);
        EXPECT_EQ(verticalGlyphFromGSUB(changed.data(), size, 6), 6) << c.what;
    }
    // The header is a 4-byte version and three 2-byte offsets, so 9 bytes cut into the last
    // offset.
    EXPECT_EQ(verticalGlyphFromGSUB(table.data(), 9, 6), 6);
    Bytes old = table;
    // The version is one 32-bit value in two words, here 0x00001000, and it must be accepted like
    // the version the builder writes.
    set16(old, 0, 0), set16(old, 2, 0x1000);
    EXPECT_EQ(verticalGlyphFromGSUB(old.data(), size, 6), 60);
}

class GlyphIndex : public ::testing::Test {
protected:
    // A font of 200 glyphs with the "cmap" records and usFirstCharIndex, usLastCharIndex.
    TrueTypeFileDouble& use(TrueTypeBuilder font, std::uint16_t first = 0x20,
                            std::uint16_t last = 0xFFFF) {
        // The font comes in by value, so changes made here do not reach the caller's builder. The
        // two character indices are at 64 and 66 of "OS/2" and steer how symbol fonts treat a
        // code.
        Bytes os2 = font.os2(0).table("OS/2");
        set16(os2, 64, first), set16(os2, 66, last);
        font.raw("OS/2", os2).maxp(200);
        // The font must be set before the file double is constructed, so a test calls use() again
        // for each new font.
        TrueTypeFileDouble::useFont(font.bytes());
        body = std::make_unique<TrueTypeFileDouble>(1);
        return *body;
    }
    std::uint16_t glyph(std::uint16_t code, std::int16_t encoding, bool vertical = false) {
        return body->glyphIndex(&info, vertical, code, encoding);
    }
    FontServicesDouble services;
    FontInfoImage image{"Test"};
    // Initialised from image, so image has to be declared before it.
    platform::FontInfo info = image.info();
    std::unique_ptr<TrueTypeFileDouble> body;
};

TEST_F(GlyphIndex, JapaneseTextPrefersTheShiftJisSubtable) {
    // U+3042 is Shift-JIS 0x82A0.
    const Bytes unicode =
        format4({{0x3042, 0x3042, static_cast<std::uint16_t>(11 - 0x3042)}, {0xFFFF, 0xFFFF, 1}});
    use(TrueTypeBuilder().cmapRecords({{3, 1, unicode}, {3, 2, oneCode(0x82A0, 22)}}));
    // The code goes unconverted to the Shift-JIS subtable, and the same holds when the records are
    // swapped. With the Unicode subtable alone, 0x82A0 is first converted to 0x3042 and finds
    // glyph 11.
    EXPECT_EQ(glyph(0x82A0, 17), 22);
    use(TrueTypeBuilder().cmapRecords({{3, 2, oneCode(0x82A0, 22)}, {3, 1, unicode}}));
    EXPECT_EQ(glyph(0x82A0, 17), 22);
    use(TrueTypeBuilder().cmapRecords({{3, 1, unicode}}));
    EXPECT_EQ(glyph(0x82A0, 17), 11);
    EXPECT_EQ(glyph(0x3042, 16), 11);
}

TEST_F(GlyphIndex, SymbolFontsTakeTheirCodePage) {
    use(TrueTypeBuilder().cmapRecords({{3, 0, oneCode(0xF041, 33)}}), 0xF020, 0xF0FF);
    // The first character index 0xF020 supplies the page, so 0x41 is looked up as 0xF041. Unicode
    // text that already carries the page is looked up as it stands.
    EXPECT_EQ(glyph(0x41, 3), 33);
    EXPECT_EQ(glyph(0x41, 4), 33);
    EXPECT_EQ(glyph(0xF041, 16), 33);
    // A (3, 1) subtable of a symbol font takes the page too, except for symbol and Unicode text.
    use(TrueTypeBuilder().cmapRecords({{3, 1, oneCode(0xF041, 34)}}), 0xF020, 0xF0FF);
    EXPECT_EQ(glyph(0x41, 4), 34);
    EXPECT_EQ(glyph(0x41, 3), 0);
    // High nibble 0 and characters above 255: converted, but symbol text only on MS-DOS 5 on.
    use(TrueTypeBuilder().cmapRecords({{3, 0, oneCode(0x20AC, 35)}}), 0x20, 0x20AC);
    // Code 0x80 of encoding 4 converts to 0x20AC, the one code this font maps.
    EXPECT_EQ(glyph(0x80, 4), 35);
    EXPECT_EQ(glyph(0x20AC, 16), 35);
    // With this version, symbol text is no longer converted, so 0x80 finds nothing, while encoding
    // 4 converts as before. The setting stays for the rest of the test, and the last check uses
    // encoding 4.
    services.os.dosVersion = 0x00040000;
    EXPECT_EQ(glyph(0x80, 3), 0);
    EXPECT_EQ(glyph(0x80, 4), 35);
    // usLastCharIndex below 256 keeps the code.
    use(TrueTypeBuilder().cmapRecords({{3, 0, oneCode(0x80, 36)}}), 0x20, 0xFF);
    EXPECT_EQ(glyph(0x80, 4), 36);
}

TEST_F(GlyphIndex, GlyphIndicesAndGlyphsTheFontLacks) {
    // Wraps modulo 65536, so that adding the code back in the lookup gives the glyph.
    const auto delta = [](std::uint16_t code, std::uint16_t glyph) {
        return static_cast<std::uint16_t>(glyph - code);
    };
    use(TrueTypeBuilder().cmapRecords({{3, 1,
                                        format4({{0x41, 0x41, 0},
                                                 {0xF0E0, 0xF0E0, delta(0xF0E0, 7)},
                                                 {0xF0F0, 0xF0F0, delta(0xF0F0, 250)},
                                                 {0xFFFF, 0xFFFF, 1}})}}),
        0xF020);
    // Encoding 1 passes glyph indices, and 150 is below the 200 glyphs that use() sets, so it is
    // returned as it is. 0xE0 is 224 and too large, so it is looked up as 0xF0E0 and gives 7.
    EXPECT_EQ(glyph(150, 1), 150);
    // At or above numGlyphs: looked up as a code (here of the font's 0xF000 page).
    EXPECT_EQ(glyph(0xE0, 1), 7);
    // A map to glyph 250 of a 200-glyph font: no glyph.
    EXPECT_EQ(glyph(0xF0, 1), 0);
    EXPECT_EQ(glyph(0xF0F0, 16), 0);
    // The segment has delta 0, so the glyph equals the code: 65, which is below 200.
    EXPECT_EQ(glyph(0x41, 16), 0x41);
    TrueTypeBuilder noMaxp;
    // use() would write both "maxp" and "OS/2" again, so these fonts are set and opened directly.
    noMaxp.cmapRecords({{3, 1, oneCode(0x41, 5)}}).os2(0).drop("maxp");
    TrueTypeFileDouble::useFont(noMaxp.bytes());
    TrueTypeFileDouble plain(2);
    // With no glyph count to compare against, even a large index such as 0x4000 is returned
    // unchanged.
    EXPECT_EQ(plain.glyphIndex(&info, false, 0x4000, 1), 0x4000);
    EXPECT_EQ(plain.glyphIndex(&info, false, 0x41, 16), 5);
    noMaxp.drop("OS/2");
    TrueTypeFileDouble::useFont(noMaxp.bytes());
    TrueTypeFileDouble bare(3);
    // The "cmap" still maps 0x41 to 5, but without "OS/2" the answer is no glyph.
    EXPECT_EQ(bare.glyphIndex(&info, false, 0x41, 16), 0);
}

TEST_F(GlyphIndex, VerticalFormsFromMortBeforeGsub) {
    TrueTypeBuilder font;
    font.cmapRecords({{3, 1, oneCode(0x41, 5)}}).gsubVert({{5, 50}});
    use(font);
    // The code first maps to glyph 5, and the substitution then works on that glyph, not on the
    // code.
    EXPECT_EQ(glyph(0x41, 16, true), 50);
    EXPECT_EQ(glyph(0x41, 16, false), 5);
    // The builder still holds the "GSUB" table with 50, so the result 60 shows that "mort" is
    // asked first.
    font.raw("mort", mort({{5, 60}}));
    use(font);
    EXPECT_EQ(glyph(0x41, 16, true), 60);
    // A "vert" feature whose first lookup has type 2 changes nothing.
    Bytes gsub = TrueTypeBuilder().gsubVert({{5, 50}}).table("GSUB");
    // Offset 30 is the lookup's type in the builder's table; only single substitution, type 1, is
    // applied, so glyph 5 stays.
    set16(gsub, 30, 2);
    use(TrueTypeBuilder().cmapRecords({{3, 1, oneCode(0x41, 5)}}).raw("GSUB", gsub));
    EXPECT_EQ(glyph(0x41, 16, true), 5);
}

} // namespace
