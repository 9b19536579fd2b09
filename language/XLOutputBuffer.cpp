/*
 * Keeps a fixed byte buffer for an XL stream and hands its filled part to a client. Creation marks
 * the whole buffer as free, a flush passes on what was filled and rewinds, and destruction frees
 * both allocations and gives back the running total. The functions share their names with those
 * for OutputStreamContext; the argument types select the overload.
 */
#include "language/XLOutputBuffer.h"

#include <new>

XLStreamContext* outputBufferCreate(std::uint32_t size, XLStreamClient* client,
                                    std::uint32_t userValue) {
    // Tested before anything is allocated, so a refusal leaves nothing to free.
    if (client == nullptr || size < kXLMinimumBufferSize || size > kXLMaximumBufferSize) {
        return nullptr;
    }
    auto* context = new (std::nothrow) XLStreamContext{};
    if (context == nullptr) {
        return nullptr;
    }
    context->buffer = new (std::nothrow) std::uint8_t[size];
    if (context->buffer == nullptr) {
        // The caller receives only null and could not free the context itself.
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

std::uint32_t outputBufferDestroy(XLStreamContext* context) {
    if (context == nullptr) {
        return 0;
    }
    // Read before the context that holds it is deleted.
    const std::uint32_t total = context->total;
    delete[] context->buffer;
    delete context;
    return total;
}

void outputBufferFlush(XLStreamContext* context) {
    // Without a client the buffer is left as it is, not emptied.
    if (context == nullptr || context->client == nullptr) {
        return;
    }
    // Size 4096 with 96 bytes left gives 4000. An untouched buffer gives 0, and the client is
    // still called.
    const auto filled = static_cast<std::uint32_t>(context->size - context->bytesLeft);
    context->client->flushBuffer(context, context->userValue, context->buffer, filled);
    // Both fields go back together: the filled length comes from bytesLeft, so leaving it
    // unchanged would hand the same bytes over again at the next flush.
    context->bytesLeft = context->size;
    context->writePosition = context->buffer;
}

void outputBufferWrite(XLStreamContext* context, const void* bytes, std::uint32_t count) {
    if (xldetail::runArgumentsValid(context, bytes, count)) {
        xldetail::putRun<1>(context, static_cast<const std::uint8_t*>(bytes), count);
    }
}

void outputBufferWriteHuge(XLStreamContext* context, const void* bytes, std::uint32_t count) {
    outputBufferWrite(context, bytes, count);
}

void outputBufferNoop(XLStreamContext*, const void*) {}

// The context must not be null here, unlike in destroy and flush. A later code replaces an earlier
// one, and only the count shows that there were several.
void xlRecordError(XLStreamContext* context, std::int16_t code) {
    context->errorCode = code;
    ++context->errorCount;
}

const char* xlErrorText(std::int16_t code) {
    switch (code) {
    case kXLNoError:
        return "XL Library: No Errors Detected";
    case kXLErrorInitialization:
        return "XL Library: Initialization Failed";
    case kXLErrorOperatorUndefined:
        return "XL Library: Operator Number Undefined";
    case kXLErrorOutOfMemory:
        return "XL Library: Out of Memory";
    case kXLErrorZeroBufferSize:
        return "XL Library: A Stream Buffer Size of Zero Was Requested";
    case kXLErrorBufferOverflow:
        return "XL Library: Stream Output Buffer Overflowed";
    case kXLErrorFlushFailed:
        return "XL Library: Attempt to Flush Output Buffer Failed";
    default: // -3, -8 and every other code
        return "XL Library: Number of Error Reported is Undefined";
    }
}
