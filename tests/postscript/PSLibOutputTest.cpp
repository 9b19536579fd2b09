/*
 * Pins down when the 8192-byte output buffer is handed to the client and what stays behind. Each
 * test writes through the context and then compares what the client received, or the size of each
 * client call, with the bytes still held. Strings and raw bytes differ at the limit: a string that
 * does not fit causes a flush before it is copied, while bytes first fill the buffer to its last
 * place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "postscript/PSLibOutput.h"
#include "tests/postscript/PSLibFixture.h"

using PSLibOutputTest = PSLibFixture;

TEST_F(PSLibOutputTest, AStringThatFitsExactlyIsCopiedWithoutAFlush) {
    ASSERT_EQ(psLibWriteString(&context, std::string(100, 'a')), kPSLibOk);
    ASSERT_EQ(psLibWriteString(&context, std::string(8192 - 100, 'b')), kPSLibOk);
    EXPECT_TRUE(client.counts.empty());
    EXPECT_EQ(context.bufferUsed, 8192u);
}

TEST_F(PSLibOutputTest, AStringOneByteTooLongFlushesFirst) {
    ASSERT_EQ(psLibWriteString(&context, std::string(100, 'a')), kPSLibOk);
    // 100 + 8093 is 8193, one over the limit, so the 100 bytes go out alone and the 8093 stay
    // buffered.
    ASSERT_EQ(psLibWriteString(&context, std::string(8192 - 99, 'b')), kPSLibOk);
    EXPECT_EQ(client.counts, std::vector<std::uint32_t>{100});
    EXPECT_EQ(context.bufferUsed, 8192u - 99);
}

TEST_F(PSLibOutputTest, FlushingAnEmptyBufferStillCallsTheClient) {
    EXPECT_EQ(psLibFlush(&context), kPSLibOk);
    EXPECT_EQ(client.counts, std::vector<std::uint32_t>{0});
}

TEST_F(PSLibOutputTest, WithoutAClientTheFlushFailsAndTheBufferKeepsItsBytes) {
    context.client = nullptr;
    ASSERT_EQ(psLibWriteString(&context, "abc"), kPSLibOk);
    EXPECT_EQ(psLibFlush(&context), kPSLibNoClient);
    EXPECT_EQ(context.bufferUsed, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(context.buffer.get()), 3), "abc");
    // A text that needs a flush is refused whole; bytes stop where the buffer is full.
    EXPECT_EQ(psLibWriteString(&context, std::string(8190, 'x')), kPSLibNoClient);
    EXPECT_EQ(context.bufferUsed, 3u);
    // 8189 of these bytes fit after the 3 held ones before the flush fails, so this write reports
    // an error and still changes the buffer.
    const std::vector<std::uint8_t> bytes(8190, 'y');
    EXPECT_EQ(psLibWriteBytes(&context, bytes.data(), 8190), kPSLibNoClient);
    EXPECT_EQ(context.bufferUsed, 8192u);
}

TEST_F(PSLibOutputTest, LongTextsReachTheClientWholeAndInOrder) {
    std::string text;
    // Counting numbers give a text that does not repeat, so a lost or swapped chunk would show.
    for (int k = 0; text.size() < 20000; ++k) {
        text += std::to_string(k) + ' ';
    }
    text.resize(20000);
    ASSERT_EQ(psLibWriteString(&context, "head "), kPSLibOk);
    ASSERT_EQ(psLibWriteString(&context, text), kPSLibOk);
    ASSERT_EQ(psLibWriteBytes(&context, reinterpret_cast<const std::uint8_t*>(text.data()),
                              static_cast<std::uint32_t>(text.size())),
              kPSLibOk);
    EXPECT_EQ(output(), "head " + text + text);
    for (std::uint32_t count : client.counts) {
        EXPECT_LE(count, 8192u);
    }
}

TEST_F(PSLibOutputTest, BytesFlushOnlyWhenTheBufferIsFullAndMoreFollow) {
    const std::vector<std::uint8_t> bytes(8192 * 2, 'z');
    ASSERT_EQ(psLibWriteBytes(&context, bytes.data(), 8192), kPSLibOk);
    EXPECT_TRUE(client.counts.empty());
    // The full buffer goes out, 8192 new bytes fill it and go out too, and one byte stays.
    ASSERT_EQ(psLibWriteBytes(&context, bytes.data(), 8193), kPSLibOk);
    EXPECT_EQ(client.counts, (std::vector<std::uint32_t>{8192, 8192}));
    EXPECT_EQ(context.bufferUsed, 1u);
}

TEST_F(PSLibOutputTest, AStringObjectIsWrittenWithItsBytes) {
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // after "a".
    ASSERT_EQ(psLibWriteStringObject(&context, std::string("a\0b", 3)), kPSLibOk);
    EXPECT_EQ(output(), std::string("a\0b", 3));
}
