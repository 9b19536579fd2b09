/*
 * Checks how the encoder fills the stream buffer and when it hands it to the client. Each test
 * fills the buffer to a chosen level, writes a value across the edge, and reads the recorded flush
 * sizes and the bytes left. The later tests cover the error state in the stream context, which is
 * shared by all writers of that stream: ordinary writes stop once an error is recorded, while
 * argument and table checks can still record another.
 */
#include "pclxl/XLEncode.h"
#include "tests/language/RecordingStreamClient.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(XLEncodeBufferTest, ValueFlushesOnlyWhenFewerBytesAreLeftThanItNeeds) {
    TestOutputStream stream;
    // The default buffer holds 8192 bytes, so this leaves 3: enough for a 16-bit value, one short
    // of a 32-bit one.
    fillBytes(stream.context, 8189);
    xlRawUInt16(stream.context, 0x0102); // 3 left: fits
    EXPECT_TRUE(stream.client.flushes.empty());
    EXPECT_EQ(stream.context->bytesLeft, 1);

    TestOutputStream wide;
    fillBytes(wide.context, 8189);
    xlRawUInt32(wide.context, 0x01020304); // 3 left: the filled bytes go first
    EXPECT_EQ(flushSizes(wide.client), (std::vector<std::size_t>{8189}));
    EXPECT_EQ(wide.context->bytesLeft, 8192 - 4);
    // The value starts the fresh buffer whole, low byte first, instead of being split 3 and 1
    // across the flush.
    EXPECT_EQ(Bytes(wide.context->buffer, wide.context->buffer + 4), (Bytes{4, 3, 2, 1}));
}

TEST(XLEncodeBufferTest, PairsMayStraddleAFlushBetweenComponentsOnly) {
    TestOutputStream stream;
    fillBytes(stream.context, 8189);
    // Tag and x take 1 + 2 bytes and fill the buffer exactly to 8192; y then opens the next one,
    // leaving 8190.
    xlSInt16XY(stream.context, 0x0102, 0x0304); // tag and x fit, y does not
    EXPECT_EQ(flushSizes(stream.client), (std::vector<std::size_t>{8192}));
    const Bytes& first = stream.client.flushes[0].bytes;
    EXPECT_EQ(Bytes(first.end() - 3, first.end()), (Bytes{0xD3, 0x02, 0x01}));
    EXPECT_EQ(stream.context->bytesLeft, 8190);

    TestOutputStream wide;
    fillBytes(wide.context, 8188);
    // The tag brings the fill to 8189, and the 3 bytes left cannot hold the 4-byte x. Both
    // components land in the new buffer, 8 bytes in all.
    xlUInt32XY(wide.context, 1, 2); // the tag fits, x needs a fresh buffer
    EXPECT_EQ(flushSizes(wide.client), (std::vector<std::size_t>{8189}));
    EXPECT_EQ(wide.client.flushes[0].bytes.back(), 0xD2);
    EXPECT_EQ(wide.context->bytesLeft, 8192 - 8);
}

TEST(XLEncodeBufferTest, ElementRunsAreCutAtElementBoundaries) {
    TestOutputStream stream;
    std::vector<std::uint16_t> values(5000);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<std::uint16_t>(i * 7);
    }
    xlRawUInt16Array(stream.context, values.data(), 5000);
    EXPECT_EQ(flushSizes(stream.client), (std::vector<std::size_t>{8192}));
    // 8192 bytes hold 4096 elements, so 904 of the 5000 remain in the buffer, at 2 bytes each.
    EXPECT_EQ(stream.context->size - stream.context->bytesLeft, 904 * 2);

    // A 6-byte buffer holding one byte: 4-byte elements go out one per flush.
    TestOutputStream small(6);
    outputBufferPutByte(small.context, 0xEE);
    const std::uint32_t words[3] = {0x11111111, 0x22222222, 0x33333333};
    xlRawUInt32Array(small.context, words, 3);
    // The first flush carries the held byte and one element, 1 + 4; the 1 byte left over stays
    // unused. The second carries one element, and the third is still in the buffer at this point.
    EXPECT_EQ(flushSizes(small.client), (std::vector<std::size_t>{5, 4}));
    EXPECT_EQ(small.bytes(), (Bytes{0xEE, 0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33,
                                    0x33, 0x33, 0x33}));
}

TEST(XLEncodeBufferTest, RecordedErrorMakesWritesNoOpsButFlushStillDelivers) {
    TestOutputStream stream;
    xlUInt16(stream.context, 0x1234);
    xlOperator(stream.context, 0x45);
    EXPECT_EQ(stream.context->errorCode, kOutputErrorOperatorUndefined);
    EXPECT_EQ(stream.context->errorCount, 1u);
    // The total counts the tag and the two value bytes; the refused operator adds nothing.
    EXPECT_EQ(stream.context->total, 3u);

    const std::uint16_t values[2] = {1, 2};
    // These calls have valid arguments, so nothing but the earlier error can stop them. They must
    // neither write nor raise the error count.
    outputBufferPutByte(stream.context, 1);
    outputBufferWrite(stream.context, "abc", 3);
    xlSInt32Box(stream.context, 1, 2, 3, 4);
    xlUInt16Array(stream.context, values, 2);
    xlEmbeddedUInt16(stream.context, values, 2);
    xlStreamHeader(stream.context, 2, 0, "x", 1);
    xlOperator(stream.context, 0x41);
    EXPECT_EQ(stream.context->total, 3u);
    EXPECT_EQ(stream.context->errorCount, 1u);

    // The checks record over an earlier error.
    xlAttribute(stream.context, 0x2E);
    EXPECT_EQ(stream.context->errorCode, kOutputErrorAttributeUndefined);
    EXPECT_EQ(stream.context->errorCount, 2u);

    // Bytes accepted before the first error are still delivered.
    EXPECT_EQ(stream.bytes(), (Bytes{0xC1, 0x34, 0x12}));
}

TEST(XLEncodeBufferTest, NullDataIsAcceptedOnlyWithCountZero) {
    TestOutputStream stream;
    outputBufferWrite(stream.context, nullptr, 0);
    xlRawUInt16Array(stream.context, nullptr, 0);
    // An empty array still writes its tag and a 16-bit count of zero, whereas the raw forms above
    // write nothing.
    xlUInt16Array(stream.context, nullptr, 0);
    EXPECT_EQ(stream.context->errorCode, kOutputNoError);
    EXPECT_EQ(stream.bytes(), (Bytes{0xC9, 0xC1, 0x00, 0x00}));

    // With a nonzero count the null pointer is refused as a bad argument before it is read.
    outputBufferWriteHuge(stream.context, nullptr, 5);
    EXPECT_EQ(stream.context->errorCode, kOutputErrorBadArgument);
    EXPECT_EQ(stream.context->errorCount, 1u);
}
} // namespace
