/*
 * Calls the token writers on a library context and compares the exact bytes and status they give,
 * then reads string literals back through the tests' own scanner. A table of cases, each holding a
 * call and its expected result, drives the first test; the next ones look at flushing around the
 * 8192-byte buffer and at escaping. Because the scanner judges the round trip of the literals, the
 * last tests check it alone against tokens written out by hand. The writer tests share the
 * fixture's context and client, and bytes still in the library's buffer outlive a clear of the
 * client.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "postscript/PSLibTokens.h"
#include "tests/postscript/PSLibFixture.h"
#include "tests/support/PostScriptScanner.h"

namespace {

// The whole output of a failed conversion: the comparison is exact, so no sign, blank or digit of
// the number may come before it.
const std::string kConversionError = "\r\n%% PSLIB error in converting GReal to asc\r\n";

// One call and what it must leave behind. The status defaults to success, so the failing cases
// alone name one.
struct TokenCase {
    const char* what;
    std::function<std::uint16_t(PSLibContext*)> write;
    std::string expected;
    std::uint16_t status = kPSLibOk;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// Decimals are cut to four places, not rounded: 2.54f lies just below 2.54 and gives 2.5399. A
// fraction that cuts to nothing is dropped with its point (0.00004 gives 0), and a whole part of 0
// is left out before decimals (-.2500). The plain form puts a blank where a minus would stand; the
// compact form does not. Operator names are packed low byte first, so 0x5341 is "AS"; zero bytes
// below the highest set one are written too, which is why 0x410000 gives two zero bytes and then
// "A".
std::vector<TokenCase> tokenCases() {
    using C = PSLibContext*;
    // The lambda that uses this array captures it by value, since the cases run after this
    // function has returned and the local is gone.
    const std::int16_t array[] = {3, 2};
    return {
        {"number -12", [](C c) { return psLibWriteNumber(c, std::int32_t{-12}); }, "-12 "},
        {"16-bit number", [](C c) { return psLibWriteNumber(c, std::int16_t{-32768}); }, "-32768 "},
        {"int limits",
         [](C c) { return psLibWriteInt(c, INT32_MIN) | psLibWriteInt(c, INT32_MAX); },
         "-2147483648 2147483647 "},
        {"real 1.5", [](C c) { return psLibWriteReal(c, 1.5f); }, " 1.5000 "},
        {"real -0.25", [](C c) { return psLibWriteReal(c, -0.25f); }, "-.2500 "},
        {"real 2.0", [](C c) { return psLibWriteReal(c, 2.0f); }, " 2 "},
        {"real 0", [](C c) { return psLibWriteReal(c, 0.0f); }, " 0 "},
        {"real 0.00004", [](C c) { return psLibWriteReal(c, 0.00004f); }, " 0 "},
        {"real -1.0", [](C c) { return psLibWriteReal(c, -1.0f); }, "-1 "},
        {"real 2.54", [](C c) { return psLibWriteReal(c, 2.54f); }, " 2.5399 "},
        {"real 72/600", [](C c) { return psLibWriteReal(c, 72.0f / 600.0f); }, " .1199 "},
        {"real zero fill", [](C c) { return psLibWriteReal(c, 3.0625f); }, " 3.0625 "},
        {"real 10.001", [](C c) { return psLibWriteReal(c, 10.001f); }, " 10.0010 "},
        {"real largest", [](C c) { return psLibWriteReal(c, 2147483520.0f); }, " 2147483520 "},
        {"compact 1.5", [](C c) { return psLibWriteRealCompact(c, 1.5f); }, "1.5000 "},
        {"compact -0.25", [](C c) { return psLibWriteRealCompact(c, -0.25f); }, "-.2500 "},
        {"compact 90", [](C c) { return psLibWriteRealCompact(c, 90.0f); }, "90 "},
        {"compact 0", [](C c) { return psLibWriteRealCompact(c, 0.0f); }, "0 "},
        {"compact 72/600", [](C c) { return psLibWriteRealCompact(c, 72.0f / 600.0f); }, ".1199 "},
        {"compact -72/600", [](C c) { return psLibWriteRealCompact(c, -72.0f / 600.0f); },
         "-.1199 "},
        {"compact -2.0625", [](C c) { return psLibWriteRealCompact(c, -2.0625f); }, "-2.0625 "},
        // Past 16 bits the integer part wraps (65536 + 4464) and the decimals carry the rest.
        {"compact 70000.5", [](C c) { return psLibWriteRealCompact(c, 70000.5f); },
         "4464.655365000 "},
        {"operator AS", [](C c) { return psLibWriteOperator(c, 0x5341, true); }, "AS\r\n"},
        {"operator R", [](C c) { return psLibWriteOperator(c, 0x52); }, "R\r\n"},
        {"operator 0", [](C c) { return psLibWriteOperator(c, 0, true); },
         std::string("\0\r\n", 3)},
        {"operator four", [](C c) { return psLibWriteOperator(c, 0x44434241, false); }, "ABCD "},
        {"operator inner 0", [](C c) { return psLibWriteOperator(c, 0x410000, false); },
         std::string("\0\0A ", 4)},
        {"name 0", [](C c) { return psLibWriteName(c, 0); }, ""},
        {"name Z", [](C c) { return psLibWriteName(c, 0x5A); }, "Z "},
        {"int and name", [](C c) { return psLibWriteIntAndName(c, 3, 'c'); }, "3 c "},
        {"two ints", [](C c) { return psLibWriteTwoIntsAndName(c, -1, 2, 0x4241); }, "-1 2 AB "},
        {"four ints", [](C c) { return psLibWriteFourIntsAndName(c, 1, 2, 3, 4, 'x'); },
         "1 2 3 4 x "},
        {"real and name", [](C c) { return psLibWriteRealAndName(c, 0.5f, 'r'); }, ".5000 r "},
        {"two reals", [](C c) { return psLibWriteTwoRealsAndName(c, 1.0f, -1.5f, 'S'); },
         "1 -1.5000 S "},
        {"int array", [array](C c) { return psLibWriteIntArray(c, array, 2); }, "[3 2 ]"},
        {"empty array", [](C c) { return psLibWriteIntArray(c, nullptr, 0); }, "[]"},
        // Values no integer holds write the conversion-error line.
        {"real NaN", [](C c) { return psLibWriteReal(c, kNaN); }, kConversionError,
         kPSLibFormatError},
        {"real -infinity", [](C c) { return psLibWriteReal(c, -kInfinity); }, kConversionError,
         kPSLibFormatError},
        {"real 2^31", [](C c) { return psLibWriteReal(c, 2147483648.0f); }, kConversionError,
         kPSLibFormatError},
        {"compact NaN", [](C c) { return psLibWriteRealCompact(c, kNaN); }, kConversionError,
         kPSLibFormatError},
        {"compact -2^31", [](C c) { return psLibWriteRealCompact(c, -2147483648.0f); },
         kConversionError, kPSLibFormatError},
        {"real form stops at the error",
         [](C c) { return psLibWriteTwoRealsAndName(c, kInfinity, 1.0f, 'S'); }, kConversionError,
         kPSLibFormatError},
    };
}

} // namespace

using PSLibTokensTest = PSLibFixture;

TEST_F(PSLibTokensTest, EachTokenWritesItsBytes) {
    // The bytes are compared in the failing cases as well, so an error status with stray output
    // does not pass.
    for (const TokenCase& c : tokenCases()) {
        SCOPED_TRACE(c.what);
        client.clear();
        EXPECT_EQ(c.write(&context), c.status);
        EXPECT_EQ(output(), c.expected);
    }
}

TEST_F(PSLibTokensTest, NumbersGoThroughTheStringWriterAndFlushBeforeThem) {
    // The full forms flush before a token that does not fit; the byte forms fill the buffer.
    ASSERT_EQ(psLibWriteString(&context, std::string(8190, '.')), kPSLibOk);
    // The buffer holds 8190 of 8192 bytes and "-12 " needs 4, so the 8190 go out first and the
    // token stays whole at the start of the empty buffer.
    ASSERT_EQ(psLibWriteNumber(&context, std::int32_t{-12}), kPSLibOk);
    EXPECT_EQ(client.counts, std::vector<std::uint32_t>{8190});
    client.clear();
    // The 4 bytes of the first "-12 " are still in the buffer, so this filler brings it to 4 +
    // 8186 = 8190 again, the same starting point as for the full form.
    ASSERT_EQ(psLibWriteString(&context, std::string(8192 - 4 - 2, '.')), kPSLibOk);
    ASSERT_EQ(psLibWriteInt(&context, -12), kPSLibOk);
    // The byte form splits the token: "-1" fills the buffer to 8192, which is sent, and "2 "
    // remains as the 2 bytes used.
    EXPECT_EQ(client.counts, std::vector<std::uint32_t>{8192});
    EXPECT_EQ(context.bufferUsed, 2u);
}

// Parentheses and the backslash get a backslash before them. Control bytes and 7F become three
// octal digits, as 0D becomes \015; the fixed width keeps a digit that follows in the text from
// being read as part of the code. Bytes from 80 up go out as they are. The case that starts with a
// zero byte gives its length, or the string would end there.
TEST_F(PSLibTokensTest, StringLiteralsEscapeWhatWouldEndOrChangeThem) {
    const struct {
        std::string text, expected;
    } cases[] = {
        {"A(b)\\c", "(A\\(b\\)\\\\c)"},
        {"a\rb\x7F", "(a\\015b\\177)"},
        {std::string("\0\x1F\x80\xFF", 4), "(\\000\\037\x80\xFF)"},
        {"", "()"},
    };
    for (const auto& c : cases) {
        client.clear();
        ASSERT_EQ(psLibWriteStringLiteral(&context, c.text), kPSLibOk);
        EXPECT_EQ(output(), c.expected);
    }
}

// Checks the escaping by its effect instead of its spelling: whatever the text holds, the scanner
// must find exactly one token, a string equal to the text. An unescaped parenthesis would close
// the literal early or leave it open, and a raw carriage return would read back as a line feed.
TEST_F(PSLibTokensTest, HostileTextsReadBackAsOneEqualString) {
    std::string everyByte;
    // The counter is an int because an 8-bit one could never reach 256 and end the loop.
    for (int b = 0; b < 256; ++b) {
        everyByte += static_cast<char>(b);
    }
    // The last text grows to 6000 + 6000 + 12000 bytes once escaped, so its literal crosses the
    // 8192-byte buffer more than once.
    const std::vector<std::string> texts = {
        "",          "(",
        ")",         ")(",
        "\\",        "\\\\)",
        "((((",      "a\r\nb",
        "\r",        "\n\r",
        "\\\r\n",    "%comment",
        ") show (x", "\\377",
        "\\\n",      std::string("\0", 1),
        everyByte,   std::string(3000, ')') + std::string(3000, '\\') + std::string(3000, '\r'),
    };
    for (const std::string& text : texts) {
        client.clear();
        ASSERT_EQ(psLibWriteStringLiteral(&context, text), kPSLibOk);
        const auto tokens = scanPostScript(output());
        // An empty result means the scanner met a malformed string; stopping here keeps the lines
        // below from reading a value that is not there.
        ASSERT_TRUE(tokens.has_value());
        ASSERT_EQ(tokens->size(), 1u);
        EXPECT_EQ((*tokens)[0].kind, PostScriptToken::Kind::String);
        EXPECT_EQ((*tokens)[0].value, text);
    }
}

// Covers the string rules in turn: balanced inner parentheses are kept, a CR LF inside a string
// reads as one line feed, a backslash before a line end removes both, octal codes may be shorter
// than three digits, and the backslash of an unknown escape is dropped. The comment gives no
// token, and a slash is a token apart from its name.
TEST(PostScriptScannerTest, ReadsStringsAsTheInterpreterDoes) {
    const auto tokens = scanPostScript("(a(b)c) (x\r\ny\\\r\nz) (\\101\\7\\q) 12 /n % c\r\n(\\))");
    ASSERT_TRUE(tokens.has_value());
    using K = PostScriptToken::Kind;
    const std::vector<PostScriptToken> expected = {
        {K::String, "a(b)c"}, {K::String, "x\nyz"}, {K::String, "A\7q"}, {K::Other, "12"},
        {K::Other, "/"},      {K::Other, "n"},      {K::String, ")"},
    };
    EXPECT_EQ(*tokens, expected);
    EXPECT_FALSE(scanPostScript("(open").has_value());
}

// Binary block data is skipped from the one white-space character after "l": the line end of an
// image block, the blank of a pattern block. Data holding "(" or "%" is no string or comment.
TEST(PostScriptScannerTest, SkipsBinaryBlockDataAfterTheWhiteSpaceThatEndsItsOperator) {
    using K = PostScriptToken::Kind;
    const std::vector<PostScriptToken> expected = {{K::Other, "AO"}};
    const auto scanned = [](const std::string& text) {
        // Keeps the last token alone. The minimum with 1 lets an empty list through without
        // stepping back past its beginning.
        auto tokens = scanPostScript(text);
        if (tokens) {
            // Only what follows the block.
            tokens->erase(tokens->begin(),
                          tokens->end() - std::min<std::size_t>(tokens->size(), 1));
        }
        return tokens;
    };
    // An image block of 2 rows of 16 one-bit pixels: 4 bytes; a pattern block of 3 bytes.
    const std::string image = "1 i 16 j 0 2 0 0 AQ 4 l\r\n(%(\r\nAO\r\n";
    const std::string pattern = "1 i 16 j 0 2 0 0 AN 3 l %((\r\nAO\r\n";
    EXPECT_EQ(scanned(image), expected);
    EXPECT_EQ(scanned(pattern), expected);
    // The block announces 3 bytes but 2 follow the blank.
    EXPECT_FALSE(scanPostScript("1 i 16 j 0 2 0 0 AN 3 l ((").has_value()) << "cut short";
}

// The blank inside the hexadecimal string is skipped and the odd last digit is filled with 0, so
// "41 4" gives 41 and 40, "A@". Of the three ">" in a row the first ends the string and the other
// two form the dictionary bracket. The two Ascii85 characters "5l" decode to the single byte "A".
TEST(PostScriptScannerTest, ReadsHexadecimalAndAscii85StringsAndDictionaryBrackets) {
    const auto tokens = scanPostScript("<</A <41 4>>> <~5l~> >>");
    ASSERT_TRUE(tokens.has_value());
    using K = PostScriptToken::Kind;
    const std::vector<PostScriptToken> expected = {
        {K::Other, "<<"}, {K::Other, "/"},  {K::Other, "A"},  {K::String, "A@"},
        {K::Other, ">>"}, {K::String, "A"}, {K::Other, ">>"},
    };
    EXPECT_EQ(*tokens, expected);
    EXPECT_FALSE(scanPostScript("<41").has_value());
    // G is no hexadecimal digit, so the string is refused even though it is closed.
    EXPECT_FALSE(scanPostScript("<4G>").has_value());
}
