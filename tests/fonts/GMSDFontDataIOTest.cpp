/*
 * Checks how a font data file of a numbered slot is parsed into a device font list or reported
 * font by font to a callback. The files are built in memory, either as fixed bytes or by
 * msdFontFile, and many tests then patch a single field to see which damage is refused. A bad
 * header rejects the whole file, while a bad entry is skipped and the next one is still read. The
 * two outputs differ: the list leaves out switched-off fonts and uses plain face names, the
 * callback sees those fonts too and gets names with style suffixes. The slot number decides the
 * object id and the storage type.
 */
#include "fonts/GMSDFontDataIO.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/GDeviceFontList.h"
#include "tests/support/HexBytes.h"
#include "tests/support/MSDFontFile.h"

namespace {

// Slot 7's file: "Alpha" (bold italic, scalable) and "Beta" (switched off, 12 high).
const std::vector<std::uint8_t> kGolden = hexBytes("00 00 00 00 32 00 00 00 07 00 00 00 07 00 28 00"
                                                   "00 00 03 00 2F 00 00 00 00 00 01 00 02 00 00 00"
                                                   "32 00 00 00 59 00 00 00 44 49 4D 4D 20 41 00 51"
                                                   "58 00 1E 00 00 00 06 00 1E 00 00 00 03 00 24 00"
                                                   "00 00 BC 02 01 00 21 02 00 00 02 00 65 00 05 00"
                                                   "41 6C 70 68 61 00 53 31 00 1E 00 00 00 05 00 1E"
                                                   "00 00 00 03 00 23 00 00 00 90 01 00 00 04 83 0C"
                                                   "00 02 00 65 00 66 00 42 65 74 61 00 53 32 00 51"
                                                   "58 44");
const MSDFontRecord kAlpha{"Alpha", "S1", 700, 1, 0x21, 2, 0, {101, 5}};
const MSDFontRecord kBeta{"Beta", "S2", 400, 0, 0x04, 0x83, 12, {101, 102}};
constexpr std::size_t kAlphaAt = 0x32;
// The distance to the first entry is 39 bytes: a 30-byte record, then "Alpha" and "S1" with their
// closing zeros, 6 and 3 bytes.
constexpr std::size_t kBetaAt = 0x59;

std::unique_ptr<GMSDFontDataIO> reader(int slot, std::vector<std::uint8_t> bytes) {
    return std::make_unique<GMSDFontDataIO>(slot,
                                            std::make_unique<KitBinaryFile>(std::move(bytes)));
}

std::unique_ptr<GDeviceFontList> fontsOf(int slot, std::vector<std::uint8_t> bytes) {
    // The reader is a temporary that is gone when this statement ends, so the returned list has to
    // stand on its own. The caller owns it.
    return std::unique_ptr<GDeviceFontList>(reader(slot, std::move(bytes))->buildFontList());
}

std::vector<std::string> facesOf(const GDeviceFontList* list) {
    std::vector<std::string> faces;
    for (const GDeviceFontDescription& d : list->descriptions()) {
        faces.push_back(d.faceName());
    }
    return faces;
}

std::vector<int> encodingsOf(const GDeviceFontDescription& description) {
    return {description.encodings().begin(), description.encodings().end()};
}

struct Reported {
    std::string faceName;
    std::string selectionString;
    std::vector<std::uint8_t> entry;
    std::uint32_t userData;
};
std::vector<Reported> reported;

std::int16_t record(const char* faceName, const char* selection,
                    std::span<const std::uint8_t> entry, std::uint32_t userData) {
    // A span does not own its bytes, so the entry is copied for checks that run after the callback
    // has returned.
    reported.push_back({faceName, selection, {entry.begin(), entry.end()}, userData});
    // The answer depends on how many fonts are already recorded, so a test that checks the sum has
    // to clear the list first.
    return static_cast<std::int16_t>(reported.size() == 1 ? 5 : -2);
}

void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    msd_file::put16(bytes, at, value);
}
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    msd_file::put32(bytes, at, value);
}

TEST(GMSDFontDataIOTest, BuilderWritesTheGoldenFile) {
    // Ties the builder to the fixed bytes. The later tests that build their own files depend on it
    // writing the right layout.
    EXPECT_EQ(msdFontFile(7, {kAlpha, kBeta}), kGolden);
}

TEST(GMSDFontDataIOTest, ListOfTheGoldenFileInSlot7) {
    auto io = reader(7, kGolden);
    std::int32_t id = -1;
    ASSERT_NE(io->load(id), nullptr);
    EXPECT_EQ(id, 423);
    EXPECT_EQ(io->stamp(), 7u);
    std::unique_ptr<GDeviceFontList> list(io->buildFontList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectId(), 423);
    EXPECT_EQ(list->stamp(), 7u);
    ASSERT_EQ(list->descriptions().size(), 1u) << "Beta is switched off";
    const GDeviceFontDescription& alpha = list->descriptions()[0];
    EXPECT_EQ(alpha.faceName(), "Alpha") << "no style suffixes in a list";
    EXPECT_EQ(alpha.selectionString(), "S1");
    EXPECT_EQ(alpha.primaryEncoding(), kWesternEncoding);
    // The symbol set codes 101 and 5 map to encodings 4 and 3, in the order of the file.
    EXPECT_EQ(encodingsOf(alpha), (std::vector<int>{4, 3}));
    EXPECT_EQ(alpha.weight(), 700);
    EXPECT_EQ(alpha.italic(), 1);
    EXPECT_EQ(alpha.style(), 32);
    EXPECT_EQ(alpha.attributeFlag(), 1);
    EXPECT_EQ(alpha.scalableType(), 1);
    EXPECT_EQ(alpha.height(), 0);
    EXPECT_EQ(alpha.tableKey(), 0);
    // Slot 7 can also give storage type 7, but that takes attribute bit 0x04, which Alpha does not
    // have.
    EXPECT_EQ(alpha.storageType(), 4);
}

TEST(GMSDFontDataIOTest, CallbackSeesEveryFontWithStyleSuffixesAndItsEntry) {
    reported.clear();
    auto io = reader(7, kGolden);
    // The answers of the callback are added up: 5 + (-2) = 3. Read as unsigned, the -2 would count
    // as 65534 and give 65539.
    EXPECT_EQ(io->forEachFont(record, 99), 3) << "5 and -2, sign-extended";
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].faceName, "Alpha -Bd -It");
    EXPECT_EQ(reported[0].selectionString, "S1");
    // The entry handed over is the fixed part of 26 bytes plus two bytes for each of the two
    // codes, so 30, without the texts behind it.
    EXPECT_EQ(reported[0].entry, std::vector<std::uint8_t>(kGolden.begin() + kAlphaAt,
                                                           kGolden.begin() + kAlphaAt + 30));
    EXPECT_EQ(reported[0].userData, 99u);
    EXPECT_EQ(reported[1].faceName, "Beta");
    EXPECT_EQ(reported[1].selectionString, "S2");
    ASSERT_EQ(reported[1].entry.size(), 30u);
    EXPECT_EQ(reported[1].entry[21], 0x83) << "the switched-off bit reaches the callback";
    EXPECT_EQ(io->forEachFont(nullptr, 0), 0);
}

TEST(GMSDFontDataIOTest, DimmFlagGivesType7OnlyInADimmSlot) {
    std::vector<std::uint8_t> flagged = kGolden;
    // Sets bit 0x04 in Alpha's attribute byte, turning 0x21 into 0x25. Slots 7 and 9 answer it
    // with type 7, the others tried here keep their own type.
    flagged[kAlphaAt + 20] = 0x25;
    struct Case {
        int slot;
        std::uint16_t type;
        std::int32_t id;
    };
    for (const Case& c :
         {Case{7, 7, 423}, Case{4, 3, 418}, Case{0, 1, 416}, Case{3, 2, 421}, Case{9, 7, 429}}) {
        SCOPED_TRACE(c.slot);
        auto list = fontsOf(c.slot, flagged);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->objectId(), c.id);
        ASSERT_EQ(list->descriptions().size(), 1u);
        EXPECT_EQ(list->descriptions()[0].storageType(), c.type);
    }
    // A slot outside 0 to 9 has storage type 0, yet its file is still read and its fonts are
    // listed.
    for (int slot : {-1, 10, 11}) {
        EXPECT_EQ(GMSDFontDataIO::storageType(slot, true), 0) << slot;
        auto list = fontsOf(slot, flagged);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->descriptions()[0].storageType(), 0);
    }
}

TEST(GMSDFontDataIOTest, EncodingsFromTheSymbolSetCodes) {
    struct Case {
        std::vector<std::uint16_t> codes;
        std::vector<int> encodings;
        int primary;
    };
    // Repeated encodings are kept, so {101, 102} gives 4 twice. There a 16 is added at the end and
    // becomes the primary one, while {101, 5} stays at {4, 3} with 4 as primary. {101, 207}
    // already yields a 16 and does not get a second.
    const Case cases[] = {
        {{101}, {4}, 4},           {{101, 5}, {4, 3}, 4}, {{101, 102}, {4, 4, 16}, 16},
        {{101, 207}, {4, 16}, 16}, {{999}, {0}, 0},       {{5, 101, 55}, {3, 4, 7, 16}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.codes));
        auto list = fontsOf(0, msdFontFile(1, {{"F", "S", 400, 0, 0, 2, 0, c.codes}}));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->descriptions().size(), 1u);
        EXPECT_EQ(encodingsOf(list->descriptions()[0]), c.encodings);
        EXPECT_EQ(list->descriptions()[0].primaryEncoding(), c.primary);
    }
}

TEST(GMSDFontDataIOTest, SymbolSetCodeTable) {
    const std::vector<std::pair<std::vector<std::uint16_t>, int>> table = {
        {{5}, 3},
        {{6}, 53},
        {{7}, 55},
        {{8}, 54},
        {{51, 52, 53, 54, 58, 214}, 9},
        {{55, 153, 211}, 7},
        {{56, 215}, 12},
        {{57, 213}, 8},
        {{101, 102, 106, 107, 210}, 4},
        {{103, 208}, 5},
        {{105, 152, 212}, 6},
        {{108, 151, 209}, 14},
        {{201}, 15},
        {{202}, 17},
        {{203}, 18},
        {{204}, 19},
        {{205}, 21},
        {{206}, 23},
        {{207}, 16},
        {{216}, 22},
        {{217}, 20},
        {{0, 1, 4, 9, 50, 59, 100, 104, 109, 150, 154, 200, 218, 0xFFFF}, 0},
    };
    for (const auto& [codes, encoding] : table) {
        for (std::uint16_t code : codes) {
            EXPECT_EQ(GMSDFontDataIO::encodingOfCode(code), encoding) << code;
        }
    }
}

TEST(GMSDFontDataIOTest, KindAndAttributesGiveTypeFlagAndStyle) {
    struct Case {
        std::uint8_t attributes;
        std::uint8_t kind;
        int scalable;
        int flag;
        int style;
    };
    // Kinds 2, 3 and 4 give scalable types 1, 2 and 5, other kinds give 0. For a scalable font the
    // flag is attribute bit 0; for the rest it is 1 even with that bit clear, as in the row with
    // 0x50. The style is the high four bits up to 0x50, so 0x50 gives 80, while 0x60 and 0xF1 give
    // 0.
    const Case cases[] = {
        {0x00, 2, 1, 0, 0}, {0x01, 3, 2, 1, 0}, {0x10, 4, 5, 0, 16},    {0x50, 0, 0, 1, 80},
        {0x60, 1, 0, 1, 0}, {0xF1, 5, 0, 1, 0}, {0x30, 0x7F, 0, 1, 48}, {0x40, 0x02, 1, 0, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.attributes) << " " << int(c.kind));
        auto list =
            fontsOf(0, msdFontFile(1, {{"F", "S", 400, 0, c.attributes, c.kind, 9, {101}}}));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->descriptions().size(), 1u);
        const GDeviceFontDescription& d = list->descriptions()[0];
        EXPECT_EQ(d.scalableType(), c.scalable);
        EXPECT_EQ(d.attributeFlag(), c.flag);
        EXPECT_EQ(d.style(), c.style);
        EXPECT_EQ(d.height(), 9);
    }
}

TEST(GMSDFontDataIOTest, FilesWithoutFontsAndRefusedHeaders) {
    using Patch = void (*)(std::vector<std::uint8_t>&);
    // The parts of the header must end within its block of 50 bytes. Five offsets from byte 32 on
    // end at 52, a name of 11 bytes at 40 ends at 51, and a creator of 3 bytes at 48 ends at 51 as
    // well. The file has 130 bytes, so a block of 131 is one too many. The huge values would wrap
    // around in a 32-bit sum and then look small, so they need a check that does not overflow.
    const std::pair<const char*, Patch> cases[] = {
        {"35 bytes", [](std::vector<std::uint8_t>& b) { b.resize(35); }},
        {"block size 35", [](std::vector<std::uint8_t>& b) { put32(b, 4, 35); }},
        {"block past the file", [](std::vector<std::uint8_t>& b) { put32(b, 4, 131); }},
        {"block size huge", [](std::vector<std::uint8_t>& b) { put32(b, 4, 0xFFFFFFF0); }},
        {"offset table past the block", [](std::vector<std::uint8_t>& b) { put16(b, 28, 5); }},
        {"device name past the block", [](std::vector<std::uint8_t>& b) { put16(b, 12, 11); }},
        {"device name offset huge", [](std::vector<std::uint8_t>& b) { put32(b, 14, 0xFFFFFFFF); }},
        {"creator past the block", [](std::vector<std::uint8_t>& b) { put32(b, 20, 48); }},
        {"creator length huge", [](std::vector<std::uint8_t>& b) { put16(b, 18, 0xFFFF); }},
    };
    for (const auto& [name, patch] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes = kGolden;
        patch(bytes);
        auto io = reader(7, bytes);
        std::int32_t id = -1;
        EXPECT_EQ(io->load(id), nullptr);
        // A refused header sets the id to 0, unlike open on a file that cannot be opened, which
        // still gives the slot's id.
        EXPECT_EQ(id, 0);
        EXPECT_EQ(io->stamp(), 0u);
        EXPECT_EQ(io->buildFontList(), nullptr);
        EXPECT_EQ(io->forEachFont(record, 0), 0);
    }
    std::vector<std::uint8_t> upperCount = kGolden;
    put32(upperCount, 28, 0x00010002);
    EXPECT_EQ(fontsOf(7, upperCount)->descriptions().size(), 1u) << "the low 16 bits count";
}

TEST(GMSDFontDataIOTest, MalformedEntriesAreSkipped) {
    // Both fonts in use; the first is damaged, the second must still be read.
    const MSDFontRecord first{"First", "S1", 400, 0, 0, 2, 0, {101, 5}};
    const MSDFontRecord second{"Second", "S2", 400, 0, 0, 2, 0, {101}};
    const std::vector<std::uint8_t> base = msdFontFile(3, {first, second});
    // A single byte is enough here because the offset is below 256.
    const std::size_t at = base[32]; // the first entry's offset
    using Patch = void (*)(std::vector<std::uint8_t>&, std::size_t);
    // An undamaged first entry has two codes and so a record length of 30, which makes 28 and 32
    // both wrong. In the cases about codes the length is changed to match, 26 for none and 26 +
    // 0x10000 for 0x8000 codes, so it is the code count itself that must be refused. "First" takes
    // 6 bytes with its zero and "S1" takes 3, so lengths of 5 and 2 cut the zero off.
    const std::pair<const char*, Patch> cases[] = {
        {"offset past the file",
         [](std::vector<std::uint8_t>& b, std::size_t) { put32(b, 32, 0x7FFFFFF0); }},
        {"offset huge",
         [](std::vector<std::uint8_t>& b, std::size_t) { put32(b, 32, 0xFFFFFFFF); }},
        {"offset near the end",
         [](std::vector<std::uint8_t>& b, std::size_t) {
             put32(b, 32, static_cast<std::uint32_t>(b.size() - 10));
         }},
        {"record length too short",
         [](std::vector<std::uint8_t>& b, std::size_t e) { put32(b, e, 28); }},
        {"record length too long",
         [](std::vector<std::uint8_t>& b, std::size_t e) { put32(b, e, 32); }},
        {"no codes",
         [](std::vector<std::uint8_t>& b, std::size_t e) {
             put16(b, e + 24, 0);
             put32(b, e, 26);
         }},
        {"codes past the file",
         [](std::vector<std::uint8_t>& b, std::size_t e) {
             put16(b, e + 24, 0x8000);
             put32(b, e, 26 + 0x10000);
         }},
        {"face name past the file",
         [](std::vector<std::uint8_t>& b, std::size_t e) { put16(b, e + 4, 0xFFFF); }},
        {"face name offset past the file",
         [](std::vector<std::uint8_t>& b, std::size_t e) { put32(b, e + 6, 0xFFF0); }},
        {"face name without its zero",
         [](std::vector<std::uint8_t>& b, std::size_t e) { put16(b, e + 4, 5); }},
        {"empty face name",
         [](std::vector<std::uint8_t>& b, std::size_t e) { put16(b, e + 4, 0); }},
        {"selection without its zero",
         [](std::vector<std::uint8_t>& b, std::size_t e) { put16(b, e + 10, 2); }},
        {"selection past the file",
         [](std::vector<std::uint8_t>& b, std::size_t e) { put32(b, e + 12, 0xFFFF); }},
    };
    for (const auto& [name, patch] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes = base;
        patch(bytes, at);
        auto list = fontsOf(0, bytes);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(facesOf(list.get()), std::vector<std::string>{"Second"});
        EXPECT_EQ(list->stamp(), 3u);
        reported.clear();
        reader(0, bytes)->forEachFont(record, 0);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].faceName, "Second");
    }
    // The offset's high 16 bits are not used; a zero inside a text ends it.
    std::vector<std::uint8_t> bytes = base;
    // Text offsets count from the start of the entry, and the name begins at 30, right behind the
    // codes. With the high half ignored, 0x0001001E still reads as 30, and the zero written two
    // bytes into "First" leaves "Fi".
    put32(bytes, at + 6, 0x00010000 + 30);
    bytes[at + 30 + 2] = 0;
    EXPECT_EQ(facesOf(fontsOf(0, bytes).get()), (std::vector<std::string>{"Fi", "Second"}));
}

TEST(GMSDFontDataIOTest, AllCodesOfAFontAreRead) {
    // Forty codes, the last one different, show that reading does not stop early. They give 40
    // encodings in order, and the added Unicode one makes 41, at index 40.
    std::vector<std::uint16_t> codes(40, 101);
    codes[39] = 5;
    auto list = fontsOf(0, msdFontFile(1, {{"Many", "S", 400, 0, 0, 2, 0, codes}}));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->descriptions().size(), 1u);
    const GEncodingVector& encodings = list->descriptions()[0].encodings();
    EXPECT_EQ(encodings.entries(), 41u);
    EXPECT_EQ(encodings.at(39), kSymbolEncoding);
    EXPECT_EQ(encodings.at(40), kUnicodeEncoding);
}

TEST(GMSDFontDataIOTest, NoFileNoFonts) {
    GMSDFontDataIO unnamed(7, std::string());
    std::int32_t id = 0;
    // The id is set from the slot even when no file can be opened, so id changes from 0 to 423
    // while the result is null.
    EXPECT_EQ(unnamed.open(id), nullptr);
    EXPECT_EQ(id, 423);
    EXPECT_EQ(unnamed.buildFontList(), nullptr);
    EXPECT_EQ(unnamed.forEachFont(record, 0), 0);
    GMSDFontDataIO missing(2, "C:\\NO\\SUCH\\FILE.FNT");
    EXPECT_EQ(missing.open(id), nullptr);
    EXPECT_EQ(id, 420);
    EXPECT_EQ(missing.stamp(), 0u);
}

} // namespace
