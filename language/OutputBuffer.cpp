/*
 * Fills a fixed byte buffer, passes it to a client and rewinds it. Writes go through the inline
 * templates, which call outputBufferFlush once the next value no longer fits. Destroying does not
 * flush, so the owner flushes first if the last bytes are to reach the client.
 */
#include "language/OutputBuffer.h"

#include <new>

OutputStreamContext* outputBufferCreate(std::uint32_t size, OutputStreamClient* client,
                                        std::uint32_t userValue) {
    if (client == nullptr || size < kOutputMinimumBufferSize || size > kOutputMaximumBufferSize) {
        return nullptr;
    }
    // The empty braces zero the fields, so the total, the error code and the error count start at
    // 0 without being assigned below.
    auto* context = new (std::nothrow) OutputStreamContext{};
    if (context == nullptr) {
        return nullptr;
    }
    context->buffer = new (std::nothrow) std::uint8_t[size];
    if (context->buffer == nullptr) {
        delete context;
        return nullptr;
    }
    context->size = static_cast<std::int32_t>(size);
    context->bytesLeft = context->size;
    context->writePosition = context->buffer;
    context->client = client;
    context->userValue = userValue;
    return context;
}

std::uint32_t outputBufferDestroy(OutputStreamContext* context) {
    if (context == nullptr) {
        return 0;
    }
    const std::uint32_t total = context->total;
    delete[] context->buffer;
    delete context;
    return total;
}

void outputBufferFlush(OutputStreamContext* context) {
    if (context == nullptr || context->client == nullptr) {
        return;
    }
    // With size 100 and 30 bytes left, 70 bytes are handed over.
    const auto filled = static_cast<std::uint32_t>(context->size - context->bytesLeft);
    context->client->flushBuffer(context, context->userValue, context->buffer, filled);
    // Emptied only after the client has returned, since it reads from the same memory. The total
    // stays as it is because advance counted these bytes when they were stored.
    context->bytesLeft = context->size;
    context->writePosition = context->buffer;
}

void outputBufferWrite(OutputStreamContext* context, const void* bytes, std::uint32_t count) {
    // A null pointer with count 0 passes and writes nothing. Ten bytes into an empty 4-byte buffer
    // go as 4, 4 and 2, with two flushes and 2 bytes left waiting.
    if (outputdetail::runArgumentsValid(context, bytes, count)) {
        outputdetail::putRun<1>(context, static_cast<const std::uint8_t*>(bytes), count);
    }
}

void outputBufferWriteHuge(OutputStreamContext* context, const void* bytes, std::uint32_t count) {
    outputBufferWrite(context, bytes, count);
}

void outputBufferNoop(OutputStreamContext*, const void*) {}

void recordOutputError(OutputStreamContext* context, std::int16_t code) {
    // A non-zero code makes reserve refuse further values, which is what stops the stream; the
    // 16-bit count wraps to 0 after 65535.
    context->errorCode = code;
    ++context->errorCount;
}

const char* outputErrorText(std::int16_t code) {
    switch (code) {
    case kOutputNoError:
        return "XL Library: No Errors Detected";
    case kOutputErrorInitialization:
        return "XL Library: Initialization Failed";
    case kOutputErrorOperatorUndefined:
        return "XL Library: Operator Number Undefined";
    case kOutputErrorOutOfMemory:
        return "XL Library: Out of Memory";
    case kOutputErrorZeroBufferSize:
        return "XL Library: A Stream Buffer Size of Zero Was Requested";
    case kOutputErrorBufferOverflow:
        return "XL Library: Stream Output Buffer Overflowed";
    case kOutputErrorFlushFailed:
        return "XL Library: Attempt to Flush Output Buffer Failed";
    default: // -3, -8 and every other code
        return "XL Library: Number of Error Reported is Undefined";
    }
}
