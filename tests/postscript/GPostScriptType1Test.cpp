// Type 1 outline font download of the PostScript writer: charstring numbers and encryption,
// charstrings of outline blocks (lines, quadratic and cubic records, hostile blocks), the
// private part, subfont headers and character batches, and a job Ghostscript renders.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fonts/GDataBlock.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "postscript/GPSCompactMapper.h"
#include "postscript/GPSDLState.h"
#include "postscript/PSType1ProcSet.h"
#include "postscript/PSType3ProcSet.h"
#include "tests/postscript/PostScriptWriterFixture.h"
#include "tests/support/DscChecker.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/Ghostscript.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PostScriptDecoders.h"
#include "tests/support/RealisedFontImage.h"
#include "tests/support/TestFontKinds.h"
#include "tests/support/TrueTypeFileDouble.h"
#include "tests/support/Type1Charstrings.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An outline block as the font engine delivers it: the metrics header, then contours.
class OutlineBlock {
public:
    // Writes the ten header bytes as five little-endian words, so the first contour starts at
    // offset 10. Later tests rely on these offsets when they patch bytes: side bearing at 2,
    // advance at 4, vertical origin at 8.
    OutlineBlock(std::int16_t sbx, std::int16_t advance, std::int16_t sby) {
        put16(50); // the height, not read
        put16(static_cast<std::uint16_t>(sbx));
        put16(static_cast<std::uint16_t>(advance));
        put16(0);
        put16(static_cast<std::uint16_t>(sby));
    }
    // A contour from the point; its byte count is set as records follow.
    OutlineBlock& contour(std::int32_t x, std::int32_t y) {
        // Remembers where this contour's byte count lies, since record() comes back to rewrite it.
        contour_ = bytes_.size();
        // The count covers the contour's own 16-byte header, so a contour with no records is
        // already complete.
        put32(16);
        put32(24);
        // Points are 16.16 fixed point with the integer in the high half. The cast to unsigned
        // comes before the shift so that negative coordinates shift with defined wrap-around: -1
        // becomes 0xFFFF0000.
        put32(static_cast<std::uint32_t>(x) << 16);
        put32(static_cast<std::uint32_t>(y) << 16);
        return *this;
    }
    // Appends a four-byte record header and eight bytes a point to the open contour. contour()
    // must come first: with contour_ still 0 the count would be written over the metrics header.
    OutlineBlock& record(std::uint16_t type,
                         std::vector<std::pair<std::int32_t, std::int32_t>> points) {
        put16(type);
        put16(static_cast<std::uint16_t>(points.size()));
        for (const auto& [x, y] : points) {
            put32(static_cast<std::uint32_t>(x) << 16);
            put32(static_cast<std::uint32_t>(y) << 16);
        }
        // The count is measured again from the contour's start after each record, so several
        // records add up. One record of three points gives 16 + 4 + 24 = 44.
        const auto count = static_cast<std::uint32_t>(bytes_.size() - contour_);
        for (int i = 0; i < 4; ++i) {
            bytes_[contour_ + i] = static_cast<std::uint8_t>(count >> (8 * i));
        }
        return *this;
    }
    // Returns a copy, so a test can patch the bytes without touching the builder.
    Bytes bytes() const { return bytes_; }

private:
    void put16(std::uint16_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v));
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    // Low half first, which together with put16 gives little-endian order: 16 is stored as 10 00
    // 00 00.
    void put32(std::uint32_t v) {
        put16(static_cast<std::uint16_t>(v));
        put16(static_cast<std::uint16_t>(v >> 16));
    }
    Bytes bytes_;
    // Offset in bytes_ of the count of the contour opened last.
    std::size_t contour_ = 0;
};

// The square of the examples: (100, 0) to (1100, 0), (1100, 1000), (100, 1000).
Bytes square() {
    // The block is 54 bytes: header 0 to 9, contour header 10 to 25 with its count of 44 at offset
    // 10, record type at 26, point count at 28, points from 30 on. The fourth side is left for
    // closepath to draw.
    return OutlineBlock(100, 1200, 1000)
        .contour(100, 0)
        .record(1, {{1100, 0}, {1100, 1000}, {100, 1000}})
        .bytes();
}

// Converts a block and reads the charstring back as numbers and operators. A refused block gives
// an empty optional, which compares unequal to any expected list, so a comparison fails instead of
// reading stale bytes.
std::optional<std::vector<type1::Token>> tokensOf(const Bytes& block) {
    Bytes plain;
    if (!GPostScript::charstringFromOutline(block.data(), std::uint32_t(block.size()), plain)) {
        return std::nullopt;
    }
    return type1::decode(plain);
}

using type1::num;
using type1::op;

// The one-byte form is value + 139, so 107 gives 246. Two bytes cover 108 to 1131 on either side
// of zero: 250, 255 is (250 - 247) * 256 + 255 + 108 = 1131. Anything further out takes 255 and a
// big-endian 32-bit number. The cases sit on both sides of each boundary.
TEST(Type1Charstring, NumbersTakeOneTwoOrFiveBytes) {
    const std::vector<std::pair<std::int32_t, Bytes>> cases = {
        {0, {0x8B}},
        {107, {246}},
        {-107, {0x20}},
        {108, {247, 0}},
        {1131, {250, 255}},
        {-108, {251, 0}},
        {-1131, {0xFE, 0xFF}},
        {1132, {255, 0, 0, 4, 108}},
        {-1132, {0xFF, 0xFF, 0xFF, 0xFB, 0x94}},
        {-2147483647 - 1, {255, 0x80, 0, 0, 0}},
    };
    for (const auto& [value, expected] : cases) {
        std::uint8_t out[5] = {};
        const std::uint32_t n = GPostScript::encodeCharstringNumber(value, out);
        EXPECT_EQ(Bytes(out, out + n), expected) << value;
    }
    // Every value of the outlines' range reads back.
    for (std::int32_t value = -70000; value <= 70000; ++value) {
        // Four filler bytes stand where a charstring has its lead bytes, which the decoder passes
        // over before it reads tokens.
        Bytes plain(4, 0);
        std::uint8_t out[5];
        // The end pointer depends on the encoder's return value, so the call has filled the array
        // before insert() reads it, whatever the order in which the arguments are evaluated.
        plain.insert(plain.end(), out, out + GPostScript::encodeCharstringNumber(value, out));
        const auto tokens = type1::decode(plain);
        // Checks the token count as well as the value, so a number that is split or followed by
        // stray bytes fails too. ASSERT stops at the first bad value instead of reporting
        // thousands.
        ASSERT_TRUE(tokens && tokens->size() == 1 && (*tokens)[0] == num(value)) << value;
    }
}

TEST(Type1Charstring, EncryptionOfCharstringsAndEexecText) {
    // Four lead bytes, then 0 0 hsbw endchar: an empty glyph of no width.
    const Bytes notdef = {0x47, 0x24, 0xB5, 0xCA, 0x8B, 0x8B, 0x0D, 0x0E};
    const std::string cipher =
        GPostScript::encrypt(notdef.data(), std::uint32_t(notdef.size()), 4330);
    // The charstring key 4330 gives raw bytes, one for each plain byte; the lead bytes are
    // encrypted along with the rest and come back from decrypt().
    EXPECT_EQ(hexString(Bytes(cipher.begin(), cipher.end())), "57 DB 2D 3A 54 CF 70 11");
    EXPECT_EQ(type1::decrypt(hexBytes("57 DB 2D 3A 54 CF 70 11"), 4330), notdef);
    // The eexec key gives upper-case hexadecimal of the same cipher.
    const std::string hex = GPostScript::encrypt(notdef.data(), 3, 55665);
    EXPECT_EQ(hex.size(), 6u);
    EXPECT_EQ(type1::decrypt(hexBytes(hex), 55665), Bytes(notdef.begin(), notdef.begin() + 3));
    EXPECT_EQ(hex.find_first_of("abcdef"), std::string::npos);
}

TEST(Type1Charstring, SquareAndSpace) {
    Bytes plain;
    const Bytes block = square();
    // Read in pairs, low byte first: height 50, side bearing 100, advance 1200, 0, vertical origin
    // 1000.
    EXPECT_EQ(hexString(Bytes(block.begin(), block.begin() + 10)), "32 00 64 00 B0 04 00 00 E8 03");
    ASSERT_TRUE(
        GPostScript::charstringFromOutline(block.data(), std::uint32_t(block.size()), plain));
    // After the lead bytes: 100 1000 1200 0 sbw, which puts the current point at (100, 1000). The
    // contour starts at (100, 0), hence -1000 vmoveto; then 1000 hlineto, 1000 vlineto, -1000
    // hlineto, closepath, endchar. That makes 29 bytes, the length the download tests look for.
    EXPECT_EQ(hexString(plain), "47 24 B5 CA EF FA 7C FF 00 00 04 B0 8B 0C 07 FE 7C 04 FA 7C 06 FA "
                                "7C 07 FE 7C 06 09 0E");
    const Bytes space = OutlineBlock(0, 600, 0).bytes();
    ASSERT_TRUE(
        GPostScript::charstringFromOutline(space.data(), std::uint32_t(space.size()), plain));
    // The same vector is passed again and holds just the new charstring, so the converter replaces
    // what was there. A block with no contours gives sbw and endchar, 12 bytes; F8 EC is 256 + 236
    // + 108 = 600.
    EXPECT_EQ(hexString(plain), "47 24 B5 CA 8B 8B F8 EC 8B 0C 07 0E");
}

TEST(Type1Charstring, MovesLinesAndCurvesFromTheCurrentPoint) {
    // A contour starting at the current point opens with vmoveto 0; a second contour moves
    // in both directions; lines choose v, h or r by the coordinate that stays.
    const Bytes lines = OutlineBlock(10, 500, 20)
                            .contour(10, 20)
                            .record(1, {{10, 30}, {40, 30}, {50, 60}})
                            .contour(70, 90)
                            .record(1, {{70, 90}})
                            .bytes();
    // Operator 1207 is the two-byte 12 7, sbw. closepath leaves the current point at (50, 60), so
    // the second contour at (70, 90) is a move by (20, 30), not one from its predecessor's start.
    // Its line of no length is written as 0 vlineto, because an unchanged x is enough to choose
    // the vertical form.
    EXPECT_EQ(tokensOf(lines), (std::vector<type1::Token>{
                                   num(10), num(20), num(500), num(0), op(1207), //
                                   num(0),  op(4),   num(10),  op(7),  num(30),  op(6), num(10),
                                   num(30), op(5),   op(9), //
                                   num(20), num(30), op(21),   num(0), op(7),    op(9), op(14)}));

    // Cubic points three at a time, then two from the current point, then one as both the
    // second control and the end; record types with bit 0x80 are cubic.
    const Bytes cubic = OutlineBlock(0, 0, 0)
                            .contour(0, 0)
                            .record(0x83, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}})
                            .record(0x80, {{11, 12}})
                            .bytes();
    // The first curve takes (1, 2), (3, 4), (5, 6). The two points left use (5, 6) as their first
    // control, so that curve starts with 0 0. The lone (11, 12) has 0 0 at the start for the same
    // reason and 0 0 at the end, as its second control is also its end.
    EXPECT_EQ(tokensOf(cubic), (std::vector<type1::Token>{
                                   num(0), num(0), num(0), num(0), op(1207), //
                                   num(0), op(4),                            //
                                   num(1), num(2), num(2), num(2), num(2),   num(2), op(8),  num(0),
                                   num(0), num(2), num(2), num(2), num(2),   op(8),  num(0), num(0),
                                   num(2), num(2), num(0), num(0), op(8),    op(9),  op(14)}));

    // A quadratic B-spline from (0, 0): off (10, 20), the midpoint of (10, 20) and (-5, 7)
    // floored to (2, 13), then off (-5, 7) to the last point (-9, -9); controls are
    // (2 off + point) / 3 cut towards zero. Any type but 1 and bit 0x80 is quadratic.
    const Bytes quadratic =
        OutlineBlock(0, 0, 0).contour(0, 0).record(0x7F, {{10, 20}, {-5, 7}, {-9, -9}}).bytes();
    // First: c1 (6, 13), c2 (7, 17), end (2, 13); second from (2, 13): c1 (-2, 9),
    // c2 (-6, 1), end (-9, -9).
    EXPECT_EQ(tokensOf(quadratic),
              (std::vector<type1::Token>{num(0),  num(0),   num(0),  num(0),  op(1207), num(0),
                                         op(4),   num(6),   num(13), num(1),  num(4),   num(-5),
                                         num(-4), op(8),    num(-4), num(-4), num(-4),  num(-8),
                                         num(-3), num(-10), op(8),   op(9),   op(14)}));
}

// Each block breaks one length or count of the square, and the converter has to answer false for
// it. The reference is the 54-byte block whose contour count of 44 lies at offset 10 and whose
// point count of 3 lies at offset 28.
TEST(Type1Charstring, HostileBlocksGiveNoCharstring) {
    const Bytes good = square();
    // Returns a patched copy of the square with a 32-bit little-endian value at the offset, so
    // cases don't affect one another.
    auto with32 = [&](std::size_t at, std::uint32_t value) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) {
            b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        return b;
    };
    auto with16 = [&](std::size_t at, std::uint16_t value) {
        Bytes b = good;
        b[at] = static_cast<std::uint8_t>(value);
        b[at + 1] = static_cast<std::uint8_t>(value >> 8);
        return b;
    };
    // The limits are exact: the contour has 44 bytes and 45 is one too many, 15 is one below its
    // header, and four points need 32 bytes where 24 remain. 0xFFFFFFF8 added to offset 10 in 32
    // bits wraps round to 2, so a plain end-of-contour comparison would let it pass.
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"header cut", Bytes(good.begin(), good.begin() + 9)},
        {"contour longer than the block", with32(10, 45)},
        {"contour shorter than its header", with32(10, 15)},
        {"contour count near 2^32", with32(10, 0xFFFFFFF8u)},
        {"more points than the record holds", with16(28, 4)},
        {"point count 65535", with16(28, 0xFFFF)},
        {"a cut record header",
         [&] {
             // The contour is made two bytes longer and the block grows with it to 56 bytes, so
             // the contour fits; what fails is a record header with two of its four bytes.
             Bytes b = with32(10, 46);
             b.insert(b.end(), {1, 0});
             return b;
         }()},
        {"a cut contour header",
         [&] {
             Bytes b = good;
             // After a complete contour, 12 bytes remain, fewer than the 16 of a contour header.
             // They must be refused, not ignored as padding.
             b.insert(b.end(), 12, 0);
             return b;
         }()},
    };
    for (const auto& [what, block] : bad) {
        Bytes plain;
        EXPECT_FALSE(
            GPostScript::charstringFromOutline(block.data(), std::uint32_t(block.size()), plain))
            << what;
    }
    Bytes plain;
    // A null block is refused even with a length that would hold a header and a contour.
    EXPECT_FALSE(GPostScript::charstringFromOutline(nullptr, 40, plain));

    // Coordinates at the 16.16 limits keep their integer parts, in five-byte numbers; a
    // record of no points draws nothing.
    const Bytes limits = OutlineBlock(0, 0, 0)
                             .contour(0x7FFF, -0x8000)
                             .record(1, {})
                             .record(1, {{-0x8000, 0x7FFF}})
                             .bytes();
    // The line runs from (32767, -32768) to (-32768, 32767), a step of (-65535, 65535). Steps
    // therefore need more than 16 bits even though each coordinate fits in them.
    EXPECT_EQ(tokensOf(limits),
              (std::vector<type1::Token>{num(0), num(0), num(0), num(0), op(1207), num(32767),
                                         num(-32768), op(21), num(-65535), num(65535), op(5), op(9),
                                         op(14)}));
}

TEST(DownloadProcSets, LinesEndInCrLf) {
    for (const std::string_view text : {psType1ProcSet(), psType3ProcSet()}) {
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        for (std::size_t at = text.find('\n'); at != std::string_view::npos;
             at = text.find('\n', at + 1)) {
            // Tests the position before looking at the preceding character, so a line feed at the
            // very start fails the assertion without reading in front of the text.
            ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << at;
        }
    }
}

// A TrueType font whose outline blocks are given by the test, keyed by glyph or code; glyph
// indices are the codes plus 1000.
class OutlineFont : public GTTFont {
public:
    OutlineFont(const platform::FontInfo* info, const GFontSignature& signature)
        : GTTFont(info, signature, GFontTransform(), nullptr) {}

    // Looks the key up in outlines and hands over a fresh copy. An unknown key gives length 0 and
    // a null block, which is how a character without an outline reaches the writer. The key is
    // recorded before the lookup, so failed requests appear in asked too.
    std::uint32_t glyphOutline(bool, std::uint16_t key, std::uint16_t,
                               std::unique_ptr<GDataBlock>& block, std::int16_t) const override {
        asked.push_back(key);
        block.reset();
        const auto found = outlines.find(key);
        if (found == outlines.end()) {
            return 0;
        }
        block = GDataBlock::allocate(std::uint32_t(found->second.size()));
        std::memcpy(block->data(), found->second.data(), found->second.size());
        return block->length();
    }
    // The offset of 1000 keeps glyph indices apart from codes, so the keys in asked show which of
    // the two the writer used.
    std::uint16_t glyphIndex(std::uint16_t code, std::int16_t) const override {
        return static_cast<std::uint16_t>(code + 1000);
    }

    std::map<std::uint16_t, Bytes> outlines;
    // Keys in the order they were requested, repeats included. Mutable because glyphOutline() is
    // const.
    mutable std::vector<std::uint16_t> asked;
};

GTextString western(const std::string& codes) {
    GByteArray bytes(static_cast<std::uint16_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The cast goes through an unsigned byte so that codes from 0x80 up don't turn negative
        // where char is signed.
        bytes.setAt(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(codes[i]));
    }
    return GTextString(bytes, kWesternEncoding);
}

GTextString words(const std::vector<std::uint16_t>& codes, std::int16_t encoding) {
    GCodeArray array(static_cast<std::uint16_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        array.setAt(static_cast<std::uint16_t>(i), codes[i]);
    }
    return GTextString(array, encoding);
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // The search resumes one character after each match, so overlapping matches would count
    // separately.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The plain texts of the eexec sections in the text: each from "currentfile eexec\r\n" (or
// the header line) to the zeros.
std::vector<std::string> eexecSections(const std::string& text) {
    std::vector<std::string> sections;
    for (std::size_t at = 0;;) {
        const std::size_t batch = text.find("currentfile eexec\r\n", at);
        const std::size_t header = text.find("DefineNewType1Font\r\n", at);
        // Picks whichever marker comes first and steps past it: 19 and 20 are the marker lengths
        // with their line ends. A marker not found is npos, the largest value, so min() prefers
        // the other, and npos remains when both are absent.
        const std::size_t start = std::min(batch == std::string::npos ? batch : batch + 19,
                                           header == std::string::npos ? header : header + 20);
        if (start == std::string::npos) {
            return sections;
        }
        // A row of 64 zeros ends the encrypted text; a section without one ends the list.
        const std::size_t end = text.find(std::string(64, '0'), start);
        if (end == std::string::npos) {
            return sections;
        }
        const auto hex = decodeHex(std::string_view(text).substr(start, end - start));
        // Text that is not hexadecimal gives an empty entry, not a missing one, so the sections
        // after it keep their index.
        const Bytes plain = hex ? type1::decrypt(*hex, 55665) : Bytes();
        sections.emplace_back(plain.begin(), plain.end());
        at = end;
    }
}

class Type1Test : public PostScriptWriterTest {
protected:
    Type1Test() { startWriter(); }

    std::unique_ptr<OutlineFont> font(std::int16_t encoding = kWesternEncoding) {
        GFontSignature signature = testSignature();
        signature.faceName = "Outlines";
        signature.encoding = encoding;
        signature.designUnits = 2048;
        return std::make_unique<OutlineFont>(&info, signature);
    }
    // Gives the font its download state, which the download calls in these tests rely on. The
    // tests then call written() to drop whatever this step put out, so that later text starts at
    // the download.
    GPSDLState* create(GFont& f) { return writer->createDownloadState(f, 2, kWesternEncoding); }

    // Declared before info, which is built from it; members are initialised in the order of
    // declaration.
    FontInfoImage image{"Outlines"};
    platform::FontInfo info = image.info();
};

TEST_F(Type1Test, PrivatePartIsThePlainTextEncryptedInLines) {
    const std::string hex = GPostScript::buildPrivateDictionary();
    // 342 plain bytes at two digits each. Since 684 = 10 * 64 + 44, it fills ten lines and part of
    // an eleventh further down.
    ASSERT_EQ(hex.size(), 684u);
    const Bytes plain = type1::decrypt(hexBytes(hex), 55665);
    ASSERT_EQ(plain.size(), 342u);
    EXPECT_EQ(hexString(Bytes(plain.begin(), plain.begin() + 4)), "47 24 B5 CA");
    const std::string text(plain.begin() + 4, plain.end());
    EXPECT_EQ(text.substr(0, 80),
              "dup/Private 8 dict dup begin/RD{string currentfile exch readstring pop}def/ND{\r\n");
    const std::size_t notdef = text.find("/.notdef 8 RD ");
    ASSERT_NE(notdef, std::string::npos);
    // The four lead bytes come before text in plain, hence the + 4; "/.notdef 8 RD " is 14
    // characters, and the 8 bytes after it are the charstring. It is encrypted twice, with 4330 on
    // its own and with 55665 as part of the section.
    const Bytes notdefCipher(plain.begin() + 4 + notdef + 14, plain.begin() + 4 + notdef + 22);
    EXPECT_EQ(type1::decrypt(notdefCipher, 4330), hexBytes("47 24 B5 CA 8B 8B 0D 0E"));
    EXPECT_EQ(text.substr(text.size() - 10), "closefile ");

    auto f = font();
    f->outlines['A'] = square();
    create(*f);
    written();
    writer->defineType1Font(*f, 0);
    const std::string header = written();
    const std::string procSet(psType1ProcSet());
    ASSERT_EQ(header.substr(0, procSet.size()), procSet);
    // The operands are the em, the subfont number and the font number. The names below join the
    // last two the other way round, font number first and then the subfont in three digits.
    std::string expected = "\r\n\r\n2048 0 0 DefineNewType1Font\r\n";
    for (std::size_t at = 0; at < 684; at += 64) {
        expected += hex.substr(at, 64) + "\r\n";
    }
    for (int i = 0; i < 8; ++i) {
        expected += std::string(64, '0') + "\r\n";
    }
    expected += "cleartomark\r\n/F000000 /DDL000000 t1mF \r\n";
    EXPECT_EQ(header.substr(procSet.size()), expected);
    // Two breaks in front, the header line, 11 lines of hexadecimal, 8 of zeros, cleartomark and
    // the line that names the font.
    EXPECT_EQ(count(expected, "\r\n"), 2 + 1 + 11 + 8 + 1 + 1u);
    // The charge is the 684 digits plus a fixed 768; the much longer text with the procedure set
    // does not enter into it.
    EXPECT_EQ(f->downloadState()->downloadedBytes(), 684u + 768);
    // A subfont already defined writes nothing, so callers may ask for it again.
    writer->defineType1Font(*f, 0);
    EXPECT_EQ(written(), "");

    // A font number of four digits is named with all of them; an em of 0 would divide by
    // zero in the font matrix, and 2048 stands in.
    GFontSignature noEm = testSignature();
    noEm.faceName = "Outlines";
    noEm.designUnits = 0;
    OutlineFont other(&info, noEm);
    create(other);
    // The font number in the PostScript names is taken from the digits that open the state's name.
    other.downloadState()->setName("1234TTOutlines");
    writer->defineType1Font(other, 7);
    const std::string second = written();
    // Here the subfont is 7 and the number 1234, which shows the operand order that the zeros of
    // the first font can't.
    EXPECT_NE(second.find("\r\n\r\n2048 7 1234 DefineNewType1Font\r\n"), std::string::npos);
    EXPECT_NE(second.find("/F1234007 /DDL1234007 t1mF \r\n"), std::string::npos);
}

TEST_F(Type1Test, FirstTextWritesProcSetHeaderAndOneBatch) {
    auto f = font();
    f->outlines['A'] = square();
    f->outlines[' '] = OutlineBlock(0, 600, 0).bytes();
    GPSDLState* state = create(*f);
    written();
    Bytes cut = square();
    // Offset 10 is the low byte of the contour's count: 44 becomes 200 in a block of 54 bytes.
    cut[10] = 200; // a contour longer than the block
    f->outlines['C'] = cut;
    writer->downloadType1Chars(*f, western("AA BC"), western("AA BC"));
    const std::string text = written();
    const std::string procSet(psType1ProcSet());
    ASSERT_EQ(text.substr(0, procSet.size()), procSet);
    EXPECT_EQ(count(text, "DefineNewType1Font\r\n"), 1u);
    EXPECT_EQ(count(text, "/F000000 /DDL000000 t1mF \r\n"), 1u);
    EXPECT_EQ(count(text, "currentfile eexec\r\n"), 1u);
    // One closes the header's section and one the batch's.
    EXPECT_EQ(count(text, "cleartomark\r\n"), 2u);
    // Western text asks outlines by code; "B" has none and "C" a malformed one: both are
    // skipped and stay marked, as all do.
    EXPECT_EQ(f->asked, (std::vector<std::uint16_t>{'A', ' ', 'B', 'C'}));
    for (const char c : {'A', ' ', 'B', 'C'}) {
        EXPECT_TRUE(state->isCharacterDownloaded(std::uint8_t(c))) << c;
    }
    EXPECT_EQ(state->characterCount(), 4);
    // Characters are not charged: the header is.
    EXPECT_EQ(state->downloadedBytes(), 684u + 768);

    const auto sections = eexecSections(text);
    ASSERT_EQ(sections.size(), 2u);
    const std::string& batch = sections[1];
    // The lead bytes are written as hexadecimal escapes; the slash ends the last one, as it is not
    // a hexadecimal digit. Entries are named by the code in hexadecimal, and 29 tells RD how many
    // raw bytes follow.
    const std::string start = "\x47\x24\xB5\xCA/DDL000000 findfont dup /Private get begin "
                              "/CharStrings get begin/G41 29 RD ";
    ASSERT_EQ(batch.substr(0, start.size()), start);
    const Bytes cipher(batch.begin() + start.size(), batch.begin() + start.size() + 29);
    EXPECT_EQ(hexString(type1::decrypt(cipher, 4330)),
              "47 24 B5 CA EF FA 7C FF 00 00 04 B0 8B 0C 07 FE 7C 04 FA 7C 06 FA 7C 07 FE 7C 06 "
              "09 0E");
    const std::string rest = batch.substr(start.size() + 29);
    EXPECT_EQ(rest.substr(0, 15), " ND /G20 12 RD ");
    // The closing text has 39 characters: the " ND " of the last entry and the 35 that end a
    // batch.
    EXPECT_EQ(rest.substr(rest.size() - 39), " ND end end mark currentfile closefile ");

    // Nothing is written for "B" and "C" either, so a character that failed is not tried again in
    // later text.
    writer->downloadType1Chars(*f, western("CBA"), western("CBA"));
    EXPECT_EQ(written(), "");
}

TEST_F(Type1Test, SubfontsGoInTheOrderOfTheirFirstCharacter) {
    auto f = font(kUnicodeEncoding);
    for (std::uint16_t glyph : {1000 + 0x1A5, 1000 + 0x3B1, 1000 + 0x1A6, 1000 + 0x41}) {
        f->outlines[glyph] = square();
    }
    create(*f);
    written();
    // Download codes of subfonts 1, 3, 1, 0 as the mapper would give them.
    writer->downloadType1Chars(*f, words({0x1A5, 0x3B1, 0x1A6, 0x41}, kUnicodeEncoding),
                               words({0x121, 0x321, 0x122, 0x41}, kUnicodeEncoding));
    const std::string text = written();
    const std::size_t one = text.find("2048 1 0 DefineNewType1Font");
    const std::size_t three = text.find("2048 3 0 DefineNewType1Font");
    const std::size_t zero = text.find("2048 0 0 DefineNewType1Font");
    ASSERT_NE(one, std::string::npos);
    EXPECT_LT(one, three);
    EXPECT_LT(three, zero);
    // Unicode text asks outlines by glyph index.
    EXPECT_EQ(f->asked,
              (std::vector<std::uint16_t>{1000 + 0x1A5, 1000 + 0x1A6, 1000 + 0x3B1, 1000 + 0x41}));
    std::vector<std::string> batches;
    for (const std::string& section : eexecSections(text)) {
        // Headers have no findfont, so this keeps the batches. The name starts after the four lead
        // bytes, and its 11 characters include the space behind it, which is why the expected
        // strings have two spaces.
        if (section.find("findfont") != std::string::npos) {
            batches.push_back(section.substr(4, 11) + " " + std::to_string(count(section, " RD ")));
        }
    }
    EXPECT_EQ(batches,
              (std::vector<std::string>{"/DDL000001  2", "/DDL000003  1", "/DDL000000  1"}));
    EXPECT_NE(eexecSections(text)[1].find("/G21 29 RD "), std::string::npos);
}

TEST_F(Type1Test, TheFirstWideCharacterGoesIntoSubfontOne) {
    auto f = font(kUnicodeEncoding);
    f->outlines[1000 + 0x1A5] = square();
    f->outlines[1000 + 0xE9] = square();
    create(*f);
    GPSCompactMapper mapper;
    const std::vector<std::uint16_t> drawn = {0xE9, 0x1A5};
    std::vector<std::uint16_t> codes;
    for (const std::uint16_t code : drawn) {
        codes.push_back(mapper.map(code));
    }
    // A code below 0x100 keeps its value in subfont 0, while the first one above takes slot 0x21
    // of subfont 1, whatever its own low byte is.
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{0xE9, 0x121}));
    written();
    writer->downloadType1Chars(*f, words(drawn, kUnicodeEncoding), words(codes, kUnicodeEncoding));
    const auto sections = eexecSections(written());
    // A header and a batch for subfont 0, then the same pair for subfont 1.
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_NE(sections[1].find("/DDL000000 findfont"), std::string::npos);
    EXPECT_NE(sections[1].find("/GE9 29 RD "), std::string::npos);
    EXPECT_NE(sections[3].find("/DDL000001 findfont"), std::string::npos);
    EXPECT_NE(sections[3].find("/G21 29 RD "), std::string::npos);
}

TEST_F(Type1Test, BatchesEndPast31500BytesAndHugeCharstringsAreSkipped) {
    auto f = font(kUnicodeEncoding);
    // About 1000 bytes of charstring a character: 90 lines of large steps.
    OutlineBlock big(0, 1000, 0);
    big.contour(0, 0);
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
    for (int i = 0; i < 90; ++i) {
        // Alternating between two far corners makes each step 60000 by 40000 after the first, so
        // both operands need five bytes. With the operator a line costs 11 bytes, about 990 for 90
        // lines.
        points.emplace_back(i % 2 == 0 ? 30000 : -30000, i % 2 == 0 ? 20000 : -20000);
    }
    big.record(1, points);
    // Over 65535 bytes: 6000 steps of two five-byte numbers.
    OutlineBlock huge(0, 1000, 0);
    huge.contour(0, 0);
    points.clear();
    for (int i = 0; i < 6000; ++i) {
        points.emplace_back(i % 2 == 0 ? 30000 : -30000, i % 2 == 0 ? 20000 : -20000);
    }
    huge.record(1, points);
    std::vector<std::uint16_t> codes;
    for (std::uint16_t code = 0x21; code <= 0x60; ++code) {
        // Codes 0x21 to 0x60 are 64 characters, and all of them fall in subfont 0, so the splits
        // come from size alone.
        f->outlines[1000 + code] = big.bytes();
        codes.push_back(code);
    }
    f->outlines[1000 + 0x61] = huge.bytes();
    codes.push_back(0x61);
    GPSDLState* state = create(*f);
    written();
    writer->downloadType1Chars(*f, words(codes, kUnicodeEncoding), words(codes, kUnicodeEncoding));
    const auto sections = eexecSections(written());
    // With entries of about 1020 bytes, 30 stay under 31500 and the 31st passes it, which closes
    // the batch. The 64 characters therefore need more than one.
    ASSERT_GE(sections.size(), 3u);
    std::size_t entries = 0;
    for (std::size_t i = 1; i < sections.size(); ++i) {
        const std::string& batch = sections[i];
        entries += count(batch, " RD ");
        EXPECT_LE(batch.size(), 32000u);
        // Every batch but the last has passed 31500 bytes.
        if (i + 1 < sections.size()) {
            // The 35 bytes of closing text are taken off, since the limit applies to the batch as
            // it stood before it was closed.
            EXPECT_GT(batch.size() - 35, 31500u);
        }
        EXPECT_EQ(batch.substr(batch.size() - 35), "end end mark currentfile closefile ");
    }
    // The 64 ordinary characters are all present and the huge one has no entry, yet the next check
    // finds it marked as downloaded.
    EXPECT_EQ(entries, 64u);
    EXPECT_TRUE(state->isCharacterDownloaded(0x61));
}

TEST_F(Type1Test, ABatchGoesOutBeforeACharacterWouldTakeItPast32000Bytes) {
    // Lines of large steps, 11 bytes each: 54 give an entry of 625 bytes, 90 one of 1021.
    const auto zigzag = [](int steps) {
        OutlineBlock block(0, 1000, 0);
        block.contour(0, 0);
        std::vector<std::pair<std::int32_t, std::int32_t>> points;
        for (int i = 0; i < steps; ++i) {
            points.emplace_back(i % 2 == 0 ? 30000 : -30000, i % 2 == 0 ? 20000 : -20000);
        }
        return block.record(1, points).bytes();
    };
    auto f = font();
    std::string codes;
    // 0x21 to 0x52 are 50 codes; the larger 'S' comes next and one more small entry follows it.
    for (char code = 0x21; code <= 0x52; ++code) {
        f->outlines[std::uint8_t(code)] = zigzag(54);
        codes += code;
    }
    f->outlines[0x53] = zigzag(90);
    f->outlines[0x54] = zigzag(54);
    codes += "ST";
    create(*f);
    written();
    writer->downloadType1Chars(*f, western(codes), western(codes));
    const auto sections = eexecSections(written());
    // The header and two batches. At 31319 bytes the first batch has not passed 31500, so it is
    // the check made before adding 'S' that closes it: 31319 and over 1000 more would exceed
    // 32000.
    ASSERT_EQ(sections.size(), 3u);
    // 69 bytes of start and 50 entries: 31319, below 31500; the next entry would pass 32000.
    EXPECT_EQ(sections[1].size(), 31319u + 35);
    EXPECT_EQ(count(sections[1], " RD "), 50u);
    // The second batch repeats the lead bytes and the dictionary opening in full, and 'S' is its
    // first entry, so the character that did not fit is carried over and not lost.
    EXPECT_EQ(sections[2].substr(4, 69),
              "/DDL000000 findfont dup /Private get begin /CharStrings get begin/G53");
    EXPECT_EQ(count(sections[2], " RD "), 2u);
}

TEST_F(Type1Test, GhostscriptDrawsTheSquareInItsBox) {
    GHOSTSCRIPT_OR_SKIP();
    auto f = font();
    f->outlines['A'] = square();
    f->outlines[' '] = OutlineBlock(0, 600, 0).bytes();
    create(*f);
    // A second font, of a four-digit number, whose PostScript names carry every digit.
    auto large = font();
    large->outlines['A'] = square();
    create(*large);
    // The state exists from create() on, so the rename comes after it and before the download that
    // writes the names.
    large->downloadState()->setName("1234TTOutlines");
    ASSERT_EQ(send(pageStart()), 0);
    writer->downloadType1Chars(*f, western("A A"), western("A A"));
    writer->downloadType1Chars(*large, western("A"), western("A"));
    // 2048 units at 204.8 dots: the square of 1000 units is 100 dots wide, 100 dots above
    // the baseline at y 1000 and from x 510 (500 + 10) to 610, the second 500 dots on.
    psLibWriteString(writer->library(),
                     "F000000 204.8 scalefont setfont 500 1000 moveto (A) show\r\n"
                     "F1234000 204.8 scalefont setfont 1000 1000 moveto (A) show\r\n");
    ASSERT_EQ(sendPageEnd(), 0);
    ASSERT_EQ(sendEnd(), 0);
    ghostscript::Run result;
    const auto pages = ghostscript::render(channel.bytes, &result, 600);
    ASSERT_TRUE(result.errors.empty()) << result.output;
    ASSERT_EQ(pages.size(), 1u) << result.output;
    // The page's imageable origin is (150, 100).
    EXPECT_TRUE(ghostscript::inkWithin(pages[0], {660, 1000, 1260, 1100}, 2));
    EXPECT_TRUE(ghostscript::inkInside(pages[0], {663, 1003, 757, 1097}));
    EXPECT_TRUE(ghostscript::inkInside(pages[0], {1163, 1003, 1257, 1097}));
    // The gap between the squares must stay blank; without this check a single bar across both
    // would pass.
    EXPECT_FALSE(ghostscript::inkInside(pages[0], {763, 1000, 1157, 1100}));
}

// The box of every point of an outline block (off-curve points too, whose hull holds the
// curves), y up.
struct UnitBox {
    // The limits start inverted, so the first point added sets all four sides.
    int left = 1 << 30;
    int bottom = 1 << 30;
    int right = -(1 << 30);
    int top = -(1 << 30);
    void add(const std::uint8_t* point) {
        // Bytes 2 and 3 of each coordinate are its integer part, low byte first; the fraction is
        // dropped. The cast to 16 bits restores the sign: FF FF becomes -1 and not 65535.
        const int x = static_cast<std::int16_t>(point[2] | point[3] << 8);
        const int y = static_cast<std::int16_t>(point[6] | point[7] << 8);
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
};

// Walks the same layout that OutlineBlock writes: 10 bytes of metrics, then contours of a 16-byte
// header and records. It reads the font's own block and not the charstring, so the expected boxes
// don't depend on the conversion under test.
UnitBox boxOf(const GDataBlock& block) {
    UnitBox box;
    const std::uint8_t* bytes = block.data();
    for (std::size_t at = 10; at + 16 <= block.length();) {
        const std::size_t end = at + (bytes[at] | bytes[at + 1] << 8);
        // The start point lies in the contour header behind the count and the type, and belongs to
        // the box like the points of the records.
        box.add(bytes + at + 8);
        for (std::size_t record = at + 16; record + 4 <= end;) {
            const std::size_t count = bytes[record + 2] | bytes[record + 3] << 8;
            for (std::size_t i = 0; i < count; ++i) {
                box.add(bytes + record + 4 + 8 * i);
            }
            // A record is 4 bytes of type and count plus 8 a point, so one of three points moves
            // on by 28.
            record += 4 + 8 * count;
        }
        at = end;
    }
    return box;
}

TEST_F(Type1Test, GhostscriptRendersDejaVuSansUprightInItsBoxes) {
    GHOSTSCRIPT_OR_SKIP();
    if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
        GTEST_SKIP() << "DejaVu Sans is absent (package fonts-dejavu-core)";
    }
    FontServicesDouble services;
    ASSERT_TRUE(GTTFontFilePool::createGlobalPool());
    RealisedFontImage sans("DejaVu Sans", 400, 0, -2048);
    const platform::FontInfo sansInfo = sans.info();
    GFontSignature signature = testSignature();
    signature.faceName = "DejaVu Sans";
    signature.encoding = kUnicodeEncoding;
    signature.designUnits = 2048;
    GTTFont dejavu(&sansInfo, signature, GFontTransform(), nullptr);
    ASSERT_NE(writer->createDownloadState(dejavu, 2, kUnicodeEncoding), nullptr);
    // "Zażółć gęślą jaźń" without its spaces, and Latin capitals.
    const std::vector<std::uint16_t> drawn = {'Z', 'a',   0x17C, 0xF3,  0x142, 0x107,
                                              'g', 0x119, 0x15B, 0x142, 0x105, 'j',
                                              'a', 0x17A, 0x144, 'H',   'Q',   'W'};
    GPSCompactMapper mapper;
    std::vector<std::uint16_t> codes;
    for (const std::uint16_t code : drawn) {
        // Codes are mapped in drawing order, as the mapper hands out slots when a wide character
        // first appears.
        codes.push_back(mapper.map(code));
    }
    ASSERT_EQ(send(pageStart()), 0);
    writer->downloadType1Chars(dejavu, words(drawn, kUnicodeEncoding),
                               words(codes, kUnicodeEncoding));
    // Each glyph at 204.8 dots an em (a tenth of a dot a unit), 250 dots apart on a baseline
    // at y 1000, the page's y growing down.
    std::vector<ghostscript::PixelBox> boxes;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // Two rows of nine: x runs from 300 to 2300, with baselines at 1000 and 1400.
        const int x = 300 + 250 * int(i % 9);
        const int y = 1000 + 400 * int(i / 9);
        char line[96];
        // The high byte of the mapped code selects the subfont and the low byte is shown as a
        // hexadecimal string, which needs no escaping for parentheses or control codes. 0x121
        // becomes F000001 and <21>.
        std::snprintf(line, sizeof line,
                      "F000%03d 204.8 scalefont setfont %d %d moveto <%02X> show\r\n",
                      codes[i] >> 8, x, y, codes[i] & 0xFF);
        psLibWriteString(writer->library(), line);
        std::unique_ptr<GDataBlock> outline;
        dejavu.glyphOutline(true, dejavu.glyphIndex(drawn[i], kUnicodeEncoding), drawn[i], outline,
                            kUnicodeEncoding);
        ASSERT_NE(outline, nullptr) << i;
        const UnitBox box = boxOf(*outline);
        // Device pixels at 600 dpi from the imageable origin (150, 100), two of slack.
        boxes.push_back({150 + x + box.left / 10 - 2, 100 + y - box.top / 10 - 2,
                         150 + x + box.right / 10 + 3, 100 + y - box.bottom / 10 + 3});
    }
    ASSERT_EQ(sendPageEnd(), 0);
    ASSERT_EQ(sendEnd(), 0);
    const std::optional<std::vector<std::uint8_t>> document =
        ghostscript::interpretable(channel.bytes);
    ASSERT_TRUE(document);
    // A view into document, which has to stay alive while job is used.
    const std::string_view job(reinterpret_cast<const char*>(document->data()), document->size());
    EXPECT_EQ(dsc::problems(job), std::vector<std::string>{});
    EXPECT_TRUE(scanPostScript(job));
    ghostscript::Run result;
    const auto pages = ghostscript::render(channel.bytes, &result, 600);
    ASSERT_TRUE(result.errors.empty()) << result.output;
    ASSERT_EQ(pages.size(), 1u) << result.output;
    const ghostscript::Page& page = pages[0];
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Catches a glyph that is missing or drawn blank, which the count of stray pixels below
        // would not notice.
        EXPECT_TRUE(ghostscript::inkInside(page, boxes[i])) << i;
    }
    // Counts inked pixels that lie in none of the boxes. A glyph drawn upside down would put its
    // ink below the baseline and outside its box, so zero here also shows that the glyphs stand
    // upright.
    int outside = 0;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            const bool inBox = std::any_of(boxes.begin(), boxes.end(), [&](const auto& b) {
                return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
            });
            outside += page.ink(x, y) && !inBox ? 1 : 0;
        }
    }
    EXPECT_EQ(outside, 0);
}

} // namespace
