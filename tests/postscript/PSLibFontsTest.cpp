// The library's font writers that the writer does not call: glyph framing, the Type 0 font
// over four subfonts, symbol-set encodings, reencoded, rotated and removed fonts, the download
// comment, and the brush and pen procedures; their names as single tokens, and their texts
// written whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "postscript/PSLibData.h"
#include "postscript/PSLibFonts.h"
#include "tests/postscript/PSLibFixture.h"
#include "tests/support/PostScriptScanner.h"

namespace {

// Stands in the output wherever a real could not be converted. Expected texts splice it in at that
// place, since the writer goes on with the rest of its text.
const std::string kConversionError = "\r\n%% PSLIB error in converting GReal to asc\r\n";

// Matches the arguments in writeType0Header: 42 becomes the subfont type and 629 the encoding's
// name, and 0.001 prints as .0010. The text stops inside an open dictionary, array and hexadecimal
// string, so table data must follow it directly.
const std::string kType0Header = "\r\n%****begin font header /T0\r\n"
                                 "/T0\r\n"
                                 "25 dict begin\r\n"
                                 "/FontName /T0 def\r\n"
                                 "/PaintType 0 def\r\n"
                                 "/FMapType 2 def\r\n"
                                 "/FontType 0 def\r\n"
                                 "/SubFontType 42 def\r\n"
                                 "/FontMatrix [ .0010  0  0  .0010  0  0 ] def\r\n"
                                 "/FontBBox[ 0 -200  1000  800 ] def\r\n"
                                 "/Type0Encoding SymbolEncoding629 def\r\n"
                                 "/GlyphID 0 def\r\n"
                                 "(00) AddCharStringsForSubFont\r\n"
                                 "(01) AddCharStringsForSubFont\r\n"
                                 "(02) AddCharStringsForSubFont\r\n"
                                 "(03) AddCharStringsForSubFont\r\n"
                                 "/sfnts\r\n"
                                 "[<";

// The leading ">" closes the hexadecimal string that the header opened, and "] def" closes its
// array. The sizes are those of kSizes, each written twice.
const std::string kGlyphTableSizes = ">\r\n 100 1 add string 2000 1 add string  ] def\r\n"
                                     "/GlyphTableArraySizes [100 2000 ] def\r\n";

// Subfont names are the font name with two digits appended, so T0 and 00 give /T000. The first
// "end def" closes the dictionary begun in the header.
const std::string kType0End = "currentdict\r\n"
                              "end def\r\n"
                              "%****End type 0 header font Header \r\n"
                              "%****Add type 42 fonts to type 0 font \r\n"
                              "(00) T0 /T000 AddedType42fontToType0font\r\n"
                              "(01) T0 /T001 AddedType42fontToType0font\r\n"
                              "(02) T0 /T002 AddedType42fontToType0font\r\n"
                              "(03) T0 /T003 AddedType42fontToType0font\r\n"
                              "%****End adding type 42 fonts type 0 Header \r\n"
                              "/T0 T0 begin\r\n"
                              "/Encoding [0 1 2 3] def\r\n"
                              "/FDepVector [\r\n"
                              "   /T000 findfont\r\n"
                              " /T001 findfont\r\n"
                              " /T002 findfont\r\n"
                              " /T003 findfont ]\r\n"
                              " def\r\n"
                              "currentdict definefont pop end\r\n"
                              "%****End Type 0 font Header \r\n";

// Ends with an open "<"; the glyph's hexadecimal data comes next and kInsertGlyph closes it.
const std::string kBeginGlyph = "%****begin Gylph 120 \r\n1 5  /F1 FindGlyphIDAddress\r\n<";
const std::string kInsertGlyph =
    ">\r\n /F1 InsertGlyphIntoFont\r\n5 245 1  /F1 InsertGlyphIDIntoFont\r\n";

const std::array<float, 6> kMatrix = {0.001f, 0, 0, 0.001f, 0, 0};
const std::array<float, 4> kBox = {0, -200, 1000, 800};
// The size-table writer takes the index of the last entry, not the count: 1 writes both of these
// sizes.
const std::uint32_t kSizes[] = {100, 2000};

// Keeps one set of arguments for the tests that compare with kType0Header or need a text longer
// than the space left in the buffer.
std::uint16_t writeType0Header(PSLibContext* c) {
    return psLibWriteType0FontHeader(c, "T0", 42, 0, kMatrix, kBox, 629);
}

// One call with its exact bytes and answer. The status defaults to success, so only the cases with
// a failed conversion spell it out.
struct FontCase {
    const char* what;
    std::function<std::uint16_t(PSLibContext*)> write;
    std::string expected;
    std::uint16_t status = kPSLibOk;
};

std::vector<FontCase> fontCases() {
    using C = PSLibContext*;
    // The lambda that uses it captures it by value, because it runs after this function has
    // returned.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A reencoded font's encoding number is padded to three digits, 19 giving 019. Its matrix
    // scales the size, 10 by 2 and 1 giving 20 and -10, and the angle is written negated, 45 as
    // -45. A rotated font gets its rotate and concatmatrix only when the angle is not zero. In
    // names, an awkward character becomes "#" and two hexadecimal digits: a blank is #20, and 123
    // turns into #3123 by escaping its first digit, while 1e stays as it is.
    return {
        {"begin glyph", [](C c) { return psLibBeginGlyph(c, "F1", 5, 120); }, kBeginGlyph},
        // Code 1F5: low part 245, one whole 256.
        {"insert glyph", [](C c) { return psLibInsertGlyph(c, "F1", 5, 0x1F5); }, kInsertGlyph},
        {"Type 0 header", writeType0Header, kType0Header},
        {"glyph table sizes", [](C c) { return psLibWriteGlyphTableSizes(c, kSizes, 1); },
         kGlyphTableSizes},
        {"one empty table",
         [](C c) {
             // One table of size 0 still gives an entry, since the index 0 names the last entry
             // and not an empty list.
             const std::uint32_t none[] = {0};
             return psLibWriteGlyphTableSizes(c, none, 0);
         },
         ">\r\n 0 1 add string  ] def\r\n/GlyphTableArraySizes [0 ] def\r\n"},
        {"Type 0 end", [](C c) { return psLibEndType0FontHeader(c, "T0"); }, kType0End},
        {"empty symbol set", [](C c) { return psLibWriteSymbolEncoding(c, 621); },
         "/SymbolEncoding621 [] def\r\n"},
        {"unknown symbol set", [](C c) { return psLibWriteSymbolEncoding(c, 5); },
         "/SymbolEncoding000 [] def\r\n"},
        {"symbol set of its own", [](C c) { return psLibWriteSymbolEncoding(c, 306); }, ""},
        {"reencode", [](C c) { return psLibReencodeFont(c, "Times", 180, 40, 0, 0, 1, 1, 0); },
         "SymbolEncoding180/_Times/Times reencode\r\n[  40  0  0 -40  0 0 ]  0  /_Times DF "},
        {"reencode, two digits",
         [](C c) { return psLibReencodeFont(c, "Times", 19, 10, 0, 0, 2, 1, 45); },
         "SymbolEncoding019/_Times/Times reencode\r\n[  20  0  0 -10  0 0 ] -45  /_Times DF "},
        // The selection closes its matrix past a real it cannot convert.
        {"reencode, scale not convertible",
         [](C c) {
             // An infinite scale spoils the first and third matrix entries, so the message appears
             // twice, while -40 and everything after it are still written.
             return psLibReencodeFont(c, "Times", 180, 40, 0, 0,
                                      std::numeric_limits<float>::infinity(), 1, 0);
         },
         "SymbolEncoding180/_Times/Times reencode\r\n[ " + kConversionError + " 0 " +
             kConversionError + "-40  0 0 ]  0  /_Times DF ",
         kPSLibFormatError},
        {"rotated font, upright",
         [](C c) { return psLibMakeRotatedFont(c, "R", 40, 0.5f, 0, 1, 1, 0); },
         "[  40  0  .5000  40  neg 0 0 ]  /R MF\r\n"},
        {"rotated font, turned",
         [](C c) { return psLibMakeRotatedFont(c, "R", 0, 0, 1, 0, 3, 90); },
         "[  0  1  0  .0299  neg 0 0 ]  90  neg [0 0 0 0 0 0] rotate  "
         "[0 0 0 0 0 0] concatmatrix  /R MF\r\n"},
        {"rotated font, no angle to convert",
         [nan](C c) { return psLibMakeRotatedFont(c, "R", 40, 0, 0, 1, 1, nan); },
         "[  40  0  0  40  neg 0 0 ] " + kConversionError +
             " neg [0 0 0 0 0 0] rotate  [0 0 0 0 0 0] concatmatrix  /R MF\r\n",
         kPSLibFormatError},
        {"remove font", [](C c) { return psLibRemoveFont(c, "F1"); },
         "%****Remove Font /F1\r\n /F1 undefinefont \r\n"},
        {"char comment", [](C c) { return psLibWriteCharComment(c, 65); },
         "%****Download font char: 65 \r\n"},
        {"brush definition", psLibBeginBrushDefinition, "/brush { "},
        {"brush call", psLibCallBrush, " brush "},
        {"pen definition", psLibBeginPenDefinition, "/Pen { "},
        {"pen call", psLibCallPen, "Pen "},
        {"end of definition", psLibEndDefinition, "} def "},
        // Names that would not scan back as one name: white space and delimiters, "#", a
        // number, nothing.
        {"name with blanks and brackets", [](C c) { return psLibRemoveFont(c, "Times Bold(1)"); },
         "%****Remove Font /Times#20Bold#281#29\r\n /Times#20Bold#281#29 undefinefont \r\n"},
        {"name that reads as a number",
         [](C c) { return psLibEndDefinition(c) | psLibRemoveFont(c, "123"); },
         "} def %****Remove Font /#3123\r\n /#3123 undefinefont \r\n"},
        {"number with a subfont's digits", [](C c) { return psLibInsertGlyph(c, "1e", 0, 0); },
         ">\r\n /1e InsertGlyphIntoFont\r\n0 0 0  /1e InsertGlyphIDIntoFont\r\n"},
        {"empty name", [](C c) { return psLibRemoveFont(c, ""); },
         "%****Remove Font /#\r\n /# undefinefont \r\n"},
    };
}

} // namespace

using PSLibFontsTest = PSLibFixture;

TEST_F(PSLibFontsTest, EachWriterWritesItsBytes) {
    for (const FontCase& c : fontCases()) {
        SCOPED_TRACE(c.what);
        client.clear();
        // A failed conversion is checked both ways: the error status here, and the complete text
        // below.
        EXPECT_EQ(c.write(&context), c.status);
        // The flush inside output() also empties the buffer, so no bytes of this case reach the
        // next one.
        const std::string text = output();
        EXPECT_EQ(text, c.expected);
    }
}

// A Type 0 font with its tables, then a glyph inserted into one of its fonts: each piece of
// hexadecimal data starts a line count of its own.
TEST_F(PSLibFontsTest, AType0FontAndAGlyphAreTheirPiecesInOrderAndBalanced) {
    // 40 bytes make 80 digits, just over the 78 of one line, so the data must break exactly once.
    std::vector<std::uint8_t> table(40);
    for (std::size_t k = 0; k < table.size(); ++k) {
        // The values run from 0xC0 to 0xE7, all different, so a lost or reordered byte shows.
        table[k] = static_cast<std::uint8_t>(0xC0 + k);
    }
    std::string digits;
    for (const std::uint8_t b : table) {
        // Two digits and the terminating NUL.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", b);
        digits += pair;
    }
    // The break falls after 78 digits, or 39 bytes, leaving only E7 on the second line.
    const std::string lines = digits.substr(0, 78) + "\r\n" + digits.substr(78);
    // A leftover column, as from earlier data. If the header did not reset it, the first line of
    // table data would break too early.
    context.hexColumn = 60;
    ASSERT_EQ(writeType0Header(&context), kPSLibOk);
    EXPECT_EQ(context.hexColumn, 0u);
    ASSERT_EQ(psLibWriteHexContinued(&context, table.data(), 40), kPSLibOk);
    ASSERT_EQ(psLibWriteGlyphTableSizes(&context, kSizes, 1), kPSLibOk);
    // The table data moved the column on; closing its string has to bring it back to zero.
    EXPECT_EQ(context.hexColumn, 0u);
    ASSERT_EQ(psLibEndType0FontHeader(&context, "T0"), kPSLibOk);
    // Set again because the glyph must not rely on the header's reset.
    context.hexColumn = 60;
    ASSERT_EQ(psLibBeginGlyph(&context, "F1", 5, 120), kPSLibOk);
    EXPECT_EQ(context.hexColumn, 0u);
    ASSERT_EQ(psLibWriteHexContinued(&context, table.data(), 40), kPSLibOk);
    ASSERT_EQ(psLibInsertGlyph(&context, "F1", 5, 0x1F5), kPSLibOk);
    EXPECT_EQ(context.hexColumn, 0u);
    const std::string text = output();
    // The same data is expected with the same line break in both places, which holds only if each
    // string starts at column zero.
    EXPECT_EQ(text, kType0Header + lines + kGlyphTableSizes + kType0End + kBeginGlyph + lines +
                        kInsertGlyph);
    EXPECT_TRUE(scansBalanced(text));
    // Each writer alone leaves a bracket, dictionary or string open only where its Part does.
    EXPECT_FALSE(scansBalanced(kType0Header + ">"));
    // Without table data the string is just empty, "<>", and the three pieces still close
    // everything they open.
    EXPECT_TRUE(scansBalanced(kType0Header + kGlyphTableSizes + kType0End));
}

TEST_F(PSLibFontsTest, TheOtherWritersScanBalancedAlone) {
    // Looks only at balance and ignores the returned status; the exact bytes are compared
    // elsewhere.
    const auto check = [this](const char* what, const std::function<void(PSLibContext*)>& write) {
        client.clear();
        write(&context);
        EXPECT_TRUE(scansBalanced(output())) << what;
    };
    // The blank in this name, the braces in the next and the "%)" in the one after would split the
    // name, open a procedure or start a comment if they were written unescaped.
    check("reencode", [](PSLibContext* c) { psLibReencodeFont(c, "A B", 629, 9, 0, 0, 1, 1, 9); });
    check("rotated", [](PSLibContext* c) { psLibMakeRotatedFont(c, "{x}", 9, 0, 0, 1, 1, 30); });
    check("removal", [](PSLibContext* c) { psLibRemoveFont(c, "%)"); });
    // Each definition opens a brace that only psLibEndDefinition closes, so the two must come in
    // pairs.
    check("brush and pen", [](PSLibContext* c) {
        psLibBeginBrushDefinition(c);
        psLibEndDefinition(c);
        psLibBeginPenDefinition(c);
        psLibEndDefinition(c);
        psLibCallBrush(c);
        psLibCallPen(c);
    });
    // Covers the three forms that are written: full vectors, the empty array of 621 under its own
    // number, and the empty array under 000 for the unknown set 5.
    for (const std::uint16_t set : {180, 293, 620, 629, 621, 5}) {
        check("symbol set", [set](PSLibContext* c) { psLibWriteSymbolEncoding(c, set); });
    }
}

namespace {

// The 256 names of a written symbol-set vector under its name, without their "/".
std::vector<std::string> vectorNames(const std::string& text, const std::string& name) {
    // The name is part of the frame, so a vector written under another number is rejected.
    const std::string head = "/SymbolEncoding" + name + "\r\n[";
    const std::string tail = "]def\r\n";
    // A wrong frame gives an empty list, which the caller's check for 256 names turns into a
    // failure.
    if (!text.starts_with(head) || !text.ends_with(tail)) {
        return {};
    }
    // 6 is the length of the tail, "]def" with its line end, so only the names and their line
    // breaks are scanned.
    const auto tokens = scanPostScript(text.substr(head.size(), text.size() - head.size() - 6));
    std::vector<std::string> names;
    // The scanner returns the slash and the name as separate tokens, hence steps of two. If the
    // text does not scan, the loop never runs and the list stays empty.
    for (std::size_t k = 0; tokens && k + 1 < tokens->size(); k += 2) {
        if ((*tokens)[k].value != "/") {
            return {};
        }
        names.push_back((*tokens)[k + 1].value);
    }
    return names;
}

} // namespace

TEST_F(PSLibFontsTest, SymbolSetsWriteTheirCodePageVectors) {
    // The entries pick codes from 0x80 up, where the sets differ: 0xA0 is space in 180 but .notdef
    // in 629.
    const struct {
        std::uint16_t set;
        const char* name;
        std::vector<std::pair<int, const char*>> entries;
    } cases[] = {
        {180, "180", {{0x80, ".notdef"}, {0xA0, "space"}, {0xD0, "Gbreve"}, {0xFD, "dotlessi"}}},
        {293, "293", {{0x80, ".notdef"}, {0xA3, "Lslash"}, {0x8A, "Scaron"}, {0xFF, "dotaccent"}}},
        {620, "620", {{0x80, ".notdef"}, {0xC0, "Aogonek"}, {0x81, ".notdef"}, {0xFE, "zcaron"}}},
        {629, "629", {{0x80, "Euro"}, {0xA0, ".notdef"}, {0xE9, "eacute"}, {0x9F, "Ydieresis"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        client.clear();
        ASSERT_EQ(psLibWriteSymbolEncoding(&context, c.set), kPSLibOk);
        const std::string text = output();
        const std::vector<std::string> names = vectorNames(text, c.name);
        // Must stop the test on failure, because the checks below index the list with codes up to
        // 0xFF.
        ASSERT_EQ(names.size(), 256u);
        // Control codes have no glyph in any of the four sets, and neither has 0x7F.
        for (int code = 0; code < 32; ++code) {
            EXPECT_EQ(names[code], ".notdef") << code;
        }
        EXPECT_EQ(names[0x7F], ".notdef");
        // The printable ASCII codes are the same in the four sets, sampled at the first, the last
        // and a letter.
        EXPECT_EQ(names[0x20], "space");
        EXPECT_EQ(names[0x41], "A");
        EXPECT_EQ(names[0x7E], "asciitilde");
        for (const auto& [code, name] : c.entries) {
            EXPECT_EQ(names[code], name) << code;
        }
        // Lines of sixteen names.
        EXPECT_EQ(text.substr(text.find("\r\n[") + 3, 64),
                  "/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef/.notdef");
    }
    // 295, 296 and 310 are written as the Baltic vector under its number.
    client.clear();
    // The text of 620 is the reference. The others must equal it whole, name included, so 295 also
    // defines SymbolEncoding620.
    psLibWriteSymbolEncoding(&context, 620);
    const std::string baltic = output();
    for (const std::uint16_t set : {295, 296, 310}) {
        client.clear();
        psLibWriteSymbolEncoding(&context, set);
        EXPECT_EQ(output(), baltic) << set;
    }
    // These sets are accepted without writing anything, which differs from an unknown set: that
    // one gets an empty array.
    for (const std::uint16_t set : {1, 2, 306, 579, 584, 590, 596, 616, 619, 628}) {
        client.clear();
        EXPECT_EQ(psLibWriteSymbolEncoding(&context, set), kPSLibOk);
        EXPECT_EQ(output(), "") << set;
    }
    // Includes both ends of the 16-bit range and 630, the number just after a known set.
    for (const std::uint16_t set : {0, 181, 277, 630, 65535}) {
        client.clear();
        psLibWriteSymbolEncoding(&context, set);
        EXPECT_EQ(output(), "/SymbolEncoding000 [] def\r\n") << set;
    }
}

// Without a client a writer whose text does not fit writes none of it; with one, a text that
// fills the buffer goes on in the next, whole and in order.
TEST_F(PSLibFontsTest, AWritersTextGoesWholeOrNotAtAll) {
    // Leaves 100 bytes free, fewer than the texts that must not fit and more than the 42 bytes of
    // the short one.
    const std::string filler(8192 - 100, '.');
    ASSERT_EQ(psLibWriteString(&context, filler), kPSLibOk);
    ASSERT_EQ(psLibEndType0FontHeader(&context, "T0"), kPSLibOk);
    // The filler went out alone: the writer emptied the buffer before storing its text and did not
    // split it at the 8192 mark.
    EXPECT_EQ(client.counts, std::vector<std::uint32_t>{8092});
    EXPECT_EQ(output().substr(filler.size()), kType0End);

    client.clear();
    context.client = nullptr;
    // Works without a client because the buffer was emptied by output() above and the filler fits
    // in it.
    ASSERT_EQ(psLibWriteString(&context, filler), kPSLibOk);
    EXPECT_EQ(writeType0Header(&context), kPSLibNoClient);
    EXPECT_EQ(psLibWriteSymbolEncoding(&context, 629), kPSLibNoClient);
    // The name of 200 characters, written more than once, makes this text too long; with a short
    // name it would fit in the 100 bytes.
    EXPECT_EQ(psLibReencodeFont(&context, std::string(200, 'x'), 1, 1, 0, 0, 1, 1, 0),
              kPSLibNoClient);
    // The three refused writers left the fill level where it was, so no partial text is waiting in
    // the buffer.
    EXPECT_EQ(context.bufferUsed, filler.size());
    EXPECT_EQ(psLibRemoveFont(&context, "F1"), kPSLibOk); // 42 bytes still fit
    // The earlier refusals do not stick: the short text is stored after the filler, at 8092 + 42 =
    // 8134 bytes.
    EXPECT_EQ(context.bufferUsed, filler.size() + 42);
}

TEST_F(PSLibFontsTest, ANameLongerThanTheBufferReachesTheClientInOrder) {
    // More than two buffers long, and written twice by the call, so it cannot go whole as the
    // shorter texts do. The letter N needs no escaping, so the name appears unchanged.
    const std::string name(20000, 'N');
    ASSERT_EQ(psLibRemoveFont(&context, name), kPSLibOk);
    EXPECT_EQ(output(), "%****Remove Font /" + name + "\r\n /" + name + " undefinefont \r\n");
    // The long text has to be cut into pieces, and none handed to the client may be larger than
    // the buffer.
    for (const std::uint32_t count : client.counts) {
        EXPECT_LE(count, kPSLibBufferSize);
    }
}
