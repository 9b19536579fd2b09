// Text of the PostScript writer: wide runs shown subfont by subfont, pseudo-bold and italic
// simulation, font selection by kind, printer-resident fonts with their encoding vectors and
// code-page conversion, and the driver's font questions.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "command/GTextStringGraphic.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GTextEscapements.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPSDLStatePool.h"
#include "postscript/PSEncodingVectors.h"
#include "tests/postscript/PostScriptWriterFixture.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TestFontKinds.h"

namespace {

// What showText writes ahead of the first position in the tests that compare its whole output.
constexpr const char* kFill = "BRUSH_TYPE psisfill pop\r\n";

// Builds a run of 16-bit codes. For the downloaded fonts below, the high byte of a code picks the
// subfont and the low byte is the character shown: 0x141 is character 41 of subfont 1.
GTextString words(const std::vector<std::uint16_t>& codes, std::int16_t encoding) {
    GCodeArray array(static_cast<std::uint16_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        array.setAt(static_cast<std::uint16_t>(i), codes[i]);
    }
    return GTextString(array, encoding);
}

GTextString bytes(const std::string& codes, std::int16_t encoding) {
    GByteArray array(static_cast<std::uint16_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The cast to an unsigned byte keeps characters from 0x80 up in the range 0 to 255 where
        // char is signed.
        array.setAt(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(codes[i]));
    }
    return GTextString(array, encoding);
}

// Either list may be shorter or empty. The count handed on is that of the longer one, so x alone
// still gives a usable set of advances.
GTextEscapements advances(const std::vector<std::int16_t>& x, const std::vector<std::int16_t>& y) {
    GShortArray xs(static_cast<std::uint16_t>(x.size()));
    GShortArray ys(static_cast<std::uint16_t>(y.size()));
    for (std::size_t i = 0; i < x.size(); ++i) {
        xs.setAt(static_cast<std::uint16_t>(i), x[i]);
    }
    for (std::size_t i = 0; i < y.size(); ++i) {
        ys.setAt(static_cast<std::uint16_t>(i), y[i]);
    }
    return GTextEscapements(&xs, &ys, static_cast<std::uint16_t>(std::max(x.size(), y.size())));
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // The search goes on one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

class PSTextTest : public PostScriptWriterTest {
protected:
    // Opens a job and a page, then throws away what they wrote, so that a test's first call of
    // written() returns only its own output. EXPECT is used because the ASSERT macros contain a
    // return that a constructor does not allow.
    PSTextTest() {
        startWriter();
        EXPECT_EQ(send(pageStart()), 0);
        written();
    }

    // A font of height 40 and scales 1, upright, weight 400, with a state of the kind.
    TestFont& font(std::int16_t kind, GFontTransform transform = GFontTransform(),
                   std::int16_t height = 40, std::uint16_t weight = 400) {
        GFontSignature signature = testSignature();
        signature.faceName = "Face";
        signature.height = height;
        signature.weight = weight;
        signature.italic = 0;
        signature.xScale = 1.0f;
        signature.yScale = 1.0f;
        // The vector holds pointers, so the reference returned below stays valid when a later call
        // adds another font and the vector grows.
        fonts.push_back(
            std::make_unique<TestFont>(new TestFontImp(nullptr, signature, transform), nullptr));
        auto* state = new GPSDLState(writer.get());
        state->setName("7TTFace");
        state->setType(kind);
        fonts.back()->setDownloadState(state);
        return *fonts.back();
    }

    // A device font list 424 (the one restriction 2 allows) of the descriptions.
    void residentList(const std::vector<GDeviceFontDescription::Fields>& descriptions) {
        auto* list = new GDeviceFontList(424);
        for (const auto& fields : descriptions) {
            list->addDescription(GDeviceFontDescription(fields));
        }
        writer->deviceFontList()->insert(list);
    }
    // The first encoding becomes the primary one, so the list must not be empty. The face name is
    // a list with a comma after each name, which lets a request for "Arial" find the Helvetica
    // description.
    static GDeviceFontDescription::Fields helvetica(std::vector<ETextEncoding> encodings) {
        GDeviceFontDescription::Fields fields;
        fields.faceName = "Helvetica,Arial,";
        fields.selectionString = "Helvetica";
        fields.primaryEncoding = encodings.front();
        for (const ETextEncoding e : encodings) {
            fields.encodings.append(e);
        }
        fields.weight = 400;
        fields.scalableType = 1;
        return fields;
    }
    // A run of the face "Arial" for the resident font tests.
    std::uint16_t drawResident(const GTextString& text, std::int16_t fontEncoding) {
        // Sends the run through the writer's visit method, not showText, so the choice of a
        // resident font and the conversion of codes are part of what is tested. The result is the
        // writer's status, 0 on success. A device font list must have been inserted first for a
        // resident font to be found.
        GFontSignature signature = testSignature();
        signature.faceName = "Arial";
        signature.weight = 400;
        signature.italic = 0;
        signature.encoding = fontEncoding;
        signature.height = 50;
        signature.xScale = 1.0f;
        fonts.push_back(std::make_unique<TestFont>(
            new TestFontImp(nullptr, signature, GFontTransform()), nullptr));
        // One advance more than there are codes, so the array has an element to point at even for
        // an empty text.
        const std::vector<std::int16_t> none(text.length() + 1, 0);
        GTextStringGraphic run(fonts.back()->copy(), text.encoding(), text.codes(), none.data(), 0,
                               text.length(), GPoint{100, 200}, nullptr, nullptr);
        return writer->visitTextStringGraphic(run);
    }

    FontServicesDouble services;
    std::vector<std::unique_ptr<TestFont>> fonts;
};

TEST_F(PSTextTest, WideRunsWithEscapementsShowEachSubfontOnce) {
    TestFont& f = font(GDLStateImp::kDownloadedTrueTypeFont);
    // With advances known, a subfont's characters can be shown together although others stand
    // between them. Subfonts come in order of first appearance: 1, 0, 2. Between 41 and 43 the pen
    // must also pass 42, so the first pair is 10+20 and 1+2, giving 30 3, and the second is 30+40
    // and 3+4, giving 70 7. Subfont 0 starts at 100+10, 200+1 and subfont 2 at 100+10+20+30,
    // 200+1+2+3.
    const GTextString run = words({0x141, 0x042, 0x143, 0x244}, 2);
    const GTextEscapements e = advances({10, 20, 30, 40}, {1, 2, 3, 4});
    writer->showText(f, GDLStateImp::kDownloadedTrueTypeFont, nullptr, 2, GPoint{100, 200}, run,
                     &e);
    // Subfont 1 at P with e0 + e1 and e2 + e3; subfont 0 at P + e0; subfont 2 at
    // P + e0 + e1 + e2.
    EXPECT_EQ(written(), std::string(kFill) + "100 200 Q\r\n[  40  0  0 -40  0 0 ]  0  /F007001 DF "
                                              "\r\n<4143> [30 3 70 7 ] 0  XYS\r\n"
                                              "110 201 Q\r\n[  40  0  0 -40  0 0 ]  0  /F007000 DF "
                                              "\r\n<42>  0  SH\r\n"
                                              "160 206 Q\r\n[  40  0  0 -40  0 0 ]  0  /F007002 DF "
                                              "\r\n<44>  0  SH\r\n");
    // The text state keeps the subfont selected last, not the first one of the run.
    EXPECT_EQ(writer->textState().fontName, "/F007002");
    EXPECT_EQ(writer->textState().codeWidth, 2);

    // Only x escapements; an array shorter than the run counts as none.
    const GTextEscapements x = advances({10, 20, 30, 40}, {});
    // Without y advances the operator is XS with one number per code. The set holds four advances
    // for a run of two, and only the first two are written.
    writer->showText(f, GDLStateImp::kDownloadedTrueTypeFont, nullptr, 2, GPoint{0, 0},
                     words({0x141, 0x143}, 2), &x);
    EXPECT_NE(written().find("<4143> [10 20 ] 0  XS\r\n"), std::string::npos);
    const GTextEscapements shorter = advances({10}, {});
    writer->showText(f, GDLStateImp::kDownloadedTrueTypeFont, nullptr, 2, GPoint{0, 0},
                     words({0x141, 0x143}, 2), &shorter);
    EXPECT_NE(written().find("<4143>  0  SH\r\n"), std::string::npos);
}

TEST_F(PSTextTest, WideRunsWithoutEscapementsGoOnFromWhereTheLastShowEnded) {
    TestFont& f = font(GDLStateImp::kDownloadedTrueTypeFont);
    // Without advances the place of a later character is unknown, so the run must be shown
    // strictly in text order. Only the first piece gets a position, and subfont 1 is selected
    // twice, for 4142 and again for 44 after subfont 0 has shown 43.
    writer->showText(f, GDLStateImp::kDownloadedTrueTypeFont, nullptr, 2, GPoint{100, 200},
                     words({0x141, 0x142, 0x043, 0x144, 0x245}, 2), nullptr);
    EXPECT_EQ(written(), std::string(kFill) +
                             "100 200 Q\r\n[  40  0  0 -40  0 0 ]  0  /F007001 DF "
                             "\r\n<4142>  0  SH\r\n"
                             "[  40  0  0 -40  0 0 ]  0  /F007000 DF \r\n<43>  0  SH\r\n"
                             "[  40  0  0 -40  0 0 ]  0  /F007001 DF \r\n<44>  0  SH\r\n"
                             "[  40  0  0 -40  0 0 ]  0  /F007002 DF \r\n<45>  0  SH\r\n");
    // A run without codes writes nothing.
    writer->showText(f, GDLStateImp::kDownloadedTrueTypeFont, nullptr, 2, GPoint{100, 200},
                     words({}, 2), nullptr);
    EXPECT_EQ(written(), "");
}

TEST_F(PSTextTest, PseudoBoldOnlyForOutlinesAskedAtLeast600) {
    // The number in front of SH is the width of the simulated bold: 8 at the height of 300 used
    // here, 0 for none. Resident fonts and bitmaps get none however heavy the request, and an
    // outline font gets none at 599.
    const struct {
        std::int16_t kind;
        std::uint16_t requested;
        const char* bold;
    } cases[] = {
        {GDLStateImp::kDownloadedTrueTypeFont, 700, " 8  SH"},
        {GPostScript::kType42Font, 700, " 8  SH"},
        {GDLStateImp::kResidentFont, 700, " 0  SH"},
        {GDLStateImp::kDownloadedBitmapFont, 700, " 0  SH"},
        {GDLStateImp::kDownloadedTrueTypeFont, 599, " 0  SH"},
    };
    for (const auto& c : cases) {
        GFontTransform transform;
        transform.requestedWeight = c.requested;
        // The font's own weight stays 400 in every case. Only the weight asked for in the
        // transform changes, and the simulation depends on that request.
        TestFont& f = font(c.kind, transform, 300, 400);
        writer->showText(f, c.kind, nullptr, 4, GPoint{0, 0}, bytes("A", kWesternEncoding),
                         nullptr);
        EXPECT_NE(written().find(c.bold), std::string::npos) << c.kind << " " << c.requested;
    }
}

TEST_F(PSTextTest, SelectionSkewsAndTurnsByKindAndMode) {
    // In the expected text the third number of the matrix is the slant, 12.6492 for a height of 40
    // or 0 for none. The number after the bracket is the turn, where an escapement of 30 is
    // written as -30.
    const struct {
        std::int16_t kind;
        std::uint32_t modeFlags;
        const char* definition;
    } cases[] = {
        // Italic asked of an upright font, turned by 30 degrees.
        {GDLStateImp::kDownloadedTrueTypeFont, 8, "[  40  0  12.6492 -40  0 0 ] -30  /F007000 DF "},
        {GPostScript::kType42Font, 2, "[  40  0  12.6492 -40  0 0 ] -30  /F007000 DF "},
        // Mode 4 simulates no italic; Type 1 in mode 2 is not turned.
        {GPostScript::kType42Font, 4, "[  40  0  0 -40  0 0 ] -30  /F007000 DF "},
        {GDLStateImp::kDownloadedTrueTypeFont, 2, "[  40  0  12.6492 -40  0 0 ]  0  /F007000 DF "},
        // Type 3 bitmaps are drawn at their size and angle already.
        {GDLStateImp::kDownloadedBitmapFont, 8, "[  40  0  0 -40  0 0 ]  0  /F007000 DF "},
    };
    for (const auto& c : cases) {
        GFontTransform transform;
        // The font's signature says upright, so asking for italic here creates the mismatch that
        // the slant makes up for.
        transform.requestedItalic = 1;
        transform.escapement = 30.0f;
        transform.modeFlags = c.modeFlags;
        TestFont& f = font(c.kind, transform);
        writer->selectFont(f, 4, nullptr, 1, 0);
        EXPECT_EQ(written(), c.definition) << c.kind << " " << c.modeFlags;
    }
}

TEST_F(PSTextTest, ResidentFontsAreReencodedWithOneVectorPerEncoding) {
    residentList({helvetica({kCentralEuropeanEncoding, kTurkishEncoding, kWesternEncoding})});
    ASSERT_EQ(drawResident(bytes("Ab", kTurkishEncoding), kTurkishEncoding), 0);
    std::string out = written();
    // The vector has to be defined before the font that uses it. Turkish is entry 2 of the
    // mappings, and the same number in three digits is appended to the resident font's name,
    // giving Helvetica002.
    EXPECT_EQ(out.find("O\r\nmappings 2 [/.notdef"), 0u) << out;
    EXPECT_NE(out.find("(Helvetica002) DF \r\n<4162>"), std::string::npos);
    ASSERT_EQ(drawResident(bytes("A", kTurkishEncoding), kTurkishEncoding), 0);
    EXPECT_EQ(count(written(), "mappings"), 0u);
    ASSERT_EQ(drawResident(bytes("A", kCentralEuropeanEncoding), kCentralEuropeanEncoding), 0);
    out = written();
    EXPECT_EQ(count(out, "mappings 1 ["), 1u);
    EXPECT_NE(out.find("(Helvetica001) DF "), std::string::npos);
    // Back to 6: its vector was sent in this job.
    ASSERT_EQ(drawResident(bytes("A", kTurkishEncoding), kTurkishEncoding), 0);
    // What has been sent is remembered for each encoding and not just for the current one, so a
    // change to another encoding and back costs no second vector.
    EXPECT_EQ(count(written(), "mappings"), 0u);
    EXPECT_EQ(writer->currentTextEncoding(), kTurkishEncoding);
}

TEST_F(PSTextTest, SymbolTextOnAFontOfItsOwnEncodingKeepsIt) {
    // The description has 54 as its primary encoding and the symbol encoding only as a second one.
    // Symbol text would otherwise use entry 4; here it takes entry 5, whose vector is empty, and
    // the font's own layout of codes stays in force.
    GDeviceFontDescription::Fields dingbats = helvetica({static_cast<ETextEncoding>(54)});
    dingbats.encodings.append(kSymbolEncoding);
    // The name contains the characters that are special in a PostScript string. Unescaped, the
    // final backslash would join the appended 005 and be read as one octal character.
    dingbats.selectionString = "Ding(bats)\\";
    residentList({dingbats});
    ASSERT_EQ(drawResident(bytes("a", kSymbolEncoding), kSymbolEncoding), 0);
    const std::string out = written();
    EXPECT_NE(out.find("mappings 5 [] put "), std::string::npos);
    // The name stays one string whatever its bytes.
    EXPECT_NE(out.find("(Ding\\(bats\\)\\\\005) DF "), std::string::npos) << out;
}

TEST_F(PSTextTest, UnicodeForAResidentFontTakesTheFirstCodePageThatHoldsIt) {
    residentList({helvetica({kUnicodeEncoding, kWesternEncoding, kCentralEuropeanEncoding})});
    // 1250 is current: tried first, it has the Polish letters.
    ASSERT_EQ(drawResident(bytes("A", kCentralEuropeanEncoding), kCentralEuropeanEncoding), 0);
    // Drops the first run's output, which contains vector 1. The next run can then be expected to
    // contain no vector at all.
    written();
    ASSERT_EQ(drawResident(words({'Z', 0x105, 0x142}, kUnicodeEncoding), kUnicodeEncoding), 0);
    std::string out = written();
    EXPECT_EQ(count(out, "mappings"), 0u);
    // In code page 1250 the letters 0x105 and 0x142 are B9 and B3, and Z is 5A as in ASCII.
    EXPECT_NE(out.find("(Helvetica001) DF \r\n<5AB9B3>"), std::string::npos) << out;
    // Not in 1250 (e acute is, the yen sign is not), but in 1252, tried next.
    ASSERT_EQ(drawResident(words({0xE9, 0xA5}, kUnicodeEncoding), kUnicodeEncoding), 0);
    out = written();
    EXPECT_NE(out.find("mappings 0 ["), std::string::npos);
    EXPECT_NE(out.find("(Helvetica000) DF \r\n<E9A5>"), std::string::npos) << out;
    // A code neither holds, or a 0, draws nothing but the new path.
    ASSERT_EQ(drawResident(words({'A', 0x3A9}, kUnicodeEncoding), kUnicodeEncoding), 0);
    // Conversion is all or nothing: the A alone would fit either code page, but one code that fits
    // neither drops the whole run. The visit still returns 0, so such text does not stop the job.
    EXPECT_EQ(written(), "O\r\n");
    ASSERT_EQ(drawResident(words({0x105, 0}, kUnicodeEncoding), kUnicodeEncoding), 0);
    EXPECT_EQ(written(), "O\r\n");
}

TEST_F(PSTextTest, ConversionOrderStartsAtTheCurrentEncodingsLastPlace) {
    // Unicode stands at place 0 but is no single-byte code page, so the search passes over it.
    GEncodingVector encodings;
    for (const ETextEncoding e : {kUnicodeEncoding, kWesternEncoding, kCentralEuropeanEncoding}) {
        encodings.append(e);
    }
    // With no current encoding the order starts at place 0 and takes 1252.
    auto converted = writer->convertForResidentFont(words({'a', 0xE9}, kUnicodeEncoding), encodings,
                                                    kUnicodeEncoding);
    ASSERT_NE(converted, nullptr);
    // The letter 0xE9 has the same code in 1250 and 1252, so only the encoding of the result tells
    // which of the two was tried first.
    EXPECT_EQ(converted->encoding(), kWesternEncoding);
    EXPECT_EQ(converted->codeAt(1), 0xE9);
    // Symbol text takes the low bytes; other encodings have no conversion.
    converted = writer->convertForResidentFont(words({0xF041}, 3), encodings, kSymbolEncoding);
    ASSERT_NE(converted, nullptr);
    // 0xF041 loses its high byte and becomes 0x41; no table of characters is needed for symbol
    // text.
    EXPECT_EQ(converted->codeAt(0), 0x41);
    EXPECT_EQ(converted->encoding(), kSymbolEncoding);
    EXPECT_EQ(writer->convertForResidentFont(words({'a'}, 4), encodings, kWesternEncoding),
              nullptr);
    // With no encodings to choose from there is nothing to convert to, and the answer is null even
    // for a plain letter.
    GEncodingVector none;
    EXPECT_EQ(writer->convertForResidentFont(words({'a'}, 16), none, kUnicodeEncoding), nullptr);
}

TEST_F(PSTextTest, EncodingVectorsHoldTheirNamesSixteenToALine) {
    const std::string_view western = psEncodingVector(0);
    ASSERT_TRUE(western.starts_with("mappings 0 [/.notdef/.notdef"));
    ASSERT_TRUE(western.ends_with("/thorn/ydieresis] put "));
    // One name for each of the 256 codes. Sixteen names to a line make 16 lines, and the 15 line
    // breaks stand only between them. The line that starts with space is therefore the third,
    // codes 0x20 to 0x2F, and the one with Euro starts at 0x80.
    EXPECT_EQ(count(std::string(western), "/"), 256u);
    EXPECT_EQ(count(std::string(western), "\r\n"), 15u);
    EXPECT_NE(western.find("\r\n/space/exclam/quotedbl"), std::string::npos);
    EXPECT_NE(western.find("\r\n/Euro/.notdef/quotesinglbase/florin"), std::string::npos);
    EXPECT_NE(psEncodingVector(2).find("/Gbreve"), std::string::npos);
    EXPECT_NE(psEncodingVector(3).find("\r\n/Aogonek/Iogonek"), std::string::npos);
    const std::string symbol(psEncodingVector(4));
    EXPECT_EQ(count(symbol, "/"), 256u);
    EXPECT_NE(symbol.find("/braceright/similar/.notdef"), std::string::npos);
    EXPECT_TRUE(symbol.ends_with("/bracerightbt/.notdef] put "));
    // Entry 5 is a valid entry with an empty array, while 6 is past the end and gives no text at
    // all. The loop below stops at 6 for that reason.
    EXPECT_EQ(psEncodingVector(5), "mappings 5 [] put ");
    EXPECT_EQ(psEncodingVector(6), "");
    writer->sendAllEncodingVectors();
    std::string all;
    for (std::uint16_t entry = 0; entry < 6; ++entry) {
        all += psEncodingVector(entry);
    }
    // The vectors go out in the order of their entries with nothing between them.
    EXPECT_EQ(written(), all);
}

TEST_F(PSTextTest, ApplicationModeMarksVectorsWithoutWritingThem) {
    // Starts a second job in place of the one the constructor opened, this time with the
    // application PostScript attribute set. Its opening output is dropped before the vector is
    // requested.
    startWriter({new GValueAttribute(1, kApplicationPostScriptId)});
    written();
    writer->sendEncodingVector(kTurkishEncoding);
    EXPECT_EQ(written(), "");
    // The vector counts as sent although none of its text was written. The pool is returned as its
    // base type, hence the cast to reach the question about encodings.
    EXPECT_TRUE(static_cast<GPSDLStatePool*>(writer->downloadStatePool())
                    ->isEncodingSent(kTurkishEncoding));
}

TEST_F(PSTextTest, TablesOfEncodings) {
    // Entry 0 is shared: encodings 4, 9, 14 and 15 use it, and it is also the answer for encodings
    // such as 10 that are not single-byte. The entry alone thus does not show that an encoding can
    // be used. Encodings 3 and 54 are the reverse case, with entries of their own but not counted
    // as single-byte.
    const struct {
        std::int16_t encoding;
        std::uint16_t symbolSet, entry;
        bool singleByte;
    } cases[] = {
        {1, 1, 0, false},    {3, 621, 4, false},  {4, 629, 0, true},   {5, 293, 1, true},
        {6, 180, 2, true},   {9, 310, 0, true},   {12, 620, 3, true},  {14, 306, 0, true},
        {15, 628, 0, true},  {16, 590, 0, false}, {19, 643, 0, false}, {21, 0, 0, false},
        {23, 596, 0, false}, {54, 0, 5, false},   {10, 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GPostScript::symbolSetOf(c.encoding), c.symbolSet) << c.encoding;
        EXPECT_EQ(GPostScript::mappingsEntryOf(c.encoding), c.entry) << c.encoding;
        EXPECT_EQ(GPostScript::isSingleByteEncoding(c.encoding), c.singleByte) << c.encoding;
    }
}

TEST_F(PSTextTest, FontQuestionsFindResidentFonts) {
    GFontSignature arial = testSignature();
    arial.faceName = "Arial";
    arial.weight = 400;
    arial.italic = 0;
    arial.encoding = kWesternEncoding;
    arial.xScale = 1.0f;
    // Both are passed by reference and filled in by the query, so their values carry over from one
    // call to the next unless the call sets them.
    const std::string* missing = nullptr;
    const GDeviceFontDescription* device = nullptr;
    // No list yet: the kind's flags; kinds past 2 are not asked.
    EXPECT_EQ(writer->fontResourceQuery(arial, 0, 0, missing, 0, 0, device), 0x20);
    EXPECT_EQ(writer->fontResourceQuery(arial, 2, 0, missing, 0, 0, device), 0x30);
    EXPECT_EQ(writer->fontResourceQuery(arial, 3, 0, missing, 0, 0, device), 0x4);
    GFontSignature vertical = arial;
    vertical.vertical = 1;
    // A vertical font adds 0x80 to the flags of its kind, here 0x30 to 0xB0. The far eastern
    // encoding 18 does the same below, 0x20 to 0xA0.
    EXPECT_EQ(writer->fontResourceQuery(vertical, 1, 0, missing, 0, 0, device), 0xB0);
    GFontSignature farEast = arial;
    farEast.encoding = 18;
    EXPECT_EQ(writer->fontResourceQuery(farEast, 0, 0, missing, 0, 0, device), 0xA0);

    residentList({helvetica({kWesternEncoding})});
    // Once the list is there, a match replaces the flags of the kind: the answer is 0x8 alone, and
    // the description found comes back in device.
    EXPECT_EQ(writer->fontResourceQuery(arial, 1, 1, missing, 0, 0, device), 0x8);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->selectionString(), "Helvetica");
    EXPECT_EQ(missing, nullptr);
    GFontSignature other = arial;
    other.faceName = "Courier";
    EXPECT_EQ(writer->fontResourceQuery(other, 1, 1, missing, 0, 0, device), 0x30);
    // A miss must clear the pointer, which still held Helvetica from the query before.
    EXPECT_EQ(device, nullptr);

    GFontSignature bitmap = arial;
    TestFontImp* body = new TestFontImp(nullptr, bitmap, GFontTransform());
    // The type is set on the body before the font is built around it. With both the bitmap and the
    // TrueType bit set, the check still finds the resident font and answers 0x8 as the query did.
    body->type = GFont::kBitmapFont | GFont::kTrueTypeFont;
    TestFont both(body, nullptr);
    EXPECT_EQ(writer->fontResourceCheck(both), 0x8);
    TestFontImp* outlineBody = new TestFontImp(nullptr, other, GFontTransform());
    outlineBody->type = GFont::kTrueTypeFont;
    TestFont outline(outlineBody, nullptr);
    // No description matches Courier, so the font's type decides: 0x14 for TrueType here and 0x20
    // for the bitmap font of the same signature below.
    EXPECT_EQ(writer->fontResourceCheck(outline), 0x14);
    TestFontImp* courierBody = new TestFontImp(nullptr, other, GFontTransform());
    courierBody->type = GFont::kBitmapFont;
    TestFont courier(courierBody, nullptr);
    EXPECT_EQ(writer->fontResourceCheck(courier), 0x20);
}

} // namespace
