// The library's font definition and text show: the DF matrix with its stand-ins for sizes and
// scales of 0, and the show forms by character size and displacements.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "postscript/PSLibText.h"
#include "postscript/PSLibTokens.h"
#include "tests/postscript/PSLibFixture.h"

namespace {

class PSLibTextTest : public PSLibFixture {};

TEST_F(PSLibTextTest, DefineFontWritesTheFlippedMatrixAndTheNegatedAngle) {
    const struct {
        float size, slant, b, xScale, yScale, angle;
        std::string expected;
    } cases[] = {
        {40, 0, 0, 1, 1, 0, "[  40  0  0 -40  0 0 ]  0  /F000000 DF "},
        // Italic skew, a wide font and a rotation.
        {40, 0.31623f, 0, 1.5f, 1, 90, "[  60  0  18.9738 -40  0 0 ] -90  /F000000 DF "},
        // A size of 0 or below and scales of 0 stand in as 0.01 (a float just below it, whose
        // decimals are truncated).
        {0, 0, 0, 1, 1, -30, "[  .0099  0  0 -.0099  0 0 ]  30  /F000000 DF "},
        {-5, 0, 1, 0, 2, 0, "[  0  1  0 -.0199  0 0 ]  0  /F000000 DF "},
    };
    for (const auto& c : cases) {
        client.clear();
        ASSERT_EQ(psLibDefineFont(&context, "/F000000", c.size, c.slant, c.b, c.xScale, c.yScale,
                                  c.angle),
                  kPSLibOk);
        EXPECT_EQ(output(), c.expected);
    }
}

TEST_F(PSLibTextTest, ResidentNamesGoAsOneLiteral) {
    ASSERT_EQ(psLibDefineFont(&context, psLibStringLiteral("Times(x)000"), 10, 0, 0, 1, 1, 0),
              kPSLibOk);
    EXPECT_EQ(output(), "[  10  0  0 -10  0 0 ]  0  (Times\\(x\\)000) DF ");
}

TEST_F(PSLibTextTest, ShowFormsFollowTheDisplacementsGiven) {
    const std::int16_t x[] = {10, 12};
    const std::int16_t y[] = {-3, 4};
    const struct {
        const std::int16_t* x;
        const std::int16_t* y;
        std::uint16_t count;
        std::int16_t bold;
        std::string expected;
    } cases[] = {
        {nullptr, nullptr, 2, 0, "\r\n<4142>  0  SH\r\n"},
        {x, nullptr, 2, 0, "\r\n<4142> [10 12 ] 0  XS\r\n"},
        {nullptr, y, 2, 8, "\r\n<4142> [-3 4 ] 8  YS\r\n"},
        {x, y, 2, 0, "\r\n<4142> [10 -3 12 4 ] 0  XYS\r\n"},
        // One character shows with SH whatever its displacements.
        {x, y, 1, 0, "\r\n<41>  0  SH\r\n"},
        {nullptr, nullptr, 0, 0, "\r\n<>  0  SH\r\n"},
    };
    const std::uint8_t codes[] = {'A', 'B'};
    for (const auto& c : cases) {
        client.clear();
        ASSERT_EQ(psLibShowText(&context, codes, c.count, c.x, c.y, 1, c.bold), kPSLibOk);
        EXPECT_EQ(output(), c.expected);
    }
}

TEST_F(PSLibTextTest, WideCodesGoNineteenToALineAndLongByteRunsStayOnOne) {
    std::vector<std::uint16_t> words(20);
    for (std::uint16_t i = 0; i < 20; ++i) {
        words[i] = static_cast<std::uint16_t>(0x0141 + i);
    }
    ASSERT_EQ(psLibShowText(&context, words.data(), 20, nullptr, nullptr, 2, 0), kPSLibOk);
    std::string expected = "<";
    for (std::uint16_t i = 0; i < 19; ++i) {
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04X", words[i]);
        expected += digits;
    }
    EXPECT_EQ(output(), expected + "\r\n0154>  0  SH\r\n");

    // 3000 bytes and their displacements: one line of digits, past the library's buffer.
    client.clear();
    const std::vector<std::uint8_t> bytes(3000, 0xAB);
    const std::vector<std::int16_t> advances(3000, -32768);
    ASSERT_EQ(psLibShowText(&context, bytes.data(), 3000, advances.data(), nullptr, 1, 3),
              kPSLibOk);
    std::string digits;
    std::string numbers;
    for (int i = 0; i < 3000; ++i) {
        digits += "AB";
        numbers += "-32768 ";
    }
    EXPECT_EQ(output(), "\r\n<" + digits + "> [" + numbers + "] 3  XS\r\n");
}

} // namespace
