// Font download through the PCL XL writer: download names and symbol sets, the TrueType font
// header (offset table, directory and table data, segments), default characters, characters
// and composite parts sent once per job and again after an eviction, bitmap headers, removal
// at document end, the download states' matching rule and hostile fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fonts/FontsClasses.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTFontFilePool95.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "foundation/FoundationClasses.h"
#include "pclxl/GXLDLState.h"
#include "pclxl/GXLDLStatePool.h"
#include "pclxl/XLEncode.h"
#include "pclxl/XLProtocol.h"
#include "tests/pclxl/FontDownloadFixture.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/HexBytes.h"
#include "tests/support/JobReader.h"
#include "tests/support/TestFontKinds.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

using namespace font_download_test;
using truetype_test::TrueTypeBuilder;

// The test checks one download from both sides: the state that createFontDownload returns, and the
// bytes the writer sent for it. The name starts with the writer's download counter, then TT for a
// TrueType font or BM for a bitmap one, then the face name.
TEST_F(FontDownloadTest, DownloadsAreNamedByTheCounterAndCarryTheSymbolSet) {
    auto first = font();
    GXLDLState* state = writer->createFontDownload(*first, 4, 4);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->name(), "0TTTest Sans");
    EXPECT_EQ(state->type(), GDLStateImp::kDownloadedTrueTypeFont);
    // The font keeps a pointer to its download state, so later text in the same font finds the
    // download without creating another.
    EXPECT_EQ(first->downloadState(), state);
    const Bytes bytes = written();
    ASSERT_TRUE(contains(bytes, "0TTTest Sans"));
    // Format 0, orientation 0, symbol set 629, TrueType scaling, variety 0, 95 characters.
    const Bytes header = headerData(bytes);
    ASSERT_GE(header.size(), 8u);
    // Multi-byte values go high byte first: 02 75 is 629 and 00 5F is 95.
    EXPECT_EQ(Bytes(header.begin(), header.begin() + 8), hexBytes("00 00 02 75 01 00 00 5F"));
    // The default character: code 0xFFFF from glyph 0.
    EXPECT_EQ(charCodes(bytes), (std::vector<std::uint16_t>{0xFFFF}));
    ASSERT_EQ(pool().nodes().size(), 1u);
    EXPECT_GT(state->downloadedBytes(), 0u);
    // With a single download in the pool, the budget's use must equal that state's bytes. A
    // difference would mean that something was charged twice or not at all.
    EXPECT_EQ(writer->memoryBudget().used(), state->downloadedBytes());

    // The counter has moved on to 1, so names differ even where two fonts share a face name.
    auto second = font("Other Face");
    EXPECT_EQ(writer->createFontDownload(*second, 2, 1)->name(), "1TTOther Face");
}

TEST_F(FontDownloadTest, ABitmapHeaderCarriesBitmapScalingAndBothResolutions) {
    // A bitmap font takes the same call as a TrueType one; the font's class decides the prefix BM,
    // the state type and the header's form.
    GBitmapFont bitmap(&info, testSignature(), GFontTransform(), nullptr);
    GXLDLState* state = writer->createFontDownload(bitmap, 4, 4);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->name(), "0BMTest Sans");
    EXPECT_EQ(state->type(), GDLStateImp::kDownloadedBitmapFont);
    // The first 8 bytes differ from a TrueType header in the scaling byte, FE instead of 01. Then
    // comes the segment 42 52 ("BR") with a 4-byte length of 4, which is two 16-bit resolutions.
    Bytes expected = hexBytes("00 00 02 75 FE 00 00 5F 42 52 00 00 00 04");
    for (std::uint16_t resolution : {writer->xResolution(), writer->yResolution()}) {
        expected.push_back(static_cast<std::uint8_t>(resolution >> 8));
        expected.push_back(static_cast<std::uint8_t>(resolution));
    }
    // The null segment, FF FF with a length of 0, closes the header. The whole is 8 + 6 + 4 + 6 =
    // 24 bytes, the 24 added to the state's size below.
    expected.insert(expected.end(), {0xFF, 0xFF, 0, 0, 0, 0});
    EXPECT_EQ(headerData(written()), expected);
    // (k + m + p) * 1024 + 650 and the 24 header bytes.
    EXPECT_EQ(state->downloadedBytes(), 2u * 1024 + 650 + 24);
}

TEST_F(FontDownloadTest, SymbolSetsAndDownloadEncodings) {
    // Encodings 20 and 21 share set 616, and encodings 10 and 0 give 0. Encoding 4 gives 629,
    // which is 0x0275 and so the 02 75 in the headers expected by the tests above.
    const std::pair<std::int16_t, std::uint16_t> symbolSets[] = {
        {1, 1},    {3, 621},  {4, 629},    {12, 620},   {16, 590}, {17, 619}, {20, 616},
        {21, 616}, {23, 596}, {53, 18540}, {54, 18604}, {55, 460}, {10, 0},   {0, 0}};
    for (auto [encoding, symbolSet] : symbolSets) {
        EXPECT_EQ(GSaltor::symbolSetFor(encoding), symbolSet) << encoding;
    }
    // These encodings are all downloaded under encoding 2, while those in the next loop keep their
    // own.
    for (std::int16_t e : {1, 16, 17, 23}) {
        EXPECT_EQ(GSaltor::downloadEncodingFor(e), 2) << e;
    }
    for (std::int16_t e : {3, 4, 24}) {
        EXPECT_EQ(GSaltor::downloadEncodingFor(e), e) << e;
    }
}

TEST_F(FontDownloadTest, CvtAsTheOnlyOptionalTable) {
    // The sample gains a 4-byte cvt table. The directory expected below has four entries, sorted
    // by tag. It does not list hhea and hmtx, though a font lacking either gets no header.
    use(TrueTypeBuilder::sample().raw("cvt ", {0, 1, 0, 2}));
    auto f = font();
    writer->createFontDownload(*f, 4, 4);
    const Bytes header = headerData(written());
    // "GT", size 168 (12 + 4 * 16 + cvt 4 + head 56 + maxp 32); the offset table for four
    // tables; cvt, gdir, head (54 bytes at 80), maxp.
    const Bytes expected = hexBytes("47 54 00 00 00 A8"
                                    "00 01 00 00 00 04 00 40 00 02 00 00"
                                    "63 76 74 20 00 00 00 00 00 00 00 4C 00 00 00 04"
                                    "67 64 69 72 00 00 00 00 00 00 00 00 00 00 00 00"
                                    "68 65 61 64 00 00 00 00 00 00 00 50 00 00 00 36"
                                    "6D 61 78 70 00 00 00 00 00 00 00 88 00 00 00 20"
                                    "00 01 00 02");
    ASSERT_GE(header.size(), 8 + expected.size());
    // The comparison starts at byte 8, after the fixed header fields. Table offsets count from the
    // offset table: data begins at 12 + 4 * 16 = 76 (4C), head follows the 4 cvt bytes at 80 (50),
    // and its 54 bytes are padded to 56, which puts maxp at 136 (88). The gdir entry has offset
    // and length 0 because it carries no data.
    EXPECT_EQ(Bytes(header.begin() + 8, header.begin() + 8 + long(expected.size())), expected);
    // The head table's 54 bytes, two zeros, then maxp; after the tables GC, the null segment.
    const Bytes head = TrueTypeBuilder::sample().table("head");
    // The data of head is found by skipping 8 header bytes, the 6 bytes of the segment's tag and
    // size, and its offset 80; it ends at 80 + 54 = 134.
    EXPECT_EQ(Bytes(header.begin() + 8 + 6 + 80, header.begin() + 8 + 6 + 134), head);
    EXPECT_EQ(Bytes(header.end() - 18, header.end()),
              hexBytes("47 43 00 00 00 06 00 00 FF FF 00 00 FF FF 00 00 00 00"));
    // The exact total, 200 bytes, rules out stray bytes between the parts checked above.
    EXPECT_EQ(header.size(), 8u + 6 + 168 + 18);
}

// The directory and the data agree for a real font whose tables are not all multiples of four.
TEST_F(FontDownloadTest, DirectoryOffsetsAndSizeAgreeWithTheBytesForARealFont) {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    if (!file) {
        GTEST_SKIP() << "no DejaVu Sans";
    }
    const Bytes fontBytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    use(fontBytes);
    auto f = font("DejaVu Sans");
    // The second call runs only if downloadTrueTypeHeader returns false, so either way of sending
    // the header will do for the checks below.
    ASSERT_TRUE(writer->downloadTrueTypeHeader(*f, 4) ||
                writer->createFontDownload(*f, 4, 4) != nullptr);
    const Bytes header = headerData(written());
    ASSERT_GT(header.size(), 8u + 18);
    const Bytes gt(header.begin() + 8, header.end());
    ASSERT_EQ(gt[0], 'G');
    // The size is big-endian. The first byte is widened to unsigned before the shift by 24, since
    // a value of 0x80 or more would not fit a signed int there.
    const std::uint32_t size = std::uint32_t(gt[2]) << 24 | gt[3] << 16 | gt[4] << 8 | gt[5];
    // The segment after GT starts right where its size says.
    ASSERT_GT(gt.size(), 6 + size + 2);
    EXPECT_EQ(gt[6 + size], 'G');
    EXPECT_EQ(gt[6 + size + 1], 'C');
    // Cutting off the 6 bytes of tag and size lets the directory's offsets index this copy
    // directly.
    const Bytes table(gt.begin() + 6, gt.begin() + 6 + long(size));
    const unsigned count = table[4] << 8 | table[5];
    // Each table's bytes are at its offset, as in the font file.
    for (unsigned i = 0; i < count; ++i) {
        // An entry is 16 bytes: the tag, a checksum, then the offset at byte 8 and the length at
        // byte 12. The 12 bytes skipped first are the offset table.
        const std::uint8_t* entry = &table[12 + 16 * i];
        const std::string tag(entry, entry + 4);
        const std::uint32_t at =
            std::uint32_t(entry[8]) << 24 | entry[9] << 16 | entry[10] << 8 | entry[11];
        const std::uint32_t length =
            std::uint32_t(entry[12]) << 24 | entry[13] << 16 | entry[14] << 8 | entry[15];
        // The gdir entry is added for the printer and has no counterpart data in the font file to
        // compare.
        if (tag == "gdir") {
            continue;
        }
        // This has to hold before the bytes are compared, as the comparison would otherwise read
        // past the end of the segment.
        ASSERT_LE(at + length, size) << tag;
        const unsigned fontCount = fontBytes[4] << 8 | fontBytes[5];
        // The font file has the same directory layout, so its record is looked up by tag. Its
        // offset will usually differ, because the download carries fewer tables.
        for (unsigned k = 0; k < fontCount; ++k) {
            const std::uint8_t* record = &fontBytes[12 + 16 * k];
            if (std::string(record, record + 4) == tag) {
                const std::uint32_t from =
                    std::uint32_t(record[8]) << 24 | record[9] << 16 | record[10] << 8 | record[11];
                EXPECT_TRUE(std::equal(table.begin() + at, table.begin() + at + length,
                                       fontBytes.begin() + from))
                    << tag;
            }
        }
        // Tables start on multiples of four, so one whose length is not such a multiple needs
        // padding after it; without it, the next table's offset and data would drift apart.
        EXPECT_EQ(at % 4, 0u) << tag;
    }
}

TEST_F(FontDownloadTest, CompositePartsGoOncePerJobAndAgainAfterAnEviction) {
    auto f = font();
    writer->createFontDownload(*f, 4, 4);
    written();
    // The second C in the run adds nothing, since characters are remembered by code as soon as
    // they are sent.
    writer->downloadTrueTypeCharacters(*f, run("CAC"), run("CAC"));
    // C (glyph 3, a composite of glyphs 1 and 2) with its parts as 0xFFFF, then A: its glyph 1
    // went as a part already, but the code is new.
    EXPECT_EQ(charCodes(written()), (std::vector<std::uint16_t>{'C', 0xFFFF, 0xFFFF, 'A'}));
    writer->downloadTrueTypeCharacters(*f, run("AC"), run("AC"));
    EXPECT_TRUE(charCodes(written()).empty());

    // Evicted: RemoveFont; the next text sends the header, the default character, C and its
    // parts again.
    EXPECT_GT(pool().evictOne(), 0u);
    Bytes bytes = written();
    EXPECT_EQ(countOf(bytes, kXLOpRemoveFont), 1u);
    // No createFontDownload call is needed here: the text call finds the download gone and sends
    // the header itself. The state must also have forgotten its characters and parts, or C would
    // go out incomplete.
    writer->downloadTrueTypeCharacters(*f, run("C"), run("C"));
    bytes = written();
    EXPECT_EQ(countOf(bytes, kXLOpBeginFontHeader), 1u);
    EXPECT_EQ(charCodes(bytes), (std::vector<std::uint16_t>{0xFFFF, 'C', 0xFFFF, 0xFFFF}));
}

TEST_F(FontDownloadTest, AFullFontForgetsItsCharactersAndSendsThemAgain) {
    // The capacity is lastChar - firstChar + 1, here 2, so a third code cannot be remembered
    // beside the first two.
    GFontSignature signature = testSignature();
    signature.firstChar = 'A';
    signature.lastChar = 'B'; // two characters
    GTTFont f(&info, signature, GFontTransform(), nullptr);
    GXLDLState* state = writer->createFontDownload(f, 4, 4);
    EXPECT_EQ(state->characterCapacity(), 2);
    writer->downloadTrueTypeCharacters(f, run("A"), run("A"));
    written();
    writer->downloadTrueTypeCharacters(f, run("BC"), run("BC"));
    // C is a composite of the glyphs of A and B, yet no 0xFFFF follows it, because both glyphs
    // have already gone out with their own codes.
    EXPECT_EQ(charCodes(written()), (std::vector<std::uint16_t>{'B', 'C'}));
    EXPECT_FALSE(state->isCharacterDownloaded('A'));
}

TEST_F(FontDownloadTest, DeletingTheCurrentFontAndTheEndOfTheDocumentRemoveTheDownloads) {
    auto a = font();
    auto b = font("Other Face");
    writer->createFontDownload(*a, 4, 4);
    writer->createFontDownload(*b, 4, 4);
    writer->downloadTrueTypeCharacters(*a, run("ABC"), run("ABC"));
    // Deleting by name writes RemoveFont at once. The end of the document still writes two, one
    // for each download, so the deletion does not take the first font off the list worked through
    // there.
    EXPECT_EQ(writer->deleteFont("0TTTest Sans"), 0);
    const Bytes removed = written();
    EXPECT_EQ(countOf(removed, kXLOpRemoveFont), 1u);
    EXPECT_TRUE(contains(removed, "0TTTest Sans"));
    ASSERT_EQ(sendEnd(*writer), 0);
    // Both downloads are removed at the end of the document.
    const Bytes end = written();
    EXPECT_EQ(countOf(end, kXLOpRemoveFont), 2u);
    EXPECT_EQ(writer->memoryBudget().used(), 0u);
    expectWellFormedJob(channel.bytes.data(), channel.bytes.size(), "font-download.pxl");
}

// A writer whose selected font can be set, as a text run would.
class SelectingWriter : public GSaltor {
public:
    using GSaltor::GSaltor;
    // Goes through the protected font state directly, so that a selection can be made without
    // sending text. Only the name is set; the record's other fields keep their defaults.
    void select(const std::string& name) {
        GXLFontSelection record;
        record.name = name;
        fontState_.update(stream_, record, yResolution_);
    }
};

TEST_F(FontDownloadTest, DeletingTheSelectedFontForgetsTheSelection) {
    auto selecting = std::make_unique<SelectingWriter>(
        "XL", nullptr, new GConfiguration(kConfigurationId), 101, kAddOnSettingId,
        GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
    // The reference is taken before ownership moves to the fixture's writer. It stays valid as
    // long as that writer is not replaced, and gives access to select.
    SelectingWriter& probe = *selecting;
    writer = std::move(selecting);
    ASSERT_EQ(send(*writer, documentStart({}, &channel)), 0);
    probe.select("0TTTest Sans");
    // Deleting a font under another name must leave the selection alone. Only a deletion of the
    // selected name resets it to "No Font", so that later text has to select a font again.
    probe.deleteFont("1TTOther");
    EXPECT_EQ(probe.fontState().name, "0TTTest Sans");
    probe.deleteFont("0TTTest Sans");
    EXPECT_EQ(probe.fontState().name, "No Font");
}

TEST_F(FontDownloadTest, EvictionMakesRoomBeforeEachDownload) {
    // Two downloads would need 5808 bytes, more than the 5000 allowed, while one fits.
    writer->memoryBudget().reset(5000); // room for one download of the sample (2904 bytes)
    auto a = font();
    auto b = font("Other Face");
    writer->createFontDownload(*a, 4, 4);
    written();
    // The second header does not fit beside the first: the first is removed before it.
    writer->createFontDownload(*b, 4, 4);
    const Bytes bytes = written();
    EXPECT_EQ(countOf(bytes, kXLOpRemoveFont), 1u);
    // The removed font's name must come before the new one's, so that the printer has the memory
    // free when the new header arrives. The - 1 leaves out the literal's terminating zero, which
    // is not in the stream.
    EXPECT_LT(std::search(bytes.begin(), bytes.end(), std::begin("0TT"), std::end("0TT") - 1) -
                  bytes.begin(),
              std::search(bytes.begin(), bytes.end(), std::begin("1TT"), std::end("1TT") - 1) -
                  bytes.begin());
    // The evicted state stays attached to its font with 0 bytes, which is how later text can tell
    // that it must be sent again.
    EXPECT_EQ(a->downloadState()->downloadedBytes(), 0u);
}

// A font that cannot be sent still gets a state, but with a capacity of 0. Callers therefore need
// no null check, and text in that font writes neither header nor characters.
TEST_F(FontDownloadTest, FontsWithoutARequiredTableSendNoHeader) {
    for (const char* missing : {"head", "hhea", "hmtx", "maxp"}) {
        use(TrueTypeBuilder::sample().drop(missing));
        auto f = font();
        GXLDLState* state = writer->createFontDownload(*f, 4, 4);
        ASSERT_NE(state, nullptr) << missing;
        EXPECT_EQ(state->characterCapacity(), 0) << missing;
        writer->downloadTrueTypeCharacters(*f, run("A"), run("A"));
        const Bytes bytes = written();
        EXPECT_EQ(countOf(bytes, kXLOpBeginFontHeader), 0u) << missing;
        EXPECT_TRUE(charCodes(bytes).empty()) << missing;
    }
    // A glyph count of 0 is handled like a missing table.
    use(TrueTypeBuilder::sample().maxp(0));
    auto none = font();
    EXPECT_EQ(writer->createFontDownload(*none, 4, 4)->characterCapacity(), 0);
}

// Composites naming themselves, ids past the glyph count and cut records end the walk; long
// face names go out whole.
TEST_F(FontDownloadTest, HostileGlyphsAndNamesAreHandled) {
    // Glyph 1 names itself as a part, which would loop without a check for glyphs already sent,
    // and also glyph 900, far past the font's four glyphs.
    Bytes self = truetype_test::compositeGlyph({{0x0003, 1}, {0x0003, 900}});
    // Flag 0x20 on the first record announces another. Removing the last 5 bytes cuts into that
    // second record, so the walk must stop at the end of the data and not trust the flag.
    Bytes cut = truetype_test::compositeGlyph({{0x0023, 1}, {0x0003, 2}});
    cut.resize(cut.size() - 5);
    use(TrueTypeBuilder::sample().glyphs({{}, self, cut, truetype_test::rectangleGlyph(0, 0, 5, 5)},
                                         false));
    // At 300 characters the name is longer than a one-byte length can express.
    auto f = font(std::string(300, 'F'));
    writer->createFontDownload(*f, 4, 4);
    written();
    writer->downloadTrueTypeCharacters(*f, run("ABC"), run("ABC"));
    // A (a part of itself) once; B's cut record still names glyph 1, sent already.
    EXPECT_EQ(charCodes(written()), (std::vector<std::uint16_t>{'A', 'B', 'C'}));
    ASSERT_EQ(sendEnd(*writer), 0);
    expectWellFormedJob(channel.bytes.data(), channel.bytes.size(), "hostile-fonts.pxl");
}

// Places states in the pool by hand, without writing any download, so that the tests see the
// matching rule of findState alone.
class StateMatchTest : public FontDownloadTest {
protected:
    // A state of the type in the pool under the font's keys.
    GXLDLState* add(const GFont& keys, std::int16_t type) {
        auto state = std::make_unique<GXLDLState>(writer.get());
        state->setType(type);
        // The pool takes ownership in addState, so the plain pointer is kept first for the tests
        // to compare or adjust.
        GXLDLState* raw = state.get();
        pool().addState(*keys.description(), *keys.transformRecord(), std::move(state));
        return raw;
    }
};

TEST_F(StateMatchTest, TrueTypeDownloadsServeEverySizeAndAngleOfTheirFace) {
    auto ten = font("Test Sans", 10);
    GXLDLState* state = add(*ten, GDLStateImp::kDownloadedTrueTypeFont);
    auto large = font("Test Sans", 24, 90);
    GDLState* found = pool().findState(*large);
    ASSERT_NE(found, nullptr);
    // The bodies are compared, not the states themselves: fonts of different size or angle may be
    // given separate states as long as these share one download.
    EXPECT_EQ(&found->body(), &state->body());
    // A successful lookup also attaches the state to the font that asked.
    EXPECT_EQ(large->downloadState(), found);
    // Face names match by exact case.
    EXPECT_EQ(pool().findState(*font("test sans", 10)), nullptr);
    EXPECT_EQ(pool().findState(*font("Test Sans", 10, 0, 5)), nullptr); // another encoding
}

TEST_F(StateMatchTest, BitmapAndResidentStatesMatchBySize) {
    GFontSignature signature = testSignature();
    GFontTransform transform;
    GBitmapFont bitmap(&info, signature, transform, nullptr);
    add(bitmap, GDLStateImp::kDownloadedBitmapFont);
    struct Case {
        const char* what;
        void (*change)(GFontSignature&, GFontTransform&);
        bool matches;
    };
    // Each entry changes at most one field. The unchanged one shows that the keys do match, so a
    // miss in another entry comes from its field.
    const Case cases[] = {
        {"same", [](GFontSignature&, GFontTransform&) {}, true},
        {"height", [](GFontSignature& s, GFontTransform&) { s.height += 1; }, false},
        {"angle", [](GFontSignature&, GFontTransform& t) { t.escapement = 90.0f; }, false},
        {"x scale", [](GFontSignature& s, GFontTransform&) { s.xScale = 2.0f; }, false},
        {"y scale", [](GFontSignature& s, GFontTransform&) { s.yScale = 2.0f; }, false},
        {"weight", [](GFontSignature&, GFontTransform& t) { t.requestedWeight = 700; }, false},
        {"italic", [](GFontSignature&, GFontTransform& t) { t.requestedItalic = 1; }, false},
    };
    for (const Case& c : cases) {
        // Fresh copies keep one case's change from carrying over into the next.
        GFontSignature s = signature;
        GFontTransform t = transform;
        c.change(s, t);
        GBitmapFont request(&info, s, t, nullptr);
        EXPECT_EQ(pool().findState(request) != nullptr, c.matches) << c.what;
    }

    // Resident fonts: scalable kind 1 serves any size, kind 2 only the same.
    for (std::uint16_t kind : {1, 2}) {
        GFontTransform resident;
        resident.renderFlags = 2;
        GFontSignature face = signature;
        // Each kind has its own face name; otherwise the state of kind 1, which serves any size,
        // would also answer the request meant for kind 2.
        face.faceName = "Resident " + std::to_string(kind);
        GBitmapFont keys(&info, face, resident, nullptr);
        GXLDLState* state = add(keys, GDLStateImp::kResidentFont);
        GDeviceFontDescription description;
        GDeviceFontDescription::Fields fields = description.fields();
        fields.scalableType = kind;
        state->xlBody().setResidentDescription(GDeviceFontDescription(fields));
        // The request differs from the state's keys in height alone, so the result depends on the
        // scalable kind.
        face.height = 99;
        GBitmapFont other(&info, face, resident, nullptr);
        EXPECT_EQ(pool().findState(other) != nullptr, kind == 1) << kind;
    }
}

} // namespace
