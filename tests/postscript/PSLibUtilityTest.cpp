// The library's single-byte writer, its hexadecimal strings in lines, and its helpers that no
// writer calls: the vector length, the word swap and the copy between blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "postscript/PSLibData.h"
#include "postscript/PSLibUtility.h"
#include "tests/postscript/PSLibFixture.h"
#include "tests/support/PostScriptDecoders.h"

namespace {

// Bytes 00, 01, 02 and on.
std::vector<std::uint8_t> sequence(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

// The digits of bytes 00 to 26: one full line.
const std::string kLine = "000102030405060708090A0B0C0D0E0F10111213"
                          "1415161718191A1B1C1D1E1F20212223242526";

struct WriteCase {
    const char* what;
    std::function<std::uint16_t(PSLibContext*)> write;
    std::string expected;
};

// A line holds 39 bytes, that is 78 digits, and the opening "<" is not counted among them. The
// line end is written as soon as a line is full, not when the next byte arrives, so a string of
// exactly 39 bytes has its ">" on a line of its own.
std::vector<WriteCase> writeCases() {
    using C = PSLibContext*;
    return {
        {"byte", [](C c) { return psLibPutByte(c, 'A') | psLibPutByte(c, 0); },
         std::string("A\0", 2)},
        {"empty string", [](C c) { return psLibWriteHexString(c, nullptr, 0); }, "<> "},
        {"short string",
         [](C c) {
             const std::uint8_t bytes[] = {0x0A, 0xFF, 0x5C};
             return psLibWriteHexString(c, bytes, 3);
         },
         "<0AFF5C> "},
        // 39 bytes fill a line, which is ended; the string's end follows on the next.
        {"one line", [](C c) { return psLibWriteHexString(c, sequence(39).data(), 39); },
         "<" + kLine + "\r\n> "},
        {"a line and a digit pair",
         [](C c) {
             std::vector<std::uint8_t> bytes = sequence(39);
             bytes.push_back(0xE9);
             return psLibWriteHexString(c, bytes.data(), 40);
         },
         "<" + kLine + "\r\nE9> "},
        {"lines alone",
         [](C c) {
             std::vector<std::uint8_t> bytes = sequence(39);
             bytes.insert(bytes.end(), bytes.begin(), bytes.end());
             bytes.push_back(0xBC);
             // 39 + 39 + 1 bytes: two full lines and a lone pair. This form adds no brackets, and
             // the unfinished line gets neither a line end nor a blank.
             return psLibWriteHexLines(c, bytes.data(), 79);
         },
         kLine + "\r\n" + kLine + "\r\nBC"},
        {"no lines", [](C c) { return psLibWriteHexLines(c, nullptr, 0); }, ""},
    };
}

} // namespace

using PSLibUtilityTest = PSLibFixture;

// The expected bytes include the blank after ">", which separates a string from the token that
// follows it.
TEST_F(PSLibUtilityTest, EachWriterWritesItsBytes) {
    for (const WriteCase& c : writeCases()) {
        SCOPED_TRACE(c.what);
        client.clear();
        EXPECT_EQ(c.write(&context), kPSLibOk);
        EXPECT_EQ(output(), c.expected);
    }
}

TEST_F(PSLibUtilityTest, HexLinesStartAtTheirOwnColumnAndLeaveTheContinuedOne) {
    // A column left over from other output. If the lines went on from it, a break would fall
    // inside the 78 digits; instead they start at 0 and the value must still be 50 afterwards.
    context.hexColumn = 50;
    const std::vector<std::uint8_t> bytes = sequence(39);
    ASSERT_EQ(psLibWriteHexLines(&context, bytes.data(), 39), kPSLibOk);
    EXPECT_EQ(context.hexColumn, 50u);
    EXPECT_EQ(output(), kLine + "\r\n");
}

TEST_F(PSLibUtilityTest, LongHexStringsCrossTheBufferWholeAndInOrder) {
    // Leaves one free byte, so the string meets the end of the buffer at its very start and again
    // further on.
    ASSERT_EQ(psLibWriteString(&context, std::string(8191, '.')), kPSLibOk);
    std::vector<std::uint8_t> bytes(5000);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        // The odd factor makes the bytes within a run of 256 all differ, and the second term
        // shifts one run against the next, so a lost, repeated or swapped piece shows up.
        bytes[k] = static_cast<std::uint8_t>(k * 131 + k / 256);
    }
    ASSERT_EQ(psLibWriteHexString(&context, bytes.data(), 5000), kPSLibOk);
    // Drops the filler, leaving the string with its brackets.
    const std::string text = output().substr(8191);
    ASSERT_TRUE(text.starts_with("<") && text.ends_with("> "));
    EXPECT_EQ(decodeHex(text.substr(1)), bytes);
    // 128 full lines and one of 8 bytes.
    EXPECT_EQ(text.size(), 1 + 128 * 80 + 16 + 2);
    // A full line takes 80 bytes, 78 digits and CR LF, after the single "<". 5000 bytes are 128 *
    // 39 + 8, so the last 8 bytes have no line end to look for.
    for (std::size_t line = 0; line < 128; ++line) {
        EXPECT_EQ(text.substr(1 + line * 80 + 78, 2), "\r\n") << line;
    }
    for (const std::uint32_t count : client.counts) {
        EXPECT_LE(count, kPSLibBufferSize);
    }
}

// Filling the buffer to exactly 8192 needs no flush and succeeds without a client. The next byte
// does need one, so the three writers report the missing client, and the fill level stays at 8192.
TEST_F(PSLibUtilityTest, WithoutAClientTheWritersStopAtTheFullBuffer) {
    context.client = nullptr;
    ASSERT_EQ(psLibWriteString(&context, std::string(8192, '.')), kPSLibOk);
    EXPECT_EQ(psLibPutByte(&context, 'A'), kPSLibNoClient);
    const std::vector<std::uint8_t> bytes = sequence(10);
    EXPECT_EQ(psLibWriteHexString(&context, bytes.data(), 10), kPSLibNoClient);
    EXPECT_EQ(psLibWriteHexLines(&context, bytes.data(), 10), kPSLibNoClient);
    EXPECT_EQ(context.bufferUsed, 8192u);
}

// The root is rounded up: 10 and 1 give about 10.05 and so 11. Two sides of -32768 have squares
// adding up to 2^31, one more than a signed 32-bit integer holds, and a length of 46341, which is
// why the result is unsigned.
TEST(PSLibHelpersTest, VectorLengthIsTheSmallestWholeNumberReachingTheHypotenuse) {
    const struct {
        std::int16_t a, b;
        std::uint16_t length;
    } cases[] = {
        {3, 4, 5},          {-3, 4, 5},
        {0, -7, 7},         {-7, 0, 7},
        {0, 0, 0},          {1, 1, 2},
        {10, 1, 11},        {32767, 0, 32767},
        {-32768, 0, 32768}, {-32768, -32768, 46341},
        {300, 400, 500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(psLibVectorLength(c.a, c.b), c.length) << c.a << ", " << c.b;
    }
}

// The bytes of both words are swapped: 0x5678 becomes 0x7856 in the low half and 0x1234 becomes
// 0x3412 in the high half.
TEST(PSLibHelpersTest, SwapWordsPutsTheSecondSwappedInTheLowHalf) {
    EXPECT_EQ(psLibSwapWords(0x1234, 0x5678), 0x34127856u);
    EXPECT_EQ(psLibSwapWords(0xFF00, 0x0001), 0x00FF0100u);
}

TEST(PSLibHelpersTest, CopyHugeCopiesEveryByteAndAnswersTheCount) {
    // More than 64 KB, from an offset that crosses a 64 KB boundary on the way.
    std::vector<std::uint8_t> source(200000);
    for (std::size_t k = 0; k < source.size(); ++k) {
        // 7 * 65536 is a multiple of 256, so without the second term bytes 64 KB apart would be
        // equal and an offset that wrapped at 64 KB would go unnoticed.
        source[k] = static_cast<std::uint8_t>(k * 7 + k / 65536);
    }
    std::vector<std::uint8_t> destination(source.size());
    EXPECT_EQ(psLibCopyHuge(nullptr, destination.data() + 5, source.data() + 65000, 130000),
              130000u);
    EXPECT_TRUE(
        std::equal(source.begin() + 65000, source.begin() + 195000, destination.begin() + 5));
    // The bytes just before and just after the copied range must still be 0; the source was placed
    // 5 bytes in to leave room for the first check.
    EXPECT_EQ(destination[4], 0);
    EXPECT_EQ(destination[130005], 0);
    // Overlapping blocks copy as if through a scratch block.
    std::vector<std::uint8_t> overlap = {1, 2, 3, 4, 5};
    // A plain forward copy would read bytes it had already overwritten and give 1, 1, 1, 1, 1.
    EXPECT_EQ(psLibCopyHuge(nullptr, overlap.data() + 1, overlap.data(), 4), 4u);
    EXPECT_EQ(overlap, (std::vector<std::uint8_t>{1, 1, 2, 3, 4}));
    // A missing block copies nothing.
    EXPECT_EQ(psLibCopyHuge(nullptr, nullptr, source.data(), 10), 0u);
    EXPECT_EQ(psLibCopyHuge(nullptr, destination.data(), nullptr, 10), 0u);
    EXPECT_EQ(psLibCopyHuge(nullptr, destination.data(), source.data(), 0), 0u);
}
