// Type 42 download of the PostScript writer: string 0 (offset table, directory, padded tables,
// checksums, broken so that no string passes the limit), the glyf strings in their four forms,
// the subfont definition and its glyph names, glyphs and composite parts copied into the
// strings, 16-bit codes, download faces, fonts whose tables cannot be used, and jobs that
// Ghostscript renders.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "command/GDownloadFace.h"
#include "fonts/FontsClasses.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTFontFilePool95.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "foundation/FoundationClasses.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPSDLStatePool.h"
#include "postscript/GPSType42Tables.h"
#include "postscript/PSType42ProcSet.h"
#include "tests/postscript/PostScriptWriterFixture.h"
#include "tests/support/DscChecker.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/Ghostscript.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PostScriptScanner.h"
#include "tests/support/TestFontKinds.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using truetype_test::rectangleGlyph;
using truetype_test::TrueTypeBuilder;

// One rendering test reads this font from the system; where the file is absent that test skips
// itself, and the other tests build their fonts in memory.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

GTextString run(const std::string& codes) {
    GByteArray bytes(static_cast<std::uint16_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Going through an unsigned byte keeps codes above 0x7F intact where char is signed:
        // "\x80" must arrive as code 0x80.
        bytes.setAt(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(codes[i]));
    }
    return GTextString(bytes, kWesternEncoding);
}

// The 16-bit counterpart of run. With Unicode encoding the high byte of a code picks the subfont
// and the low byte the entry in it, which an 8-bit run cannot exercise.
GTextString unicodeRun(const std::vector<std::uint16_t>& codes) {
    GCodeArray words(static_cast<std::uint16_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        words.setAt(static_cast<std::uint16_t>(i), codes[i]);
    }
    return GTextString(words, kUnicodeEncoding);
}

// Upper-case hexadecimal in lines of 78 digits, as the writer puts data into a string.
std::string hexLines(const Bytes& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += hexString({bytes[i]});
        // The break follows every 39th byte, even when the data ends there: 39 bytes give 78
        // digits and a CR LF, 40 bytes give that line and two more digits. Expected texts append
        // ">" directly, so this rule must match the writer's.
        if (i % 39 == 38) {
            out += "\r\n";
        }
    }
    return out;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // The search resumes one character after each hit, so overlapping occurrences would count
    // separately.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The strings of the first sfnts array in the text, decoded.
std::vector<std::string> sfntsStrings(const std::string& text) {
    const std::size_t at = text.find("/fontstring");
    const auto tokens = scanPostScript(std::string_view(text).substr(at));
    std::vector<std::string> strings;
    if (at == std::string::npos || !tokens) {
        return strings;
    }
    // Token 0 is the array's name and token 1 its opening bracket, so the strings begin at 2.
    // Reservations such as "40000 string" are a number and an operator, not string tokens, and are
    // passed over: an incremental font yields just the pieces of string 0, a whole font its glyf
    // as well.
    for (std::size_t i = 2; i < tokens->size() && (*tokens)[i].value != "]"; ++i) {
        if ((*tokens)[i].kind == PostScriptToken::Kind::String) {
            strings.push_back((*tokens)[i].value);
        }
    }
    return strings;
}

// A file that cannot be opened gives an empty vector, not a failure; the caller takes that as the
// sign to skip.
Bytes readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t be32(const std::string& bytes, std::size_t at) {
    // Each char becomes unsigned before it is widened, or a byte such as 0xFF would be
    // sign-extended and spill into the higher ones. The at() calls throw on a string that is too
    // short, so a truncated directory fails the test instead of reading beyond the data.
    return std::uint32_t(std::uint8_t(bytes.at(at))) << 24 |
           std::uint32_t(std::uint8_t(bytes.at(at + 1))) << 16 |
           std::uint32_t(std::uint8_t(bytes.at(at + 2))) << 8 | std::uint8_t(bytes.at(at + 3));
}
std::uint16_t be16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(std::uint8_t(bytes.at(at)) << 8 |
                                      std::uint8_t(bytes.at(at + 1)));
}

// A font of the glyphs, the codes mapped by a format 4 cmap, every table a font needs.
TrueTypeBuilder fontOf(const std::vector<Bytes>& glyphs,
                       const std::map<std::uint16_t, std::uint16_t>& codes,
                       bool longFormat = false) {
    TrueTypeBuilder font;
    const auto n = static_cast<std::uint16_t>(glyphs.size());
    std::vector<std::pair<std::uint16_t, std::int16_t>> metrics(n, {600, 0});
    // The offset format is stated twice and must agree: head tells a reader whether loca holds
    // 16-bit or 32-bit entries, and glyphs() writes them in that form. A glyph of odd length needs
    // the long form, since short offsets are stored halved.
    font.head(longFormat ? 1 : 0, 0, -200, 1000, 800)
        .metricHeader("hhea", n)
        .metrics("hmtx", metrics)
        .maxp(n)
        .os2(-200)
        .post()
        .name("Test")
        .cmap(4, codes)
        .glyphs(glyphs, longFormat);
    return font;
}

// The sample font with 39 glyphs: A, B and C on glyphs 36, 37 and 38.
TrueTypeBuilder lettersFont() {
    // Glyphs 0 to 35 and their loca entries exist but hold no data, so A's glyph, number 36,
    // starts at offset 0 of glyf, with B and C directly behind it.
    std::vector<Bytes> glyphs(39);
    glyphs[36] = rectangleGlyph(10, 0, 500, 700);
    glyphs[37] = rectangleGlyph(20, 0, 580, 700);
    glyphs[38] = rectangleGlyph(30, 0, 560, 700);
    return fontOf(glyphs, {{'A', 36}, {'B', 37}, {'C', 38}});
}

// Fixture for Type 42 jobs: it has TrueType font files served from memory by a double and starts a
// writer set to send TrueType fonts as Type 42. A test that needs other tables calls use() before
// it makes its font, and one that needs a fresh job calls newChannel() and startWriter() again.
class Type42Test : public PostScriptWriterTest {
protected:
    Type42Test() {
        registry.addRows(foundationClassRows());
        registry.addRows(fontsClassRows());
        registry.addRows(std::vector<KitClassRow>{TrueTypeFileDouble::classRow()});
        GTTFontFilePool95::setBodyCreator(
            [](std::uint32_t key) -> GTTFontFileImp* { return new TrueTypeFileDouble(key); });
        // This is the default font; a test that does not call use() works on A, B and C at glyphs
        // 36 to 38.
        use(lettersFont());
        GTTFontFilePool::createGlobalPool();
        // Setting 570 at 0 without a resolution value: TrueType goes as Type 42.
        startWriter({new GValueAttribute(0, kTrueTypeDownloadId)});
    }
    ~Type42Test() override {
        // Order matters here. The writer belongs to the base class, so left alone it would be
        // destroyed after this class's registry, scope and services. Fonts and writer therefore go
        // first, and the file creator is put back when neither is left.
        fonts.clear();
        writer.reset();
        GTTFontFilePool95::setBodyCreator(previousCreator);
    }

    static void use(const TrueTypeBuilder& font) { TrueTypeFileDouble::useFont(font.bytes()); }

    // Makes a font without a download state, as the download face tests need it, because there the
    // state is made when the writer visits the face. The fixture keeps the font, and the reference
    // holds until fonts is cleared or the font is released and its command gone.
    GTTFont& font(std::int16_t encoding = kWesternEncoding) {
        GFontSignature signature = testSignature();
        signature.faceName = "Test Sans";
        signature.encoding = encoding;
        fonts.push_back(std::make_unique<GTTFont>(&info, signature, GFontTransform(), nullptr));
        return *fonts.back();
    }
    // A font of mode 8's kind 4 state.
    GTTFont& type42Font(std::int16_t encoding = kWesternEncoding) {
        // The state has to exist before glyphs are downloaded. Checking its type here makes a test
        // fail at the start if the settings no longer lead to Type 42, rather than later in a text
        // comparison.
        GTTFont& f = font(encoding);
        GPSDLState* state = writer->createDownloadState(f, 2, encoding);
        EXPECT_NE(state, nullptr);
        EXPECT_EQ(state->type(), GPostScript::kType42Font);
        return f;
    }

    KitClassRegistry registry;
    // Declared after the registry it refers to, so it is also destroyed before it.
    KitClassRegistry::Scope scope{registry};
    FontServicesDouble services;
    // Member initializers run before the constructor's body, so this holds the creator from before
    // the double was installed. Read any later, it would be the double's own, and the destructor
    // would leave that in place for other tests.
    GTTFontFilePool95::BodyCreator previousCreator = GTTFontFilePool95::bodyCreator();
    FontInfoImage image{"Test Sans"};
    platform::FontInfo info = image.info();
    // Held by pointer so that a reference from font() stays valid when a second font is added and
    // the vector grows.
    std::vector<std::unique_ptr<GTTFont>> fonts;
};

TEST_F(Type42Test, DefinitionNamesTheSubfontsGlyphsAndGlyphsGoIntoTheirString) {
    GTTFont& f = type42Font();
    written();
    writer->downloadType42Glyphs(f, run("A"), run("A"));
    const std::string text = written();
    const std::string procSet(psType42ProcSet());
    ASSERT_EQ(text.substr(0, procSet.size()), procSet);
    // These 24 characters end with the first data byte in hex, the 00 that opens the version
    // 0x00010000 of the offset table.
    EXPECT_EQ(text.substr(procSet.size(), 24), "/fontstring000000 [<\r\n00");
    // A glyph is named G and its decimal code, followed by its index: A is code 65 on glyph 36.
    // The 3 before t42BBC counts these names. In F000000 the first three digits are the font
    // number and the last three the subfont.
    const std::string definition =
        "0 0 initFont\r\n25 dict begin\r\n/FontName t42newfontname def\r\nt42CSB 3 t42BBC\r\n"
        "/G65 36 /G66 37 /G67 38 \r\nt42EBC\r\nType42Encoding\r\nType42DictBegin "
        "fontstring000000 def\r\ncurrentdict dup\r\n/FontName get exch definefont pop end\r\n"
        "/F000000 t42newfontname t42mF\r\n";
    const std::size_t at = text.find(definition);
    ASSERT_NE(at, std::string::npos) << text;
    // The glyf of 39 glyphs, 36 of them empty, is reserved whole in one string.
    const Bytes glyf = lettersFont().table("glyf");
    EXPECT_NE(text.find("> " + std::to_string(glyf.size()) + " string] def\r\n\r\n0 0 initFont"),
              std::string::npos);
    const Bytes a = rectangleGlyph(10, 0, 500, 700);
    // Index 1 is the first glyf string, since string 0 has index 0 of the array. The comparison
    // runs to the end of the text, so anything written after A's glyph fails it.
    EXPECT_EQ(text.substr(at + definition.size()),
              "\r\n fontstring000000 1 get<\r\n" + hexLines(a) + "> 0 exch putinterval \r\n");
    GPSDLState* state = dynamic_cast<GPSDLState*>(f.downloadState());
    EXPECT_TRUE(state->isCharacterDownloaded('A'));
    EXPECT_TRUE(writer->fontDefinitions().isSubfontDefined(0, 0));
    // Charged: string 0 and glyf raised to four bytes.
    const std::vector<std::string> strings = sfntsStrings(text);
    ASSERT_EQ(strings.size(), 1u);
    // The charge is in decoded bytes, not hex digits. It leaves out the procedure set and takes
    // glyf in full although just A's glyph has gone out: a glyf of 102 bytes would count as 104.
    EXPECT_EQ(state->downloadedBytes(), strings[0].size() + ((glyf.size() + 3) & ~std::size_t{3}));

    // B lies behind A in glyf; nothing goes twice.
    writer->downloadType42Glyphs(f, run("BA"), run("BA"));
    // A is first dropped from the run because it was sent before. B's offset in the string is A's
    // length, as B follows it in glyf.
    EXPECT_EQ(written(), "\r\n fontstring000000 1 get<\r\n" +
                             hexLines(rectangleGlyph(20, 0, 580, 700)) + "> " +
                             std::to_string(a.size()) + " exch putinterval \r\n");
    writer->downloadType42Glyphs(f, run("AB"), run("AB"));
    EXPECT_EQ(written(), "");
}

TEST_F(Type42Test, StringZeroHoldsTheDirectoryAndTheTablesInOrder) {
    // The three extra tables have lengths of 6, 2 and 1 bytes, none a multiple of four, so the
    // padding between tables is put to the test.
    use(lettersFont().raw("cvt ", {0, 1, 0, 2, 0, 3}).raw("fpgm", {0xB0, 1}).raw("prep", {0x4B}));
    GTTFont& f = type42Font();
    writer->downloadType42Glyphs(f, run("A"), run("A"));
    const std::vector<std::string> strings = sfntsStrings(written());
    ASSERT_EQ(strings.size(), 1u);
    const std::string& s = strings[0];
    ASSERT_GE(s.size(), 12u);
    EXPECT_EQ(be32(s, 0), 0x00010000u);
    EXPECT_EQ(be16(s, 4), 9);   // tables
    // The three search fields follow from the nine tables: the largest power of two not above 9 is
    // 8, so the range is 8 * 16 = 128, the selector log2(8) = 3 and the shift 9 * 16 - 128 = 16.
    EXPECT_EQ(be16(s, 6), 128); // search range
    EXPECT_EQ(be16(s, 8), 3);   // entry selector
    EXPECT_EQ(be16(s, 10), 16); // range shift
    const TrueTypeBuilder built =
        lettersFont().raw("cvt ", {0, 1, 0, 2, 0, 3}).raw("fpgm", {0xB0, 1}).raw("prep", {0x4B});
    // Table data starts behind the 12-byte offset table and nine 16-byte entries, at 156. The 6
    // bytes of "cvt " take up 8, which puts fpgm at 164, and its 2 bytes take up 4, which puts
    // head at 168.
    std::uint32_t offset = 12 + 16 * 9;
    // loca and glyf come last, out of alphabetical order. With glyf at the end, string 0 can stop
    // before its data and the glyf strings follow on. The font's cmap, OS/2, post and name tables
    // are not copied.
    const std::vector<std::string> order = {"cvt ", "fpgm", "head", "hhea", "hmtx",
                                            "maxp", "prep", "loca", "glyf"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        const std::size_t entry = 12 + 16 * i;
        const Bytes& table = built.table(order[i]);
        EXPECT_EQ(s.substr(entry, 4), order[i]);
        EXPECT_EQ(be32(s, entry + 4),
                  GPostScript::tableChecksum(table.data(), std::uint32_t(table.size())));
        EXPECT_EQ(be32(s, entry + 8), offset);
        // The entry gives the table's true length; padding shows in the next table's offset alone.
        EXPECT_EQ(be32(s, entry + 12), table.size());
        if (order[i] != "glyf") {
            EXPECT_EQ(s.substr(offset, table.size()), std::string(table.begin(), table.end()));
            offset += std::uint32_t(table.size() + 3) & ~3u;
        }
    }
    // glyf is the only table not in string 0.
    EXPECT_EQ(s.size(), offset);
    // The loop above compares the writer's checksums with its own function, so that function needs
    // a check against a sum worked out by hand. The fifth byte forms a last word filled up with
    // zeros on the right, 0x05000000.
    const std::uint8_t odd[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(GPostScript::tableChecksum(odd, 5), 0x01020304u + 0x05000000u);
}

TEST_F(Type42Test, GlyfGoesInOneStringOrBySplitStrings) {
    struct Case {
        std::uint32_t glyf;
        bool whole;
        std::string end; // what follows string 0
    };
    // 65534 is the longest glyf that takes the plain one-string form. One byte more goes through
    // the splitting form, seen by the space before the bracket, yet stays in one string because a
    // single glyph is not divided. Two glyphs of 40000 bytes exceed the limit together and get a
    // string each.
    const std::vector<Case> cases = {
        {65534, false, "> 65534 string] def\r\n\r\n"},
        {65535, false, "> 65535 string ] def\r\n\r\n"},
        {65534, true, ">\r\n<\r\n"},
        {65535, true, ">\r\n<\r\n"},
        {80000, false, "> 40000 string 40000 string ] def\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.glyf) + (c.whole ? " whole" : " incremental"));
        // Glyph 1 fills glyf but for the space's empty glyph 0, in one piece or two; long
        // offsets, so that glyf and its glyphs may have odd lengths.
        const bool two = c.glyf == 80000;
        std::vector<Bytes> glyphs = {{}, Bytes(two ? 40000 : c.glyf, 0)};
        if (two) {
            glyphs.push_back(Bytes(40000, 0));
        }
        TrueTypeBuilder built = fontOf(glyphs, {{'A', 1}, {'B', 2}}, true);
        Bytes glyf = built.table("glyf");
        // Sets the exact length under test, whatever length the builder gave the table; loca is
        // rewritten below to match it.
        glyf.resize(c.glyf);
        Bytes loca;
        // Four offsets are written and the resize keeps one more than there are glyphs. For one
        // large glyph of 65535 bytes that leaves 0, 0, 65535; for two it leaves 0, 0, 40000,
        // 80000. The equal first pair makes glyph 0 empty.
        for (std::uint32_t offset : {0u, 0u, two ? 40000u : c.glyf, 80000u}) {
            truetype_test::put32(loca, offset);
        }
        loca.resize(4 * (glyphs.size() + 1));
        built.raw("loca", loca);
        // Each case drops the fonts of the previous one and starts a new job, so the font number
        // begins at 0 again and fontstring000000 can be expected every time.
        fonts.clear();
        use(built.raw("glyf", glyf));
        newChannel();
        startWriter({new GValueAttribute(0, kTrueTypeDownloadId)});
        std::string text;
        if (c.whole) {
            GDownloadFace command(font().copy(), kWesternEncoding);
            ASSERT_EQ(writer->visitDownloadFace(command), 0);
            text = written();
        } else {
            GTTFont& f = type42Font();
            writer->downloadType42Glyphs(f, run("A"), run("A"));
            text = written();
            if (two) {
                // B's glyph starts the second glyf string.
                writer->downloadType42Glyphs(f, run("B"), run("B"));
                EXPECT_EQ(written().substr(0, 28), "\r\n fontstring000000 2 get<\r\n");
            }
        }
        const std::size_t at = text.find("/fontstring000000 [<");
        ASSERT_NE(at, std::string::npos);
        // Hexadecimal data cannot contain ">", so the first one found closes string 0, which is a
        // single piece for a font this small.
        const std::size_t close = text.find('>', at);
        EXPECT_EQ(text.substr(close, c.end.size()), c.end);
        const std::vector<std::string> strings = sfntsStrings(text);
        // A whole font carries glyf as string data, one string here even at 65535 bytes; an
        // incremental one merely reserves room for it.
        ASSERT_EQ(strings.size(), c.whole ? 2u : 1u);
        if (c.whole) {
            EXPECT_EQ(strings[1].size(), c.glyf);
            EXPECT_NE(text.find(c.glyf < 65535 ? "> ] def\r\n\r\n" : ">\r\n ] def\r\n\r\n"),
                      std::string::npos);
        }
    }
}

TEST_F(Type42Test, GlyphNamesLeaveOutControlCodesAndTakeTenToALine) {
    std::vector<Bytes> glyphs(13, rectangleGlyph(0, 0, 10, 10));
    // Twelve codes are mapped, but 0x10 is a control code and gets no name. That leaves 11, from
    // G97 to G107: ten on the first line and one on the second.
    std::map<std::uint16_t, std::uint16_t> codes = {{0x10, 12}};
    for (std::uint16_t i = 1; i <= 11; ++i) {
        codes['a' + i - 1] = i;
    }
    use(fontOf(glyphs, codes));
    GTTFont& f = type42Font();
    writer->downloadType42Glyphs(f, run("a"), run("a"));
    const std::string text = written();
    EXPECT_NE(text.find("t42CSB 11 t42BBC\r\n/G97 1 /G98 2 /G99 3 /G100 4 /G101 5 /G102 6 /G103 "
                        "7 /G104 8 /G105 9 /G106 10 \r\n/G107 11 \r\nt42EBC\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("/G16 "), std::string::npos);
}

TEST_F(Type42Test, CompositesBringTheirComponentsEveryTime) {
    use(TrueTypeBuilder::sample());
    GTTFont& f = type42Font();
    writer->downloadType42Glyphs(f, run("AB"), run("AB"));
    written();
    // C, glyph 3, is made of glyphs 1 and 2, already sent: they go in again.
    writer->downloadType42Glyphs(f, run("C"), run("C"));
    const std::string text = written();
    // One write is the composite itself and two are its components.
    EXPECT_EQ(count(text, " fontstring000000 1 get<"), 3u);
    const std::string composite =
        hexLines(truetype_test::compositeGlyph({{0x0003, 1}, {0x0003, 2}}));
    // The first 28 characters are the line that opens the write, from its CR LF to the one after
    // "get<".
    EXPECT_EQ(text.substr(28, composite.size()), composite); // the composite first
    // Glyph 1 returns to the offset it had before, so the repeat overwrites the string with the
    // same bytes.
    EXPECT_NE(text.find(hexLines(rectangleGlyph(10, 0, 500, 700)) + "> 0 exch putinterval"),
              std::string::npos);
}

TEST_F(Type42Test, CompositeWalksStayWithinTheGlyphAndTheFont) {
    using truetype_test::compositeGlyph;
    Bytes cut = compositeGlyph({{0x0003, 1}, {0x0003, 1}});
    cut.resize(cut.size() - 5); // the second record cut short
    // A leads to a composite of parts 900 and 1 in a font of five glyphs, B to one of parts 0 and
    // 1, and C to the shortened one. Glyph 1 is a part in each, so the number of writes shows how
    // far the walk got.
    use(fontOf({{},
                rectangleGlyph(0, 0, 10, 10),
                compositeGlyph({{0x0003, 900}, {0x0003, 1}}),
                compositeGlyph({{0x0003, 0}, {0x0003, 1}}),
                cut},
               {{'A', 2}, {'B', 3}, {'C', 4}}));
    GTTFont& f = type42Font();
    writer->downloadType42Glyphs(f, run("A"), run("A"));
    const std::string part = "\r\n fontstring000000 1 get<\r\n";
    // A component beyond the glyph count is passed over, the next one sent.
    EXPECT_EQ(count(written(), part), 2u);
    // The empty glyph 0 has no data: the walk ends there.
    writer->downloadType42Glyphs(f, run("B"), run("B"));
    // The one write is the composite; glyph 1, listed after the empty part, is not reached.
    EXPECT_EQ(count(written(), part), 1u);
    // Only the whole first record counts.
    writer->downloadType42Glyphs(f, run("C"), run("C"));
    EXPECT_EQ(count(written(), part), 2u);
}

TEST_F(Type42Test, UnicodeCodesGoToTheSubfontOfTheirHighByte) {
    std::vector<Bytes> glyphs(4);
    glyphs[3] = rectangleGlyph(0, 0, 400, 500);
    use(fontOf(glyphs, {{'A', 1}, {0x0105, 3}}));
    GTTFont& f = type42Font(kUnicodeEncoding);
    // Code 0x0105 splits into subfont 1 and entry 5, and 'A' into subfont 0 and entry 65. The
    // higher subfont stands first in the run so that the order of definitions shows they follow
    // the text, not the subfont numbers.
    writer->downloadType42Glyphs(f, unicodeRun({0x0105, 'A'}), unicodeRun({0x0105, 'A'}));
    const std::string text = written();
    // Subfont 1 first, its entry 5 the glyph; then subfont 0.
    const std::size_t one = text.find("0 1 initFont\r\n");
    const std::size_t zero = text.find("0 0 initFont\r\n");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(zero, std::string::npos);
    EXPECT_LT(one, zero);
    EXPECT_NE(text.find("t42CSB 1 t42BBC\r\n/G5 3 \r\n", one), std::string::npos);
    EXPECT_NE(text.find("/F000001 t42newfontname t42mF"), std::string::npos);
    EXPECT_NE(
        text.find("\r\n fontstring000001 1 get<\r\n" + hexLines(rectangleGlyph(0, 0, 400, 500))),
        std::string::npos);
    EXPECT_TRUE(writer->fontDefinitions().isSubfontDefined(0, 1));
    // Subfont 0 is defined even though the glyph of 'A' holds no data.
    EXPECT_TRUE(writer->fontDefinitions().isSubfontDefined(0, 0));
}

// A code page 1252 code finds its glyph through its Unicode value, and its entry by the code.
TEST_F(Type42Test, WesternCodesFindTheirGlyphsThroughUnicode) {
    std::vector<Bytes> glyphs(3);
    glyphs[2] = rectangleGlyph(0, 0, 300, 600);
    use(fontOf(glyphs, {{'A', 1}, {0x20AC, 2}}));
    GTTFont& f = type42Font();
    // Code 0x80 is the euro sign, U+20AC in Unicode. The cmap is asked for 0x20AC and gives glyph
    // 2, while the name stays G128 after the code in the text.
    writer->downloadType42Glyphs(f, run("\x80"), run("\x80"));
    const std::string text = written();
    EXPECT_NE(text.find("t42CSB 2 t42BBC\r\n/G65 1 /G128 2 \r\n"), std::string::npos);
    EXPECT_NE(
        text.find("\r\n fontstring000000 1 get<\r\n" + hexLines(rectangleGlyph(0, 0, 300, 600))),
        std::string::npos);
}

TEST_F(Type42Test, DownloadFaceSendsTheWholeFontOnce) {
    GTTFont& held = font();
    held.setCacheNumber(7);
    // The command gets the font itself, not a copy, so the fixture must give it up; pop_back then
    // removes the empty pointer left in the list.
    GDownloadFace command(fonts.back().release(), kWesternEncoding);
    fonts.pop_back();
    written();
    ASSERT_EQ(writer->visitDownloadFace(command), 0);
    const std::string text = written();
    GDLState* state = command.font()->downloadState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->name(), "7TTTest Sans");
    EXPECT_EQ(state->type(), GPostScript::kType42Font);
    // The state hangs on the face's font alone: the pool that serves text runs does not know it.
    EXPECT_EQ(writer->downloadStatePool()->findState(*command.font()), nullptr);
    EXPECT_NE(text.find("/fontstring007000 [<"), std::string::npos);
    EXPECT_NE(text.find("/G65 36 /G66 37 /G67 38 \r\n"), std::string::npos);
    const std::vector<std::string> strings = sfntsStrings(text);
    ASSERT_EQ(strings.size(), 2u);
    const Bytes glyf = lettersFont().table("glyf");
    EXPECT_EQ(strings[1], std::string(glyf.begin(), glyf.end()));
    // A reservation would mean that glyphs are still to come, whereas the whole glyf is already in
    // the second string.
    EXPECT_EQ(text.find(" string]"), std::string::npos);

    ASSERT_EQ(writer->visitDownloadFace(command), 0);
    EXPECT_EQ(written(), "");
}

// With the application supplying the PostScript, a whole font leaves the procedure set to it;
// a text run's font still brings it.
TEST_F(Type42Test, ApplicationModeSendsNoProcSetWithAWholeFont) {
    newChannel();
    startWriter({new GValueAttribute(0, kTrueTypeDownloadId),
                 new GValueAttribute(1, kApplicationPostScriptId)});
    ASSERT_EQ(writer->applicationMode(), 1);
    GDownloadFace command(font().copy(), kWesternEncoding);
    written();
    ASSERT_EQ(writer->visitDownloadFace(command), 0);
    std::string text = written();
    // The slash tells the two apart: "/initFont" is the definition inside the procedure set, "0 0
    // initFont" its use by the font.
    EXPECT_EQ(text.find("/initFont"), std::string::npos);
    EXPECT_NE(text.find("0 0 initFont"), std::string::npos);

    newChannel();
    startWriter({new GValueAttribute(0, kTrueTypeDownloadId),
                 new GValueAttribute(1, kApplicationPostScriptId)});
    GTTFont& f = type42Font();
    written();
    writer->downloadType42Glyphs(f, run("A"), run("A"));
    // Searching backwards from position 0 can match at the start alone, so this asks whether the
    // text begins with the procedure set.
    EXPECT_EQ(written().rfind(std::string(psType42ProcSet()), 0), 0u);
}

TEST_F(Type42Test, FontsWhoseTablesCannotBeUsedMakeNoFont) {
    // The header announces nine records, which would need 4 + 9 * 8 = 76 bytes, but the table has
    // 12. Its one record points to offset 0xFFF0, far beyond the end.
    const Bytes cmapBeyond = {0, 0, 0, 9, 0, 3, 0, 1, 0, 0, 0xFF, 0xF0};
    std::vector<Bytes> glyphs(39);
    glyphs[36] = rectangleGlyph(10, 0, 500, 700);
    struct Case {
        const char* name;
        TrueTypeBuilder font;
        bool makesFont;
    };
    // The last flag separates tables without which no font is made from damage that costs just the
    // glyphs. A loca of 0xFFFF entries points to byte 131070, and one of three entries lacks 37 of
    // the 40 needed. The format 4 subtable claims 0xFFFE / 2 = 32767 segments in a cmap of 20
    // bytes.
    std::vector<Case> cases = {
        {"no loca", lettersFont().drop("loca"), false},
        {"no cmap", lettersFont().drop("cmap"), false},
        {"no hmtx", lettersFont().drop("hmtx"), false},
        {"no glyphs", lettersFont().maxp(0), false},
        {"cmap records beyond the table", lettersFont().raw("cmap", cmapBeyond), false},
        // Loca beyond glyf or backwards: empty glyphs, the font still made.
        {"loca beyond glyf", lettersFont().shortLoca(std::vector<std::uint16_t>(40, 0xFFFF)), true},
        {"loca short", lettersFont().shortLoca({0, 0, 0}), true},
        {"format 4 segments beyond the table",
         lettersFont().raw("cmap",
                           {0, 0, 0, 1, 0, 3, 0, 1, 0, 0, 0, 12, 0, 4, 0, 0, 0, 0, 0xFF, 0xFE}),
         true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        fonts.clear();
        use(c.font);
        newChannel();
        startWriter({new GValueAttribute(0, kTrueTypeDownloadId)});
        GTTFont& f = type42Font();
        written();
        writer->downloadType42Glyphs(f, run("AB"), run("AB"));
        const std::string text = written();
        EXPECT_EQ(writer->fontDefinitions().isSubfontDefined(0, 0), c.makesFont);
        EXPECT_EQ(text.find("initFont\r\n") != std::string::npos, c.makesFont);
        EXPECT_EQ(text.find("/fontstring") != std::string::npos, c.makesFont);
        // Whatever was or was not written must still read as well-formed PostScript, so a font
        // given up halfway may not leave an open string or array.
        EXPECT_TRUE(scanPostScript(text).has_value());
        // The codes count as sent either way, so a second run writes nothing.
        writer->downloadType42Glyphs(f, run("AB"), run("AB"));
        EXPECT_EQ(written(), "");
    }
}

TEST_F(Type42Test, ManyGlyphsKeepEveryStringWithinTheLimit) {
    // 20,000 glyphs: loca and hmtx pass 65535 bytes each; the glyphs fill 180,000 bytes of
    // glyf.
    std::vector<Bytes> glyphs(20000, Bytes(8, 0));
    glyphs[0].clear();
    glyphs[19999] = rectangleGlyph(10, 0, 500, 700);
    // Long offsets make loca 20001 * 4 = 80004 bytes, and hmtx has 20000 * 4 = 80000, so neither
    // fits in one string.
    use(fontOf(glyphs, {{'A', 19999}}, true));
    GTTFont& f = type42Font();
    written();
    writer->downloadType42Glyphs(f, run("A"), run("A"));
    const std::string text = written();
    const auto tokens = scanPostScript(text.substr(text.find("/fontstring")));
    ASSERT_TRUE(tokens.has_value());
    std::size_t strings = 0;
    for (const PostScriptToken& token : *tokens) {
        if (token.kind == PostScriptToken::Kind::String) {
            EXPECT_LE(token.value.size(), 65534u);
            ++strings;
        }
    }
    // String 0 in five pieces: hmtx and loca each start one and are too long for one.
    const std::vector<std::string> pieces = sfntsStrings(text);
    // One piece holds the directory, head and hhea; hmtx takes two, with maxp behind its
    // remainder; loca takes the last two.
    EXPECT_EQ(pieces.size(), 5u);
    // The extra string is the data of A's glyph; the glyf strings are merely reserved.
    EXPECT_EQ(strings, pieces.size() + 1);
    std::string joined;
    for (const std::string& piece : pieces) {
        joined += piece;
    }
    EXPECT_EQ(be16(joined, 4), 6); // head hhea hmtx maxp loca glyf
    // glyf's offset counts the pieces as one block; its three strings follow string 0's.
    EXPECT_EQ(be32(joined, 12 + 16 * 5 + 8), joined.size());
    // Strings end between glyphs: 8191 glyphs of 8 bytes make 65528, and one more would pass
    // 65534. Two strings take 16382 of the 19998 small glyphs; the other 3616 fill 28928 bytes of
    // the third, and the 34 bytes of A's rectangle bring it to 28962.
    EXPECT_NE(text.find("> 65528 string 65528 string 28962 string ] def"), std::string::npos);
    // Five pieces of string 0 have indexes 0 to 4, so the three glyf strings are 5, 6 and 7, and
    // A's glyph lies in the last.
    EXPECT_NE(text.find(" fontstring000000 7 get<\r\n" + hexLines(glyphs[19999]) +
                        "> 28928 exch putinterval"),
              std::string::npos);
}

// Ink of the page only in the boxes (job units, the page's y down), and some in each; at 1/6
// of the job's 600 dpi, from the imageable origin (150, 100).
struct JobBox {
    int left, top, right, bottom;
};
void expectInkInBoxes(const ghostscript::Page& page, const std::vector<JobBox>& boxes) {
    std::vector<ghostscript::PixelBox> pixels;
    for (const JobBox& box : boxes) {
        // Division rounds down, so the right and bottom edges get one pixel more to take in one
        // that is partly covered. The box 295, 553, 336, 606 becomes pixels 74, 108, 82, 118.
        pixels.push_back({(box.left + 150) / 6, (box.top + 100) / 6, (box.right + 150) / 6 + 1,
                          (box.bottom + 100) / 6 + 1});
        EXPECT_TRUE(ghostscript::inkInside(page, pixels.back())) << pixels.size();
    }
    EXPECT_TRUE(ghostscript::noInkOutside(page, pixels));
}

std::vector<ghostscript::Page> renderJob(const std::string& job) {
    ghostscript::Run result;
    auto pages = ghostscript::render(
        std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()), &result);
    EXPECT_TRUE(result.errors.empty()) << result.output;
    // The message is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(dsc::problems(job).empty()) << dsc::problems(job).front();
    return pages;
}

// Text of 60 units: caps and "l" stand about 44 above the baseline, nothing goes below it but
// the ogonek's 13 or so.
TEST_F(Type42Test, GhostscriptShowsIncrementalAndWholeFontsUpright) {
    GHOSTSCRIPT_OR_SKIP();
    Bytes dejaVu = readFile(kDejaVuSans);
    if (dejaVu.empty()) {
        GTEST_SKIP() << kDejaVuSans << " is absent (package fonts-dejavu-core)";
    }
    TrueTypeFileDouble::useFont(std::move(dejaVu));
    GTTFont& text = type42Font(kUnicodeEncoding);
    // Both fonts read the same file bytes but differ in encoding and number: the text font becomes
    // font 0, sent glyph by glyph, and the face font 5, sent whole.
    GTTFont& face = font();
    face.setCacheNumber(5);
    GDownloadFace command(face.copy(), kWesternEncoding);
    ASSERT_EQ(send(pageStart()), 0);
    const GTextString hello = unicodeRun({'H', 'e', 'l', 'l', 'o', 0x0105});
    // The five letters fall into subfont 0 and 0x0105 into subfont 1, which is why the job below
    // selects F000001 and shows the single code \005 for the last one.
    writer->downloadType42Glyphs(text, hello, hello);
    ASSERT_EQ(writer->visitDownloadFace(command), 0);
    // The negative vertical scale turns the glyphs upright, as the page's y grows downwards. No
    // moveto stands before \005, so that letter continues where "Hello" ended and shares its box.
    psLibWriteString(writer->library(),
                     "/F000000 findfont [60 0 0 -60 0 0] makefont setfont 300 600 moveto "
                     "(Hello) show\r\n/F000001 findfont [60 0 0 -60 0 0] makefont setfont "
                     "(\\005) show\r\n/F005000 findfont [60 0 0 -60 0 0] makefont setfont 300 "
                     "900 moveto (Face) show\r\n");
    ASSERT_EQ(sendPageEnd(), 0);
    ASSERT_EQ(sendEnd(), 0);
    const auto pages = renderJob(this->text());
    ASSERT_EQ(pages.size(), 1u);
    // The first box reaches 18 units below its baseline at 600 to make room for the ogonek; the
    // second ends 5 below 900 because "Face" has nothing there.
    expectInkInBoxes(pages[0], {{295, 550, 520, 618}, {295, 850, 440, 905}});
}

TEST_F(Type42Test, GhostscriptReadsStringZeroInPieces) {
    GHOSTSCRIPT_OR_SKIP();
    std::vector<Bytes> glyphs(20000, Bytes(8, 0));
    glyphs[0].clear();
    glyphs[19999] = rectangleGlyph(0, 0, 1000, 1400);
    use(fontOf(glyphs, {{'A', 19999}}, true));
    GTTFont& f = type42Font();
    ASSERT_EQ(send(pageStart()), 0);
    writer->downloadType42Glyphs(f, run("A"), run("A"));
    psLibWriteString(writer->library(), "/F000000 findfont [60 0 0 -60 0 0] makefont setfont "
                                        "300 600 moveto (A) show\r\n");
    ASSERT_EQ(sendPageEnd(), 0);
    ASSERT_EQ(sendEnd(), 0);
    const auto pages = renderJob(text());
    // At 60 units per em the rectangle is 1000 * 60 / 2048, about 29 wide, and 1400 * 60 / 2048,
    // about 41 high, so it covers x 300 to 329 and y 559 to 600. The box leaves about a pixel, 6
    // units, around that.
    ASSERT_EQ(pages.size(), 1u);
    // The rectangle of 1000 x 1400 of 2048 units per em.
    expectInkInBoxes(pages[0], {{295, 553, 336, 606}});
}

} // namespace
