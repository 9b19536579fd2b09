// The writers' output buffer (it began as the XL stream library's): a fixed byte buffer whose
// filled contents go to a client's flush operation, with an error code that, once set, turns
// every later write into a no-op. The PCL XL writer and the PCL 5e writer both write their
// bytes through it; its error texts keep the stream library's words.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

struct OutputStreamContext;

// Receives every filled buffer: the context, the user value given at creation, the buffer start
// and the number of filled bytes. The library empties the buffer after every call, so a client
// that resets the buffer fields itself changes nothing.
class OutputStreamClient {
public:
    virtual ~OutputStreamClient() = default;
    virtual void flushBuffer(OutputStreamContext* context, std::uint32_t userValue,
                             std::uint8_t* buffer, std::uint32_t length) = 0;
};

// One per output stream. Invariant: writePosition - buffer == size - bytesLeft and
// 0 <= bytesLeft <= size. Clients may read the fields; writers outside the library (the PCL 5e
// template engine) may store bytes at writePosition when they keep the invariant and the total.
struct OutputStreamContext {
    std::uint8_t* buffer;
    std::int32_t size;
    std::int32_t bytesLeft;
    std::uint8_t* writePosition;
    std::uint32_t total;      // bytes accepted since creation, flushed or not
    std::int16_t errorCode;   // latest recorded error, 0 while none
    std::uint16_t errorCount; // errors recorded since creation
    OutputStreamClient* client;
    std::uint32_t userValue;
};

// Error codes. Codes -1, -6 and -7 are never recorded; -4, -5 and -8 only make creation fail.
inline constexpr std::int16_t kOutputNoError = 0;
inline constexpr std::int16_t kOutputErrorInitialization = -1;
inline constexpr std::int16_t kOutputErrorOperatorUndefined = -2;
inline constexpr std::int16_t kOutputErrorAttributeUndefined = -3;
inline constexpr std::int16_t kOutputErrorOutOfMemory = -4;
inline constexpr std::int16_t kOutputErrorZeroBufferSize = -5;
inline constexpr std::int16_t kOutputErrorBufferOverflow = -6;
inline constexpr std::int16_t kOutputErrorFlushFailed = -7;
inline constexpr std::int16_t kOutputErrorNoClient = -8;
// An argument the stream cannot carry: an array of more than 65535 elements, a vendor table
// index out of range, a null data pointer with a non-zero count, a byte length past 32 bits.
inline constexpr std::int16_t kOutputErrorBadArgument = -9;

// The status under which a writer reports a context that holds an error (the output stream
// failed); shared by every writer that uses a stream context.
inline constexpr std::uint16_t kOutputStreamFailedStatus = 602;

// Buffer sizes accepted by outputBufferCreate: room for the widest single value, and a size
// that a 16-bit count can still hand to a channel.
inline constexpr std::uint32_t kOutputMinimumBufferSize = 4;
inline constexpr std::uint32_t kOutputMaximumBufferSize = 65535;

// Null when the client is null, the size lies outside 4..65535 or memory runs out.
OutputStreamContext* outputBufferCreate(std::uint32_t size, OutputStreamClient* client,
                                        std::uint32_t userValue);
// Frees the buffer and the context without flushing; returns the total, which counts the bytes
// still in the buffer. A null context gives 0.
std::uint32_t outputBufferDestroy(OutputStreamContext* context);
// Hands the filled part (possibly empty) to the client and empties the buffer; works also after
// an error has been recorded.
void outputBufferFlush(OutputStreamContext* context);
void outputBufferWrite(OutputStreamContext* context, const void* bytes, std::uint32_t count);
// The same as outputBufferWrite; kept for the callers that name source blocks above 64 KiB.
void outputBufferWriteHuge(OutputStreamContext* context, const void* bytes, std::uint32_t count);
void outputBufferNoop(OutputStreamContext* context, const void* pointer);

// Sets the error code and counts the error, whatever was recorded before.
void recordOutputError(OutputStreamContext* context, std::int16_t code);
const char* outputErrorText(std::int16_t code);

namespace outputdetail {

// Makes room for a value of n bytes by the in-line flush rule: the buffer is flushed only when
// fewer than n bytes are left. False when the context holds an error (nothing may be written).
inline bool reserve(OutputStreamContext* context, std::int32_t n) {
    if (context->errorCode != kOutputNoError) {
        return false;
    }
    if (context->bytesLeft < n) {
        outputBufferFlush(context);
    }
    return true;
}

// A run needs its elements unless it is empty; a null pointer with a count records
// kOutputErrorBadArgument.
inline bool runArgumentsValid(OutputStreamContext* context, const void* elements,
                              std::uint32_t count) {
    if (elements == nullptr && count != 0) {
        recordOutputError(context, kOutputErrorBadArgument);
        return false;
    }
    return true;
}

inline void advance(OutputStreamContext* context, std::int32_t n) {
    context->writePosition += n;
    context->bytesLeft -= n;
    context->total += static_cast<std::uint32_t>(n);
}

// Stores the low `width` bytes of a value, low byte first or (bigEndian) high byte first.
template <int width, bool bigEndian = false>
inline void store(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < width; ++i) {
        p[bigEndian ? width - 1 - i : i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The bits of an element as they go into the stream: integers as they are, real32 as their
// IEEE single bit pattern.
template <typename T> inline std::uint32_t bitsOf(T value) {
    if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<std::uint32_t>(value);
    } else {
        return static_cast<std::uint32_t>(value);
    }
}

// Writes a run of count elements as `width`-byte values (the low byte only for width 1) in
// chunks of min(count, bytes left / width), flushing only when not one element fits. One room
// test per chunk; an element is never split across two flushes.
template <int width, bool bigEndian = false, typename T>
void putRun(OutputStreamContext* context, const T* elements, std::uint32_t count) {
    constexpr bool sameLayout =
        sizeof(T) == width &&
        (width == 1 || (!bigEndian && std::endian::native == std::endian::little));
    while (count > 0) {
        if (!reserve(context, width)) {
            return;
        }
        const std::uint32_t room = static_cast<std::uint32_t>(context->bytesLeft) / width;
        const std::uint32_t k = std::min(count, room);
        std::uint8_t* p = context->writePosition;
        if constexpr (sameLayout) {
            std::memcpy(p, elements, std::size_t{k} * width);
        } else {
            for (std::uint32_t i = 0; i < k; ++i) {
                store<width, bigEndian>(p + std::size_t{i} * width, bitsOf(elements[i]));
            }
        }
        advance(context, static_cast<std::int32_t>(k * width));
        elements += k;
        count -= k;
    }
}

} // namespace outputdetail

inline void outputBufferPutByte(OutputStreamContext* context, std::uint8_t byte) {
    if (outputdetail::reserve(context, 1)) {
        *context->writePosition = byte;
        outputdetail::advance(context, 1);
    }
}
