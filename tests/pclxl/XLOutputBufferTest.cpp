/*
 * Checks when the output buffer hands its bytes to the client, which counters it keeps and what it
 * does after an error. Written bytes collect in the context's buffer until the next item does not
 * fit; the client's flushBuffer then receives the filled part, and the recording client keeps it
 * as one flush record. Tests compare the sizes of these records to see where the output was cut,
 * and the stream's bytes to see that the whole output is intact. Several tests first fill the
 * buffer almost to its end, so that a single small write meets the boundary.
 */
#include "pclxl/XLEncode.h"
#include "pclxl/XLOutputBuffer.h"
#include "tests/pclxl/XLRecordingClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the length of each flush in order, so a test can state the cuts without repeating the
// data.
std::vector<std::size_t> flushSizes(const XLRecordingClient& client) {
    std::vector<std::size_t> sizes;
    for (const XLFlushRecord& flush : client.flushes) {
        sizes.push_back(flush.bytes.size());
    }
    return sizes;
}

void fill(XLStreamContext* context, std::uint32_t count) {
    const Bytes bytes(count, 0x55);
    outputBufferWrite(context, bytes.data(), count);
}

TEST(XLOutputBufferTest, CreationRefusesMissingClientAndSizesOutside4To65535) {
    XLRecordingClient client;
    // The sizes stand just outside both limits and at the extremes. The lower limit of 4 lets one
    // 32-bit element fit whole into an empty buffer.
    for (std::uint32_t size : {0u, 1u, 3u, 65536u, 0xFFFFFFFFu}) {
        EXPECT_EQ(outputBufferCreate(size, &client, 0), nullptr) << size;
    }
    EXPECT_EQ(outputBufferCreate(8192, nullptr, 0), nullptr);
    for (std::uint32_t size : {4u, 8192u, 65535u}) {
        XLStreamContext* context = outputBufferCreate(size, &client, 9);
        ASSERT_NE(context, nullptr) << size;
        EXPECT_EQ(context->size, static_cast<std::int32_t>(size));
        EXPECT_EQ(context->bytesLeft, static_cast<std::int32_t>(size));
        EXPECT_EQ(context->writePosition, context->buffer);
        EXPECT_EQ(context->total, 0u);
        EXPECT_EQ(context->errorCode, kXLNoError);
        EXPECT_EQ(context->errorCount, 0u);
        EXPECT_EQ(context->userValue, 9u);
        // The result of destroy is the number of bytes still waiting in the buffer, so it is 0 for
        // a context that was never written to.
        EXPECT_EQ(outputBufferDestroy(context), 0u);
    }
}

TEST(XLOutputBufferTest, FullBufferStaysFullUntilTheNextByte) {
    XLTestStream stream(8192, 0x1234);
    for (int i = 0; i < 8192; ++i) {
        outputBufferPutByte(stream.context, static_cast<std::uint8_t>(i));
    }
    // Filling the last free byte does not flush; the client is called only when another byte needs
    // room. A change to eager flushing would break this and the expected flush counts of other
    // tests.
    EXPECT_TRUE(stream.client.flushes.empty());
    EXPECT_EQ(stream.context->bytesLeft, 0);

    outputBufferPutByte(stream.context, 0xAB);
    ASSERT_EQ(stream.client.flushes.size(), 1u);
    const XLFlushRecord& flush = stream.client.flushes[0];
    EXPECT_EQ(flush.context, stream.context);
    EXPECT_EQ(flush.userValue, 0x1234u);
    EXPECT_EQ(flush.buffer, stream.context->buffer);
    ASSERT_EQ(flush.bytes.size(), 8192u);
    // The last byte of the full buffer is 8191 mod 256 = 255.
    EXPECT_EQ(flush.bytes[8191], 0xFF);
    EXPECT_EQ(stream.context->bytesLeft, 8191);
    EXPECT_EQ(stream.context->buffer[0], 0xAB);
    // The total covers flushed and waiting bytes alike, 8192 + 1, and is not reset by a flush.
    EXPECT_EQ(stream.context->total, 8193u);
}

TEST(XLOutputBufferTest, ValueFlushesOnlyWhenFewerBytesAreLeftThanItNeeds) {
    XLTestStream stream;
    // The default stream holds 8192 bytes, so this leaves three.
    fill(stream.context, 8189);
    xlRawUInt16(stream.context, 0x0102); // 3 left: fits
    EXPECT_TRUE(stream.client.flushes.empty());
    EXPECT_EQ(stream.context->bytesLeft, 1);

    XLTestStream wide;
    fill(wide.context, 8189);
    xlRawUInt32(wide.context, 0x01020304); // 3 left: the filled bytes go first
    // The flush is three bytes short of a full buffer because a single value is not split. All
    // four of its bytes then start the empty buffer, low byte first.
    EXPECT_EQ(flushSizes(wide.client), (std::vector<std::size_t>{8189}));
    EXPECT_EQ(wide.context->bytesLeft, 8192 - 4);
    EXPECT_EQ(Bytes(wide.context->buffer, wide.context->buffer + 4), (Bytes{4, 3, 2, 1}));
}

TEST(XLOutputBufferTest, PairsMayStraddleAFlushBetweenComponentsOnly) {
    XLTestStream stream;
    fill(stream.context, 8189);
    // The tag and the two bytes of x use up the last three places, so the flush is a full 8192
    // bytes. Only y lands in the new buffer, leaving 8192 - 2 = 8190.
    xlSInt16XY(stream.context, 0x0102, 0x0304); // tag and x fit, y does not
    EXPECT_EQ(flushSizes(stream.client), (std::vector<std::size_t>{8192}));
    const Bytes& first = stream.client.flushes[0].bytes;
    EXPECT_EQ(Bytes(first.end() - 3, first.end()), (Bytes{0xD3, 0x02, 0x01}));
    EXPECT_EQ(stream.context->bytesLeft, 8190);

    XLTestStream wide;
    fill(wide.context, 8188);
    // The tag brings the buffer to 8189 bytes, and the three places left cannot hold a 4-byte x.
    // The tag therefore ends the first flush, while x and y sit together in the next buffer.
    xlUInt32XY(wide.context, 1, 2); // the tag fits, x needs a fresh buffer
    EXPECT_EQ(flushSizes(wide.client), (std::vector<std::size_t>{8189}));
    EXPECT_EQ(wide.client.flushes[0].bytes.back(), 0xD2);
    EXPECT_EQ(wide.context->bytesLeft, 8192 - 8);
}

TEST(XLOutputBufferTest, ElementRunsAreCutAtElementBoundaries) {
    XLTestStream stream;
    std::vector<std::uint16_t> values(5000);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<std::uint16_t>(i * 7);
    }
    xlRawUInt16Array(stream.context, values.data(), 5000);
    EXPECT_EQ(flushSizes(stream.client), (std::vector<std::size_t>{8192}));
    // The full buffer took 4096 two-byte elements, so 5000 - 4096 = 904 still wait. The flush has
    // no gap because 8192 is a multiple of the element size.
    EXPECT_EQ(stream.context->size - stream.context->bytesLeft, 904 * 2);

    // A 6-byte buffer holding one byte: 4-byte elements go out one per flush.
    XLTestStream small(6);
    outputBufferPutByte(small.context, 0xEE);
    const std::uint32_t words[3] = {0x11111111, 0x22222222, 0x33333333};
    // The stray byte and the first word fill five of six places, so the second word forces a flush
    // of 5. That word leaves two places free, so the third forces a flush of 4 and then waits in
    // the buffer.
    xlRawUInt32Array(small.context, words, 3);
    EXPECT_EQ(flushSizes(small.client), (std::vector<std::size_t>{5, 4}));
    EXPECT_EQ(small.bytes(), (Bytes{0xEE, 0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33,
                                    0x33, 0x33, 0x33}));
}

TEST(XLOutputBufferTest, RunsLongerThanTheBufferAndThan64KiBArriveIntact) {
    XLTestStream stream;
    Bytes source(200000);
    for (std::size_t i = 0; i < source.size(); ++i) {
        // The shifted term makes the pattern differ between distant stretches: data taken from 64
        // KiB too early or too late would be off by 128 in each byte.
        source[i] = static_cast<std::uint8_t>(i * 31 + (i >> 9));
    }
    // One byte ahead of the run puts the source out of step with the buffer, so no flush begins at
    // a multiple of 8192 in the source.
    outputBufferPutByte(stream.context, 0x01);
    outputBufferWriteHuge(stream.context, source.data(), static_cast<std::uint32_t>(source.size()));
    EXPECT_EQ(stream.context->total, 200001u);
    const std::vector<std::size_t> sizes = flushSizes(stream.client);
    // 200001 bytes give 24 full buffers; the remaining 3393 bytes are not flushed yet.
    EXPECT_EQ(sizes.size(), 200001u / 8192);
    for (std::size_t size : sizes) {
        EXPECT_EQ(size, 8192u);
    }
    Bytes expected{0x01};
    expected.insert(expected.end(), source.begin(), source.end());
    EXPECT_EQ(stream.bytes(), expected);
}

TEST(XLOutputBufferTest, ExplicitFlushAndDestroy) {
    XLRecordingClient client;
    XLStreamContext* context = outputBufferCreate(8192, &client, 0);
    // An explicit flush calls the client even when nothing is waiting, with a length of zero.
    outputBufferFlush(context);
    ASSERT_EQ(client.flushes.size(), 1u);
    EXPECT_TRUE(client.flushes[0].bytes.empty());

    fill(context, 100);
    // Destroying does not flush: the 100 waiting bytes are only counted in the result and the
    // client sees no further call. A caller who wants them delivered must flush first.
    EXPECT_EQ(outputBufferDestroy(context), 100u);
    EXPECT_EQ(client.flushes.size(), 1u);
    EXPECT_EQ(outputBufferDestroy(nullptr), 0u);
}

// A client that resets the buffer fields itself, as the writers' clients do.
class ResettingClient : public XLRecordingClient {
public:
    void flushBuffer(XLStreamContext* context, std::uint32_t userValue, std::uint8_t* buffer,
                     std::uint32_t length) override {
        XLRecordingClient::flushBuffer(context, userValue, buffer, length);
        context->bytesLeft = context->size;
        context->writePosition = context->buffer;
    }
};

TEST(XLOutputBufferTest, BufferIsEmptyAfterEveryFlushWhoeverResetsIt) {
    ResettingClient resetting;
    XLStreamContext* context = outputBufferCreate(4, &resetting, 0);
    const std::uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Ten bytes pass through a 4-byte buffer, so flushes happen in the middle of the write and the
    // explicit one delivers the rest. Adding the flushed length back to bytesLeft after this
    // client's own reset would give more than the size, which the check for 4 would catch.
    outputBufferWrite(context, bytes, 10);
    outputBufferFlush(context);
    EXPECT_EQ(resetting.delivered, Bytes(bytes, bytes + 10));
    EXPECT_EQ(context->bytesLeft, 4);
    EXPECT_EQ(context->writePosition, context->buffer);
    outputBufferDestroy(context);
}

TEST(XLOutputBufferTest, RecordedErrorMakesWritesNoOpsButFlushStillDelivers) {
    XLTestStream stream;
    xlUInt16(stream.context, 0x1234);
    // The undefined operator is recorded as an error and adds no byte: the total of 3 is the tag
    // and two value bytes written before it.
    xlOperator(stream.context, 0x45);
    EXPECT_EQ(stream.context->errorCode, kXLErrorOperatorUndefined);
    EXPECT_EQ(stream.context->errorCount, 1u);
    EXPECT_EQ(stream.context->total, 3u);

    const std::uint16_t values[2] = {1, 2};
    // These calls range from single bytes to whole headers, and with an error recorded none of
    // them adds to the total or to the error count. Even the operator 0x41 is dropped without a
    // new error.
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
    EXPECT_EQ(stream.context->errorCode, kXLErrorAttributeUndefined);
    // The later code replaces the earlier one, while the count keeps both.
    EXPECT_EQ(stream.context->errorCount, 2u);

    EXPECT_EQ(stream.bytes(), (Bytes{0xC1, 0x34, 0x12}));
}

TEST(XLOutputBufferTest, NullDataIsAcceptedOnlyWithCountZero) {
    XLTestStream stream;
    outputBufferWrite(stream.context, nullptr, 0);
    xlRawUInt16Array(stream.context, nullptr, 0);
    xlUInt16Array(stream.context, nullptr, 0);
    EXPECT_EQ(stream.context->errorCode, kXLNoError);
    // The raw calls add nothing for an empty array. The tagged one still writes its array tag C9
    // and a 16-bit count of zero.
    EXPECT_EQ(stream.bytes(), (Bytes{0xC9, 0xC1, 0x00, 0x00}));

    outputBufferWriteHuge(stream.context, nullptr, 5);
    EXPECT_EQ(stream.context->errorCode, kXLErrorBadArgument);
    EXPECT_EQ(stream.context->errorCount, 1u);
}

TEST(XLOutputBufferTest, ErrorTexts) {
    // The gaps in the numbering, positive codes and the lowest 16-bit value share this one text,
    // so a lookup has to check its range before using the code as an index.
    const std::string undefined = "XL Library: Number of Error Reported is Undefined";
    const struct {
        std::int16_t code;
        std::string text;
    } cases[] = {
        {0, "XL Library: No Errors Detected"},
        {-1, "XL Library: Initialization Failed"},
        {-2, "XL Library: Operator Number Undefined"},
        {-3, undefined},
        {-4, "XL Library: Out of Memory"},
        {-5, "XL Library: A Stream Buffer Size of Zero Was Requested"},
        {-6, "XL Library: Stream Output Buffer Overflowed"},
        {-7, "XL Library: Attempt to Flush Output Buffer Failed"},
        {-8, undefined},
        {-9, undefined},
        {5, undefined},
        {-32768, undefined},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xlErrorText(c.code), c.text) << c.code;
    }
}

} // namespace
