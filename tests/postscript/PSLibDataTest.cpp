/*
 * Checks the encoders that turn bytes into hexadecimal, ASCII85 or quoted binary, and the data
 * blocks that choose among them by the context's binaryMode and ascii85 flags. Encoded text
 * collects in the context's 8192-byte buffer and goes to the client when that is flushed; the
 * tests compare it with literal text or decode it back to the input. Column and group state stays
 * in the context between calls, so data may arrive in pieces, and an ASCII85 stream needs a final
 * call to write its last short group. The last test checks the decoders themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "postscript/PSLibData.h"
#include "tests/postscript/PSLibFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PostScriptDecoders.h"

namespace {

// The values wrap after 0xFF: a start of 0xF0 gives sixteen values up to 0xFF and then goes on
// from 0x00.
std::vector<std::uint8_t> sequence(std::size_t count, std::uint8_t first = 1) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

std::vector<std::uint8_t> asBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

using PSLibDataTest = PSLibFixture;

TEST_F(PSLibDataTest, HexadecimalIsUpperCaseInEachForm) {
    const auto bytes = hexBytes("0A FF 5c 00");
    ASSERT_EQ(psLibWriteHexBytes(&context, bytes.data(), 4), kPSLibOk);
    ASSERT_EQ(psLibWriteHexRaw(&context, bytes.data(), 4), kPSLibOk);
    const std::uint16_t words[] = {0x12AB, 0x0001};
    ASSERT_EQ(psLibWriteHexWords(&context, words, 2), kPSLibOk);
    // The raw form has no brackets, and the word form writes the high byte first and ends with a
    // space.
    EXPECT_EQ(output(), "<0AFF5C00>0AFF5C00<12AB0001> ");
}

// Runs of every length up to 21 over the byte values: runs from 16 go in 16-byte groups, the
// last overlapping, the short ones and the rest byte by byte.
TEST_F(PSLibDataTest, EveryRunLengthGivesTheDigitsOfEachByte) {
    std::vector<std::uint8_t> bytes(256);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    std::string expected;
    // The run of length n starts at n(n-1)/2, so the runs lie end to end. Length 22 covers bytes
    // 231 to 252; length 23 would need 276 bytes and ends the loop.
    for (std::uint32_t at = 0, length = 0; at + length <= 256; at += length, ++length) {
        ASSERT_EQ(psLibWriteHexRaw(&context, bytes.data() + at, length), kPSLibOk);
        for (std::uint32_t k = at; k < at + length; ++k) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", bytes[k]);
            expected += digits;
        }
        expected += '|';
        // The bar marks the end of each run, so a digit lost or added there cannot be hidden by
        // the next run.
        psLibWriteString(&context, "|");
    }
    EXPECT_EQ(output(), expected);
}

TEST_F(PSLibDataTest, HexWordsPutNineteenValuesOnALine) {
    std::vector<std::uint16_t> words(20, 0xBEEF);
    ASSERT_EQ(psLibWriteHexWords(&context, words.data(), 20), kPSLibOk);
    std::string beef19;
    for (int k = 0; k < 19; ++k) {
        beef19 += "BEEF";
    }
    EXPECT_EQ(output(), "<" + beef19 + "\r\nBEEF> ");
}

TEST_F(PSLibDataTest, ContinuedHexFillsLinesOf78DigitsAcrossCalls) {
    const auto bytes = sequence(60);
    ASSERT_EQ(psLibWriteHexContinued(&context, bytes.data(), 20), kPSLibOk);
    EXPECT_EQ(context.hexColumn, 40u);
    ASSERT_EQ(psLibWriteHexContinued(&context, bytes.data() + 20, 40), kPSLibOk);
    // The second call adds 80 digits to the 40 already on the line: 38 fill it to 78, and 42 start
    // the next.
    EXPECT_EQ(context.hexColumn, 42u);
    const std::string text = output();
    ASSERT_EQ(text.size(), 120u + 2);
    EXPECT_EQ(text.substr(78, 2), "\r\n");
    EXPECT_EQ(decodeHex(text), bytes);
}

TEST_F(PSLibDataTest, Ascii85GroupsAndFinalGroup) {
    const struct {
        // A final group of n bytes is padded with zeros and written as n + 1 characters. For 41
        // the value is 0x41000000, whose first two base-85 digits are 20 and 75; adding 33 gives
        // "5" and "l".
        const char* bytes;
        std::string expected;
    } cases[] = {
        {"00 00 00 00", "z"}, {"4D 61 6E 20", "9jqo^"}, {"41", "5l"},
        {"41 42 43", "5sdp"}, {"00 00 00", "!!!!"}, // a final group is never "z"
    };
    for (const auto& c : cases) {
        client.clear();
        const auto bytes = hexBytes(c.bytes);
        EXPECT_EQ(psLibEncodeAscii85(&context, bytes.data(),
                                     static_cast<std::uint32_t>(bytes.size()), true),
                  bytes.size());
        EXPECT_EQ(output(), c.expected) << c.bytes;
        EXPECT_EQ(context.a85Count, 0u);
    }
}

TEST_F(PSLibDataTest, Ascii85EndsALineAfterTheGroupPast64Characters) {
    // 52 bytes make 13 groups. Twelve give 60 characters, still within 64; the thirteenth reaches
    // 65 and brings the line break, 67 in all.
    const auto bytes = sequence(52);
    ASSERT_EQ(psLibEncodeAscii85(&context, bytes.data(), 52, false), 52u);
    const std::string text = output();
    ASSERT_EQ(text.size(), 67u);
    EXPECT_EQ(text.substr(65), "\r\n");
    EXPECT_EQ(decodeAscii85(text), bytes);
}

TEST_F(PSLibDataTest, Ascii85GroupsSplitAcrossCallsEncodeAsOne) {
    const auto bytes = sequence(203, 0xF0);
    for (std::uint32_t k = 0; k < bytes.size(); k += 3) {
        const auto n = std::min<std::uint32_t>(3, static_cast<std::uint32_t>(bytes.size() - k));
        // The result counts the bytes taken in, including those that only wait in the group.
        ASSERT_EQ(psLibEncodeAscii85(&context, bytes.data() + k, n, false), n);
    }
    // 203 bytes are 50 full groups and three bytes over, which the empty final call below writes
    // out.
    EXPECT_EQ(context.a85Count, 3u);
    psLibEncodeAscii85(&context, nullptr, 0, true);
    EXPECT_EQ(decodeAscii85(output()), bytes);
}

TEST_F(PSLibDataTest, QuotingEscapesTheProtocolBytesOnly) {
    const auto bytes = hexBytes("01 02 03 04 05 11 13 14 1B 1C 80 41");
    ASSERT_EQ(psLibWriteQuotedBytes(&context, bytes.data(), 12), kPSLibOk);
    const std::string text = output();
    // A quoted byte becomes 01 followed by the byte XOR 0x40, so 1B gives 01 5B; 02, 80 and 41
    // pass unchanged.
    EXPECT_EQ(hexString(asBytes(text)),
              "01 41 02 01 43 01 44 01 45 01 51 01 53 01 54 01 5B 01 5C 80 41");
    EXPECT_EQ(decodeBinaryQuoting(asBytes(text), true), bytes);
}

TEST_F(PSLibDataTest, QuotingNeverSplitsAPairAcrossAFlush) {
    ASSERT_EQ(psLibWriteString(&context, std::string(8190, '.')), kPSLibOk);
    const auto bytes = hexBytes("02 04");
    ASSERT_EQ(psLibWriteQuotedBytes(&context, bytes.data(), 2), kPSLibOk);
    // 02 takes the second-last byte; with one byte left the pair goes to a fresh buffer.
    EXPECT_EQ(client.counts, std::vector<std::uint32_t>{8191});
    EXPECT_EQ(context.bufferUsed, 2u);
    EXPECT_EQ(context.buffer[0], 0x01);
    EXPECT_EQ(context.buffer[1], 0x44);
}

TEST_F(PSLibDataTest, LongQuotedDataDecodesBack) {
    std::vector<std::uint8_t> bytes(50000);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        // 7 and 29 share no factor, so the values run through 0 to 28, among them the nine bytes
        // quoted in the test above.
        bytes[k] = static_cast<std::uint8_t>(k * 7 % 29); // many protocol bytes
    }
    ASSERT_EQ(psLibWriteQuotedBytes(&context, bytes.data(), 50000), kPSLibOk);
    EXPECT_EQ(decodeBinaryQuoting(asBytes(output()), true), bytes);
    for (std::uint32_t count : client.counts) {
        EXPECT_LE(count, 8192u);
    }
}

TEST_F(PSLibDataTest, PassThroughIsQuotedOnlyInBinaryMode) {
    const auto bytes = hexBytes("04");
    psLibWritePassThrough(&context, bytes.data(), 1);
    context.binaryMode = true;
    psLibWritePassThrough(&context, bytes.data(), 1);
    EXPECT_EQ(hexString(asBytes(output())), "04 01 44");
}

TEST_F(PSLibDataTest, DataBlocksAreFramedForTheirEncoding) {
    const auto data = hexBytes("0A FF 41");
    const struct {
        bool binary, ascii85;
        std::uint16_t compression;
        std::string expected;
    } cases[] = {
        {false, false, 0, "\r\n<0AFF41>\r\n"},
        {false, true, 0, "\r\n<~$NEB~>\r\n"},
        {true, false, 1, "\x0A\xFF\x41\x80\r\n"},
        {true, true, 0, "\x0A\xFF\x41\r\n"},
    };
    for (const auto& c : cases) {
        client.clear();
        context.binaryMode = c.binary;
        context.ascii85 = c.ascii85;
        // In binary mode this writes nothing, and binary wins when both flags are set, as the last
        // case shows.
        ASSERT_EQ(psLibBeginDataBlock(&context, 99, true), kPSLibOk);
        ASSERT_EQ(psLibWriteDataBlock(&context, data.data(), 3), kPSLibOk);
        ASSERT_EQ(psLibEndDataBlock(&context, c.compression, true), kPSLibOk);
        EXPECT_EQ(output(), c.expected);
    }
}

TEST_F(PSLibDataTest, TheEndOfAnAscii85BlockWritesTheWaitingGroup) {
    context.ascii85 = true;
    const std::uint8_t byte = 0x41;
    ASSERT_EQ(psLibWriteDataBlock(&context, &byte, 1), kPSLibOk);
    EXPECT_EQ(context.a85Count, 1u);
    // The waiting group must come out before the end mark, or its byte would fall outside the
    // data.
    ASSERT_EQ(psLibEndDataBlock(&context, 0, true), kPSLibOk);
    EXPECT_EQ(output(), "5l~>\r\n");
    EXPECT_EQ(context.a85Count, 0u);
}

TEST_F(PSLibDataTest, WithoutTheFlagsABlockOnlyBreaksTheLine) {
    context.binaryMode = true;
    EXPECT_EQ(psLibEndDataBlock(&context, kPSLibRunLengthCompression, false), kPSLibOk);
    EXPECT_EQ(psLibBeginDataBlock(&context, 0, true), kPSLibOk);
    context.binaryMode = false;
    context.ascii85 = true;
    EXPECT_EQ(psLibBeginDataBlock(&context, 0, false), kPSLibOk);
    EXPECT_EQ(psLibEndDataBlock(&context, 0, false), kPSLibOk);
    // One break comes from each end call and one from the begin call outside binary mode.
    EXPECT_EQ(output(), "\r\n\r\n\r\n");
}

TEST_F(PSLibDataTest, WithoutAClientTheEncodersStopAtTheFullBuffer) {
    context.client = nullptr;
    const std::vector<std::uint8_t> bytes(10000, 0x04);
    EXPECT_EQ(psLibWriteQuotedBytes(&context, bytes.data(), 10000), kPSLibNoClient);
    // Each 04 takes two bytes, so 4096 pairs fill the buffer exactly.
    EXPECT_EQ(context.bufferUsed, 8192u);
    context.bufferUsed = 0;
    EXPECT_EQ(psLibWriteHexRaw(&context, bytes.data(), 10000), kPSLibNoClient);
    EXPECT_EQ(context.bufferUsed, 8192u);
    context.bufferUsed = 0;
    // This encoder reports the failure by a count below the one asked for, not by an error code.
    EXPECT_LT(psLibEncodeAscii85(&context, sequence(10000).data(), 10000, true), 10000u);
    EXPECT_EQ(context.bufferUsed, 8192u);
}

TEST(PostScriptDecodersTest, QuotingStartsAtItsMarkAndEndsAtTheExit) {
    const auto job = hexBytes("41 01 4D 01 44 42 1B 25 2D 31 32 33 34 35 58 04");
    // 01 4D is dropped and starts the quoting, so 01 44 becomes 04. The sequence from 1B to 58 is
    // copied and ends it, which is why the bare 04 after it is accepted.
    EXPECT_EQ(hexString(*decodeBinaryQuoting(job)), "41 04 42 1B 25 2D 31 32 33 34 35 58 04");
    EXPECT_FALSE(decodeBinaryQuoting(hexBytes("04"), true).has_value());
    EXPECT_FALSE(decodeBinaryQuoting(hexBytes("01"), true).has_value());
    // One character cannot hold a byte, since the shortest final group has two.
    EXPECT_FALSE(decodeAscii85("!").has_value());
    // "s8W-!" is the largest 32-bit value, and this group is one more.
    EXPECT_FALSE(decodeAscii85("s8W-\"").has_value()); // past 32 bits
    // White space is skipped, a lone last digit is completed with 0, and reading stops at the
    // bracket.
    EXPECT_EQ(decodeHex("4 1\r\n5>junk"), hexBytes("41 50"));
}
