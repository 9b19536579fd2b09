/*
 * Exercises the output buffer that collects bytes in a context and passes them to a client's
 * `flushBuffer` callback. The tests write through the context, then compare its fields and the
 * flushes that a recording client has kept. An ordinary write triggers a flush once a byte no
 * longer fits, while an explicit flush hands over whatever is pending. Bytes still pending at
 * destruction are not delivered, so a test that needs them has to flush first.
 */
#include "language/OutputBuffer.h"
#include "tests/language/RecordingStreamClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The accepted range is inclusive at both ends, so the values next to it, 3 and 65536, must give
// null. A fresh context has its whole size free, and destroying it returns 0 because that result
// is the running total of bytes written.
TEST(OutputBufferTest, CreationRefusesMissingClientAndSizesOutside4To65535) {
    RecordingStreamClient client;
    for (std::uint32_t size : {0u, 1u, 3u, 65536u, 0xFFFFFFFFu}) {
        EXPECT_EQ(outputBufferCreate(size, &client, 0), nullptr) << size;
    }
    EXPECT_EQ(outputBufferCreate(8192, nullptr, 0), nullptr);
    for (std::uint32_t size : {4u, 8192u, 65535u}) {
        OutputStreamContext* context = outputBufferCreate(size, &client, 9);
        ASSERT_NE(context, nullptr) << size;
        EXPECT_EQ(context->size, static_cast<std::int32_t>(size));
        EXPECT_EQ(context->bytesLeft, static_cast<std::int32_t>(size));
        EXPECT_EQ(context->writePosition, context->buffer);
        EXPECT_EQ(context->total, 0u);
        EXPECT_EQ(context->errorCode, kOutputNoError);
        EXPECT_EQ(context->errorCount, 0u);
        EXPECT_EQ(context->userValue, 9u);
        EXPECT_EQ(outputBufferDestroy(context), 0u);
    }
}

// Filling the last free byte does not flush; the flush waits until another byte needs room. Code
// that inspects a context must therefore expect `bytesLeft` to be 0 with nothing delivered yet.
TEST(OutputBufferTest, FullBufferStaysFullUntilTheNextByte) {
    TestOutputStream stream(8192, 0x1234);
    for (int i = 0; i < 8192; ++i) {
        outputBufferPutByte(stream.context, static_cast<std::uint8_t>(i));
    }
    EXPECT_TRUE(stream.client.flushes.empty());
    EXPECT_EQ(stream.context->bytesLeft, 0);

    outputBufferPutByte(stream.context, 0xAB);
    ASSERT_EQ(stream.client.flushes.size(), 1u);
    const StreamFlushRecord& flush = stream.client.flushes[0];
    EXPECT_EQ(flush.context, stream.context);
    EXPECT_EQ(flush.userValue, 0x1234u);
    EXPECT_EQ(flush.buffer, stream.context->buffer);
    ASSERT_EQ(flush.bytes.size(), 8192u);
    // The loop wrote the low byte of each index, and 8191 is 0x1FFF, so the last byte is 0xFF. The
    // record holds its own copy, which is why 0xAB going into the reused buffer does not disturb
    // it.
    EXPECT_EQ(flush.bytes[8191], 0xFF);
    EXPECT_EQ(stream.context->bytesLeft, 8191);
    EXPECT_EQ(stream.context->buffer[0], 0xAB);
    EXPECT_EQ(stream.context->total, 8193u);
}

TEST(OutputBufferTest, RunsLongerThanTheBufferAndThan64KiBArriveIntact) {
    TestOutputStream stream;
    Bytes source(200000);
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Index times 31 alone repeats after 256 bytes. The shifted term moves on after 512, so
        // blocks displaced by 8192 or 65536 bytes would show up in the comparison.
        source[i] = static_cast<std::uint8_t>(i * 31 + (i >> 9));
    }
    outputBufferPutByte(stream.context, 0x01);
    outputBufferWriteHuge(stream.context, source.data(), static_cast<std::uint32_t>(source.size()));
    EXPECT_EQ(stream.context->total, 200001u);
    // Take the sizes before calling `bytes()`, which flushes the remainder. 200001 bytes make 24
    // full flushes (196608 bytes) and leave 3393 in the buffer.
    const std::vector<std::size_t> sizes = flushSizes(stream.client);
    EXPECT_EQ(sizes.size(), 200001u / 8192);
    for (std::size_t size : sizes) {
        EXPECT_EQ(size, 8192u);
    }
    Bytes expected{0x01};
    expected.insert(expected.end(), source.begin(), source.end());
    EXPECT_EQ(stream.bytes(), expected);
}

TEST(OutputBufferTest, ExplicitFlushAndDestroy) {
    RecordingStreamClient client;
    OutputStreamContext* context = outputBufferCreate(8192, &client, 0);
    // An explicit flush reaches the client even when nothing is pending, with a length of 0.
    outputBufferFlush(context);
    ASSERT_EQ(client.flushes.size(), 1u);
    EXPECT_TRUE(client.flushes[0].bytes.empty());

    fillBytes(context, 100);
    // Destroy returns the total of 100, yet the flush count stays at 1: the pending bytes are
    // dropped.
    EXPECT_EQ(outputBufferDestroy(context), 100u);
    EXPECT_EQ(client.flushes.size(), 1u);
    EXPECT_EQ(outputBufferDestroy(nullptr), 0u);
}

// A client that resets the buffer fields itself, as the writers' clients do.
class ResettingClient : public RecordingStreamClient {
public:
    void flushBuffer(OutputStreamContext* context, std::uint32_t userValue, std::uint8_t* buffer,
                     std::uint32_t length) override {
        RecordingStreamClient::flushBuffer(context, userValue, buffer, length);
        context->bytesLeft = context->size;
        context->writePosition = context->buffer;
    }
};

TEST(OutputBufferTest, BufferIsEmptyAfterEveryFlushWhoeverResetsIt) {
    ResettingClient resetting;
    OutputStreamContext* context = outputBufferCreate(4, &resetting, 0);
    const std::uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Ten bytes overrun the four-byte buffer more than once, so the client's own reset happens in
    // the middle of a write as well as on the explicit flush. The delivered bytes must show
    // neither a gap nor a repeat.
    outputBufferWrite(context, bytes, 10);
    outputBufferFlush(context);
    EXPECT_EQ(resetting.delivered, Bytes(bytes, bytes + 10));
    EXPECT_EQ(context->bytesLeft, 4);
    EXPECT_EQ(context->writePosition, context->buffer);
    outputBufferDestroy(context);
}

TEST(OutputBufferTest, ErrorTexts) {
    // Shared by the gaps in the code range (-3), codes below -7, and positive ones, so an unknown
    // code yields a text and not a failure.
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
        EXPECT_EQ(outputErrorText(c.code), c.text) << c.code;
    }
}

} // namespace
