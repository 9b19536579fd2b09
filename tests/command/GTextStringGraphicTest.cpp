// Text runs: how the constructor turns characters into codes and advances, justification,
// the user-defined and code-list tests, borrowed buffers, and stored forms with missing parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "command/GTextStringGraphic.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StoredForms.h"

namespace {
using Bytes = std::vector<std::uint8_t>;
using Codes = std::vector<std::uint16_t>;
using Advances = std::vector<std::int16_t>;

class TextRuns : public CommandTest {};

// Lists the codes as the text sees them, so a joined pair of bytes gives a single entry.
Codes codesOf(const GTextString& text) {
    Codes out;
    for (std::uint16_t i = 0; i < text.length(); ++i) {
        out.push_back(text.codeAt(i));
    }
    return out;
}

Advances xOf(const GTextEscapements& escapements) {
    Advances out;
    for (std::uint16_t i = 0; i < escapements.count(); ++i) {
        out.push_back(escapements.xAt(i));
    }
    return out;
}

Advances yOf(const GTextEscapements& escapements) {
    Advances out;
    for (std::uint16_t i = 0; i < escapements.count(); ++i) {
        out.push_back(escapements.yAt(i));
    }
    return out;
}

// Builds a text with a fixed position and no bundle. count is in bytes, or in 16-bit units for the
// encodings that take 16-bit input. The default font is a new object on each call, handed over to
// the text. Characters and advances may be viewed instead of copied, so a buffer has to last until
// ownData() or the end of the text.
std::unique_ptr<GTextStringGraphic> run(std::int16_t encoding, const void* characters,
                                        std::uint16_t count, const std::int16_t* advances = nullptr,
                                        GFont* font = new RecordingFont,
                                        GTextJustification* justification = nullptr) {
    return std::make_unique<GTextStringGraphic>(font, encoding, characters, advances, 1, count,
                                                GPoint{100, 200}, justification, nullptr);
}

// The bytes are chosen at the edges of the lead ranges. In the first row 0x81 and 0x9F join the
// byte after them while 0xA0 between them stands alone, so five bytes give three codes. One joined
// pair is enough to make the whole text 2 bytes wide; without one it stays 1 byte wide, even in a
// double-byte encoding.
TEST_F(TextRuns, LeadBytesJoinTheNextByteInTheirEncodingOnly) {
    struct Case {
        std::int16_t encoding;
        Bytes bytes;
        Codes codes;
        std::int16_t width;
    };
    const Case cases[] = {
        {17, {0x81, 0x40, 0xA0, 0x9F, 0x41}, {0x8140, 0xA0, 0x9F41}, 2},
        {17, {0xE0, 0x40, 0xFD, 0xFC, 0x41}, {0xE040, 0xFD, 0xFC41}, 2},
        {18, {0xA1, 0xA1, 0xA0, 0xFE, 0xA1}, {0xA1A1, 0xA0, 0xFEA1}, 2},
        {19, {0x81, 0x40, 0x80, 0xFE, 0x41}, {0x8140, 0x80, 0xFE41}, 2},
        {20, {0xA1, 0xA1, 0xFF, 0xFE, 0xA1}, {0xA1A1, 0xFF, 0xFEA1}, 2},
        {21, {0x81, 0x41, 0x80, 0xFE, 0x41}, {0x8141, 0x80, 0xFE41}, 2},
        {22, {0x84, 0x41, 0x83, 0xF9, 0x41, 0xFA}, {0x8441, 0x83, 0xF941, 0xFA}, 2},
        {23, {0x81, 0x40, 0xFF, 0xFE, 0x41}, {0x8140, 0xFF, 0xFE41}, 2},
        // Without a lead byte, or one that is last, a double-byte text stays 1-byte.
        {17, {0x41, 0xA0, 0x81}, {0x41, 0xA0, 0x81}, 1},
        // Other encodings never join.
        {4, {0x81, 0x40}, {0x81, 0x40}, 1},
        {24, {0xE0, 0x40}, {0xE0, 0x40}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        auto text = run(c.encoding, c.bytes.data(), static_cast<std::uint16_t>(c.bytes.size()));
        ASSERT_NE(text->textString(), nullptr);
        EXPECT_EQ(codesOf(*text->textString()), c.codes);
        EXPECT_EQ(text->textString()->codeWidth(), c.width);
        EXPECT_EQ(text->textString()->encoding(), c.encoding);
        // Advances go by code, not by byte: three for the five bytes of the first row.
        EXPECT_EQ(text->escapements()->count(), c.codes.size());
    }
}

// 0xFF is the largest code that still fits a byte, and a single 0x100 keeps the whole text at 2
// bytes per code. Comparing with narrow after the construction also shows that the caller's array
// was not narrowed in place.
TEST_F(TextRuns, SixteenBitInputNarrowsWhenEveryCodeFitsAByte) {
    for (std::int16_t encoding : {1, 16}) {
        Codes narrow{0x41, 0xFF, 0x20};
        auto text = run(encoding, narrow.data(), 3);
        EXPECT_EQ(text->textString()->codeWidth(), 1);
        EXPECT_EQ(codesOf(*text->textString()), narrow);
        Codes wide{0x41, 0x100};
        text = run(encoding, wide.data(), 2);
        EXPECT_EQ(text->textString()->codeWidth(), 2);
        EXPECT_EQ(text->textString()->codes(), wide.data()); // viewed until ownData
    }
}

TEST_F(TextRuns, AdvancesOfJoinedCharactersAddUpAndMakeTheTotal) {
    Bytes bytes{0x81, 0x40, 0x41, 0xE0, 0x50};
    Advances advances{3, 4, 5, 6, 7};
    auto text = run(17, bytes.data(), 5, advances.data());
    // The pairs 0x8140 and 0xE050 take the sum of their bytes' advances, 3 + 4 = 7 and 6 + 7 = 13,
    // around the single 5. With the font at angle 0 no y array is made.
    EXPECT_EQ(xOf(*text->escapements()), (Advances{7, 5, 13}));
    EXPECT_EQ(text->escapements()->yAdvances(), nullptr);
    EXPECT_EQ(text->totalAdvance(), 25);

    // Without advances the font's widths are used; a null font gives zeros and angle 0.
    text = run(17, bytes.data(), 5);
    // The font is asked once per joined code, so the total is 3 times 10 and not 5 times 10.
    EXPECT_EQ(xOf(*text->escapements()), (Advances{10, 10, 10}));
    EXPECT_EQ(text->totalAdvance(), 30);
    // Encoding 4 joins nothing, so the same five bytes now give five advances.
    text = run(4, bytes.data(), 5, nullptr, nullptr);
    EXPECT_EQ(xOf(*text->escapements()), (Advances{0, 0, 0, 0, 0}));
    EXPECT_EQ(text->totalAdvance(), 0);

    // The total is a 16-bit sum.
    Advances large{30000, 30000, 10000};
    // 30000 + 30000 + 10000 is 70000, which wraps to 70000 - 65536 = 4464.
    text = run(4, bytes.data(), 3, large.data());
    EXPECT_EQ(text->totalAdvance(), 4464);
}

TEST_F(TextRuns, TheFontsEscapementTurnsTheAdvances) {
    auto* font = new RecordingFont;
    // The angle has to be set before the text is built, because the constructor turns the
    // advances. At 90 degrees they lie wholly along y, negative because up is towards smaller y,
    // and the x array is left out.
    font->angle = 90.0f;
    Bytes bytes{'a', 'b', 'c'};
    Advances advances{10, 10, 10};
    auto text = run(4, bytes.data(), 3, advances.data(), font);
    EXPECT_EQ(text->escapements()->xAdvances(), nullptr);
    EXPECT_EQ(yOf(*text->escapements()), (Advances{-10, -10, -10}));
    EXPECT_EQ(advances, (Advances{10, 10, 10})); // the caller's array is left alone

    GShortArray fives(3);
    for (std::uint16_t i = 0; i < 3; ++i) {
        fives.setAt(i, 5);
    }
    GTextEscapements turned(fives, GAngle(45.0f));
    // Each 5 has an x part of about 3.54. The running positions 3.54, 7.07 and 10.61 round to 4, 7
    // and 11, and their differences are 4, 3 and 4. Rounding each advance by itself would give 4,
    // 4, 4 and let the error grow along the line.
    EXPECT_EQ(xOf(turned), (Advances{4, 3, 4}));
    EXPECT_EQ(yOf(turned), (Advances{-4, -3, -4}));
}

TEST_F(TextRuns, AnActiveJustificationAddsItsExtrasToTheStoredAdvances) {
    Bytes bytes{'x', ' ', 'x', ' ', 'x', ' ', 'x'};
    Advances advances(7, 10);
    GTextJustification justification({1, 1, 0, 4, 4}, {3, 1, 2, 3, 3}, 0, 0);
    auto text = run(4, bytes.data(), 7, advances.data(), new RecordingFont, &justification);
    // The first record adds 1 to each of the four x, giving 11. The second adds 4, 4 and 3 to the
    // three spaces, giving 14, 14 and 13. A space gets the break extra in place of the character
    // extra, not on top of it: 44 + 41 = 85.
    EXPECT_EQ(xOf(*text->escapements()), (Advances{11, 14, 11, 14, 11, 13, 11}));
    EXPECT_EQ(text->totalAdvance(), 85);
    EXPECT_EQ(advances, Advances(7, 10));
    EXPECT_FALSE(justification.isActive()); // both records used up

    // An inactive one adds nothing; a null font has no break character.
    GTextJustification idle({0, 1, 0, 5, 5}, {0, 1, 0, 5, 5}, 0, 1);
    text = run(4, bytes.data(), 7, advances.data(), new RecordingFont, &idle);
    EXPECT_EQ(text->totalAdvance(), 70);
    // With no break character the spaces count as ordinary characters, so all seven advances grow
    // by the 2 of the first record and the 5 of the break record does not show.
    GTextJustification each({2, 1, 0, 1, 1}, {5, 1, 0, 9, 9}, 1, 1);
    text = run(4, bytes.data(), 7, advances.data(), nullptr, &each);
    EXPECT_EQ(xOf(*text->escapements()), Advances(7, 12));
}

TEST_F(TextRuns, JustificationRecordsCountDown) {
    GTextJustification justification({2, 1, 0, 0, 0}, {3, 1, 2, 3, 3}, 0, 1);
    // The break record gives 3 to three breaks and 1 more to the first two of them, so the calls
    // answer 4, 4, 3 and then 0. Each call uses up a break, which is why the order of these checks
    // matters. The character record has counts of 0 and gives nothing in spite of its 2.
    EXPECT_EQ(justification.breakExtra(), 4);
    EXPECT_EQ(justification.breakExtra(), 4);
    EXPECT_EQ(justification.breakExtra(), 3);
    EXPECT_EQ(justification.breakExtra(), 0);
    EXPECT_EQ(justification.characterExtra(), 0);
    // With 1 as the third argument the first record serves both characters and breaks and does not
    // run down: a hundred calls still answer 2, and so does breakExtra() although the second
    // record is empty.
    GTextJustification fixed({2, 9, 9, 0, 0}, {}, 1, 1);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(fixed.characterExtra(), 2);
    }
    EXPECT_EQ(fixed.breakExtra(), 2);
    EXPECT_FALSE(GTextJustification().isActive());
}

TEST_F(TextRuns, UserDefinedCodesAndCodeLists) {
    struct Case {
        std::int16_t encoding;
        Codes codes; // 16-bit input
        bool userDefined;
    };
    // Rows set a code inside a user-defined range against one outside it: in encoding 17, 0xF040
    // counts and 0xF9FD does not. The 0x100 beside the Unicode 0xEDE8 is not user-defined either,
    // so it cannot sway the answer.
    const Case cases[] = {
        {16, {0x41, 0xE000}, true},   {16, {0xEDE8, 0x100}, false}, {17, {0xF040, 0x100}, true},
        {17, {0xF9FD, 0x100}, false}, {18, {0xAA41, 0x100}, true},  {18, {0xA0FF, 0x100}, false},
        {19, {0xA1A0, 0x100}, true},  {19, {0xA17F, 0x100}, false}, {19, {0xF8A1, 0x100}, true},
        {19, {0xABA0, 0x100}, false}, {21, {0xFEFE, 0x100}, true},  {21, {0xC9A0, 0x100}, false},
        {23, {0x8E40, 0x100}, true},  {23, {0xA1A1, 0x100}, false}, {20, {0xFEFE, 0x100}, false},
        {16, {0x41, 0xE0}, false}, // a 1-byte text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes[0]);
        // Unicode from 16-bit input, the double-byte encodings from their bytes.
        auto command = run(16, c.codes.data(), static_cast<std::uint16_t>(c.codes.size()));
        if (c.encoding != 16) {
            Bytes bytes;
            for (std::uint16_t code : c.codes) {
                // High byte first, so that 0xF040 becomes F0 40 and the constructor joins it back
                // into the same code.
                bytes.push_back(static_cast<std::uint8_t>(code >> 8));
                bytes.push_back(static_cast<std::uint8_t>(code));
            }
            command = run(c.encoding, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
        }
        EXPECT_EQ(command->containsUserDefinedCharacters(), c.userDefined);
    }

    Bytes abc{'A', 'B', 'C'};
    auto text = run(4, abc.data(), 3);
    // A code list starts with its count, followed by that many codes in rising order.
    const std::uint16_t empty[] = {0};
    const std::uint16_t hit[] = {2, 0x30, 0x43};
    const std::uint16_t another[] = {3, 0x30, 0x42, 0x44};
    // Stops at the first larger code: the 0x41 after 0x50 is never reached.
    const std::uint16_t unordered[] = {2, 0x50, 0x41};
    EXPECT_FALSE(text->containsAnyCode(empty));
    EXPECT_FALSE(text->containsAnyCode(nullptr));
    // The text holds 0x41, 0x42 and 0x43: 0x43 is the last code of this list, and 0x42 is in the
    // middle of the next one.
    EXPECT_TRUE(text->containsAnyCode(hit));
    EXPECT_TRUE(text->containsAnyCode(another));
    EXPECT_FALSE(run(4, "A", 1)->containsAnyCode(unordered));
}

// A null pointer wins over the count of 5 and gives an empty text. ownData() still answers 1, as
// having nothing to copy is no failure.
TEST_F(TextRuns, NothingToDrawIsSafe) {
    auto text = run(17, nullptr, 5);
    EXPECT_EQ(text->textString()->length(), 0);
    EXPECT_EQ(text->escapements()->count(), 0);
    EXPECT_EQ(text->totalAdvance(), 0);
    text = run(16, "", 0);
    EXPECT_EQ(text->textString()->length(), 0);
    EXPECT_EQ(text->ownData(), 1);
}

TEST_F(TextRuns, OwnedTextAndAdvancesOutliveTheCallersBuffers) {
    auto* bytes = new std::uint8_t[3]{'a', 'b', 'c'};
    auto* advances = new std::int16_t[3]{4, 5, 6};
    auto* font = new RecordingFont(GFont::kTrueTypeFont);
    GTextStringGraphic text(font, 4, bytes, advances, 1, 3, GPoint{1, 2}, nullptr, nullptr);
    // Until ownData() the text points straight into both buffers, which is why they may be deleted
    // only after that call.
    EXPECT_EQ(text.textString()->codes(), bytes);
    EXPECT_EQ(text.escapements()->xAdvances(), advances);
    EXPECT_EQ(text.ownData(), 1);
    // ownData() also prepares the font's glyphs, once, with the value 2 that goes with a TrueType
    // font.
    EXPECT_EQ(font->textPreparations, std::vector<std::uint16_t>{2});
    delete[] bytes;
    delete[] advances;
    EXPECT_EQ(codesOf(*text.textString()), (Codes{'a', 'b', 'c'}));
    EXPECT_EQ(xOf(*text.escapements()), (Advances{4, 5, 6}));

    // The copy is deep: font, codes and escapements are new objects, so giving the original
    // another font afterwards changes only one side of the comparison.
    std::unique_ptr<GTextStringGraphic> copy(text.copy());
    EXPECT_NE(copy->font(), text.font());
    EXPECT_NE(copy->textString(), text.textString());
    EXPECT_NE(copy->escapements(), text.escapements());
    EXPECT_TRUE(copy->isEqual(&text));
    text.setFont(new RecordingFont(GFont::kBitmapFont));
    EXPECT_FALSE(copy->isEqual(&text));
}

const short kStreamKinds[] = {kBinaryFileKind, 0, 1, 2};

// Runs both font types through the four stream kinds. The bytes hold one joined pair, so the codes
// read back must be the joined 0x8140 and 0x41, not the three bytes given.
TEST_F(TextRuns, StoringPreparesTheGlyphsAndKeepsAllButTheFlags) {
    Bytes bytes{0x81, 0x40, 0x41};
    for (std::uint16_t type : {GFont::kBitmapFont, GFont::kTrueTypeFont}) {
        // A new font for each type, so its list of preparations starts empty; the text takes it
        // over.
        auto* font = new RecordingFont(type);
        GTextStringGraphic text(font, 17, bytes.data(), nullptr, 1, 3, GPoint{-5, 7}, nullptr,
                                new GGraphicBundle);
        for (short kind : kStreamKinds) {
            SCOPED_TRACE(kind);
            std::vector<std::uint8_t> stored = storeAs(kind, &text);
            std::unique_ptr<MPersistent> back = restoreAs(kind, stored);
            auto* read = dynamic_cast<GTextStringGraphic*>(back.get());
            ASSERT_NE(read, nullptr);
            EXPECT_TRUE(read->isEqual(&text));
            EXPECT_EQ(read->textFlags(), 1);
            EXPECT_EQ(read->position(), (GPoint{-5, 7}));
            EXPECT_EQ(codesOf(*read->textString()), (Codes{0x8140, 0x41}));
        }
        // One preparation per store, so four stores leave four entries: 1 for the bitmap font, 2
        // for the TrueType font.
        EXPECT_EQ(font->textPreparations, std::vector<std::uint16_t>(4, type == 1 ? 1 : 2));
    }
    Bytes one{'a'};
    // a and b differ only in the argument before the count, 1 against 0, and still have to compare
    // equal.
    GTextStringGraphic a(nullptr, 4, one.data(), nullptr, 1, 1, GPoint{}, nullptr, nullptr);
    GTextStringGraphic b(nullptr, 4, one.data(), nullptr, 0, 1, GPoint{}, nullptr, nullptr);
    EXPECT_TRUE(a.isEqual(&b));
}

TEST_F(TextRuns, StoredFormOnTheBinaryFile) {
    const std::int16_t advance = 6;
    GTextStringGraphic text(nullptr, 4, "a", &advance, 1, 1, GPoint{2, 3}, nullptr, nullptr);
    // Serial numbers are part of the stored form. Setting them to 0 on the command and on both
    // parts keeps the bytes the same from run to run.
    text.setSerialNumber(0);
    text.textString()->setSerialNumber(0);
    text.escapements()->setSerialNumber(0);
    // Values are stored low byte first: the advance 6 reads 06 00, and the position (2, 3) ends
    // the record as 02 00 03 00.
    const char* golden = "88 88 00 00 | 24 03 | 01 00 00 00 00 00 00 00 00 00 00 00 |"
                         "01 00 00 00 | FF FF 00 00 | 01 00 00 00 | 01 00 00 00 | FF FF 00 00 |"
                         "22 03 | 01 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 |"
                         "01 00 | 01 00 | 04 00 | 61 |"
                         "23 03 | 01 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 |"
                         "01 00 | 01 00 06 00 | 00 00 |"
                         "06 00 | 01 00 | 02 00 03 00";
    EXPECT_EQ(hexString(storeOnFile(&text)), hexString(hexBytes(golden)));
    EXPECT_EQ(kitRecursiveStoreSize(&text), hexBytes(golden).size());
}

TEST_F(TextRuns, RecordsWithMissingOrWrongPartsReadSafely) {
    // A default command stores three nil references and reads back with null parts.
    GTextStringGraphic empty;
    // Each call below meets null parts: ownData() has nothing to copy and answers 1, the two code
    // tests answer false, and copy() has to pass the nulls on.
    for (short kind : kStreamKinds) {
        std::unique_ptr<MPersistent> back = restoreAs(kind, storeAs(kind, &empty));
        auto* read = dynamic_cast<GTextStringGraphic*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->font(), nullptr);
        EXPECT_EQ(read->textString(), nullptr);
        EXPECT_EQ(read->escapements(), nullptr);
        EXPECT_EQ(read->ownData(), 1);
        EXPECT_FALSE(read->containsAnyCode(std::vector<std::uint16_t>{1, 0x41}.data()));
        EXPECT_FALSE(read->containsUserDefinedCharacters());
        EXPECT_TRUE(read->isEqual(&empty));
        std::unique_ptr<GTextStringGraphic> copy(read->copy());
        EXPECT_EQ(copy->font(), nullptr);
    }

    // Every cut of a whole record reads back as null.
    Bytes bytes{0x81, 0x40, 0x41};
    Advances advances{1, 2, 3};
    GTextStringGraphic text(new RecordingFont, 17, bytes.data(), advances.data(), 1, 3,
                            GPoint{-5, 7}, nullptr, new GGraphicBundle);
    for (short kind : kStreamKinds) {
        std::vector<std::uint8_t> whole = storeAs(kind, &text);
        // n runs from an empty stream to one byte short of the whole, so a cut can fall inside any
        // nested part. A command read only halfway must not be returned, unlike one with a part of
        // the wrong kind.
        for (std::size_t n = 0; n < whole.size(); ++n) {
            std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + n);
            EXPECT_EQ(restoreAs(kind, cut), nullptr) << kind << " cut at " << n;
        }
    }
}

// Records made by swapping stored parts: the text string's place holding escapements, and
// escapements of another length than the text.
TEST_F(TextRuns, PartsOfAnotherKindOrLengthAreDropped) {
    Bytes abc{'a', 'b', 'c'};
    GTextStringGraphic text(nullptr, 4, abc.data(), nullptr, 1, 3, GPoint{}, nullptr, nullptr);
    std::vector<std::uint8_t> whole = storeOnFile(&text);
    std::vector<std::uint8_t> string = storeOnFile(text.textString());
    std::vector<std::uint8_t> escapements = storeOnFile(text.escapements());
    // Two advances against the three codes of the text.
    GShortArray two(2);
    GTextEscapements shorter(two, GAngle());
    std::vector<std::uint8_t> shorterBytes = storeOnFile(&shorter);
    // Finds where a part sits inside the whole record. The first 4 bytes are skipped because only
    // a record stored on its own has them. A part that is not found gives whole.size(), which the
    // ASSERT_LT checks catch.
    auto find = [&](const std::vector<std::uint8_t>& part) {
        return std::search(whole.begin(), whole.end(), part.begin() + 4, part.end()) -
               whole.begin();
    };
    std::size_t stringAt = find(string);
    std::size_t escapementsAt = find(escapements);
    ASSERT_LT(stringAt, whole.size());
    ASSERT_LT(escapementsAt, whole.size());

    // Everything up to the string, then the escapements in the string's place, then the rest from
    // the real escapements on, so the record holds them twice.
    std::vector<std::uint8_t> wrongKind(whole.begin(), whole.begin() + stringAt);
    wrongKind.insert(wrongKind.end(), escapements.begin() + 4, escapements.end());
    wrongKind.insert(wrongKind.end(), whole.begin() + escapementsAt, whole.end());
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, wrongKind);
    auto* read = dynamic_cast<GTextStringGraphic*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->textString(), nullptr);
    // The second copy is in its proper place and is kept, as there is no text string left whose
    // length it could contradict.
    ASSERT_NE(read->escapements(), nullptr);

    // This record keeps the real string and swaps the escapements. The 8 bytes added at the end
    // are the command's own fields that follow them.
    std::vector<std::uint8_t> wrongLength(whole.begin(), whole.begin() + escapementsAt);
    wrongLength.insert(wrongLength.end(), shorterBytes.begin() + 4, shorterBytes.end());
    wrongLength.insert(wrongLength.end(), whole.end() - 8, whole.end());
    back = restoreAs(kBinaryFileKind, wrongLength);
    // The assignment above deleted the first record, so read has to be taken anew before it is
    // used.
    read = dynamic_cast<GTextStringGraphic*>(back.get());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->textString(), nullptr);
    EXPECT_EQ(read->escapements(), nullptr);
}

TEST_F(TextRuns, TextStringsAndEscapementsStoreTheirParts) {
    Codes three{0x100, 0x200, 0x300};
    GTextString wide(GCodeArray(three.data(), 3, false, 0), 16);
    // Three codes of 2 bytes each make the 6 bytes beyond an empty string.
    EXPECT_EQ(wide.binaryStoreSize(), GTextString().binaryStoreSize() + 6);
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, storeOnFile(&wide));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(&wide));

    GShortArray advances(2);
    advances.setAt(0, 7);
    // 270 degrees points the opposite way from 90, so the y advances stay positive: 7, and 0 for
    // the element that was not set. There is no x array, which the stored form has to keep apart
    // from an array of zeros.
    GTextEscapements onlyY(advances, GAngle(270.0f));
    for (short kind : kStreamKinds) {
        back = restoreAs(kind, storeAs(kind, &onlyY));
        auto* read = dynamic_cast<GTextEscapements*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->isEqual(&onlyY));
        EXPECT_EQ(read->xAdvances(), nullptr);
        EXPECT_EQ(yOf(*read), (Advances{7, 0}));
    }

    // A presence value of 2 reads as an absent array; a count past the data reads as null.
    std::vector<std::uint8_t> bytes = storeOnFile(&onlyY);
    std::vector<std::uint8_t> two = bytes;
    // The record ends with the 2-byte presence value of the y array and two advances of 2 bytes,
    // so the low byte of the presence value is 6 from the end.
    two[bytes.size() - 6] = 2;
    back = restoreAs(kBinaryFileKind, two);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<GTextEscapements*>(back.get())->yAdvances(), nullptr);
    std::vector<std::uint8_t> longer = storeOnFile(&wide);
    // The last 12 bytes are count, width, encoding and 6 bytes of codes. This changes the low byte
    // of the count from 3 to 255, far more codes than the data holds.
    longer[longer.size() - 12] = 0xFF;
    // Starts as false, so a true below can only come from restoreAs.
    bool failed = false;
    EXPECT_EQ(restoreAs(kBinaryFileKind, longer, &failed), nullptr);
    EXPECT_TRUE(failed);
}
} // namespace
