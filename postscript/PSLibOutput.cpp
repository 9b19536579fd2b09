/*
 * Gathers job bytes in the context's buffer and hands them to the client when more is to come than
 * fits. Text and single bytes both end in psLibWriteBytes, which alternates between copying into
 * the free room and flushing. The code relies on bufferUsed not exceeding bufferSize, since the
 * free room is an unsigned difference.
 */
#include "postscript/PSLibOutput.h"

#include <algorithm>
#include <cstring>

#include "postscript/MPSLibClient.h"

std::uint16_t psLibFlush(PSLibContext* context) {
    if (context->client == nullptr) {
        return kPSLibNoClient;
    }
    context->client->writeBuffer(context->buffer.get(), context->bufferUsed);
    context->bufferUsed = 0;
    return kPSLibOk;
}

namespace {

// Copies what fits of [bytes, bytes + count) into the free room; returns the count copied.
std::uint32_t copyIntoRoom(PSLibContext* context, const std::uint8_t* bytes, std::uint32_t count) {
    const std::uint32_t n = std::min(count, context->bufferSize - context->bufferUsed);
    // With no room or no bytes the copy is skipped, so a null pointer does not reach memcpy.
    if (n != 0) {
        std::memcpy(context->buffer.get() + context->bufferUsed, bytes, n);
        context->bufferUsed += n;
    }
    return n;
}

// Flushes a full buffer; fails also when the flush leaves no room (a destroyed context).
std::uint16_t makeRoom(PSLibContext* context) {
    if (const std::uint16_t status = psLibFlush(context)) {
        return status;
    }
    // A size of 0 has to end as an error, or psLibWriteBytes would loop without copying a byte.
    return context->bufferSize == 0 ? kPSLibNoClient : kPSLibOk;
}

} // namespace

std::uint16_t psLibWriteBytes(PSLibContext* context, const std::uint8_t* bytes,
                              std::uint32_t count) {
    for (;;) {
        // With 2 bytes free in a buffer of 8 and 5 to write, the first round copies 2 and the
        // second, after the flush, 3.
        const std::uint32_t n = copyIntoRoom(context, bytes, count);
        bytes += n;
        count -= n;
        if (count == 0) {
            return kPSLibOk;
        }
        if (const std::uint16_t status = makeRoom(context)) {
            return status;
        }
    }
}

std::uint16_t psLibPutByte(PSLibContext* context, std::uint8_t byte) {
    return psLibWriteBytes(context, &byte, 1);
}

std::uint16_t psLibWriteString(PSLibContext* context, std::string_view text) {
    if (text.size() > context->bufferSize - context->bufferUsed) {
        if (const std::uint16_t status = makeRoom(context)) {
            return status;
        }
    }
    // Whatever is longer than the whole buffer goes on as bytes, in order.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t left = text.size();
    while (left > 0) {
        // psLibWriteBytes counts in 32 bits, so a longer text is cut into pieces that fit.
        const auto piece = static_cast<std::uint32_t>(std::min<std::size_t>(left, 0x7FFFFFFF));
        if (const std::uint16_t status = psLibWriteBytes(context, bytes, piece)) {
            return status;
        }
        bytes += piece;
        left -= piece;
    }
    return kPSLibOk;
}

std::uint16_t psLibWriteStringObject(PSLibContext* context, std::string text) {
    return psLibWriteString(context, text);
}
