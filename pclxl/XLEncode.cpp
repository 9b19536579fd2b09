/*
 * Writes the variable-length elements of the stream: the header line, tagged arrays, embedded data
 * and untagged runs. Apart from the header writer, the public functions only pick an element width
 * and, where needed, a tag or byte order for one of three templates. The templates check count and
 * pointer before the first byte goes out, so a refused argument leaves no partial element behind.
 * Untagged runs announce no length, so the caller must already have written one that covers them.
 */
#include "pclxl/XLEncode.h"

#include <cstdio>
#include <cstring>

namespace {

using outputdetail::runArgumentsValid;

// Width is the size of an element in the stream and T its type in memory; the two may differ.
// Three uint16 elements give C9, then C1 03 00, then six bytes of data.
template <int width, typename T>
void putArray(OutputStreamContext* c, std::uint8_t tag, const T* elements, std::uint32_t count) {
    // A larger count would lose its high bits in the uint16 length: 65537 would be announced as 1
    // and the remaining elements read as further stream.
    if (count > kXLMaximumArrayLength) {
        recordOutputError(c, kOutputErrorBadArgument);
        return;
    }
    if (!runArgumentsValid(c, elements, count)) {
        return;
    }
    outputdetail::putValue<1>(c, tag);
    outputdetail::putTagged<2>(c, kXLTagUInt16, count);
    outputdetail::putRun<width>(c, elements, count);
}

// The byte order applies to the values alone; the length in front of them stays low byte first.
template <int width, bool bigEndian, typename T>
void putEmbedded(OutputStreamContext* c, const T* values, std::uint32_t count) {
    // Keeps the product below from wrapping: with width 4, a count of 1073741824 would come out as
    // a length of 0.
    if (count > UINT32_MAX / width) {
        recordOutputError(c, kOutputErrorBadArgument);
        return;
    }
    if (!runArgumentsValid(c, values, count)) {
        return;
    }
    // The length is in bytes, not values: three uint16 values give FA 06 00 00 00 and then six
    // bytes.
    xlDataLength32(c, count * width);
    outputdetail::putRun<width, bigEndian>(c, values, count);
}

template <int width, bool bigEndian, typename T>
void putRaw(OutputStreamContext* c, const T* values, std::uint32_t count) {
    if (runArgumentsValid(c, values, count)) {
        outputdetail::putRun<width, bigEndian>(c, values, count);
    }
}

// The longest text, a semicolon with a sign and ten digits, takes 12 characters and the
// terminator, so 16 are enough. The terminator is not sent.
void putDecimal(OutputStreamContext* c, int value) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, ";%d", value);
    outputBufferWrite(c, text, static_cast<std::uint32_t>(length));
}

} // namespace

// The comment is checked first, so that a bad pointer does not leave a header line begun but never
// ended. Nothing separates the key from the comment: its first byte follows directly.
void xlStreamHeader(OutputStreamContext* c, std::int16_t classMajor, std::int16_t classMinor,
                    const char* comment, std::uint32_t length) {
    if (!runArgumentsValid(c, comment, length)) {
        return;
    }
    outputBufferWrite(c, kXLStreamIdentification, std::strlen(kXLStreamIdentification));
    putDecimal(c, classMajor);
    putDecimal(c, classMinor);
    static constexpr char kCommentKey[] = ";Comment";
    outputBufferWrite(c, kCommentKey, sizeof kCommentKey - 1);
    // The blanks are put into a local copy, leaving the caller's text untouched. A comment of 600
    // bytes goes out in pieces of 256, 256 and 88.
    std::uint8_t clean[256];
    while (length > 0) {
        const std::uint32_t k = std::min<std::uint32_t>(length, sizeof clean);
        for (std::uint32_t i = 0; i < k; ++i) {
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // would be blanked as control characters.
            const auto byte = static_cast<std::uint8_t>(comment[i]);
            clean[i] = byte < 0x20 ? ' ' : byte;
        }
        outputBufferWrite(c, clean, k);
        comment += k;
        length -= k;
    }
    outputBufferPutByte(c, 0x0A);
}

void xlUByteArray(OutputStreamContext* c, const std::uint8_t* elements, std::uint32_t count) {
    putArray<1>(c, kXLTagUByteArray, elements, count);
}
// Each 16-bit element takes one byte in the stream, so values above 255 do not survive.
void xlUByteArrayFrom16(OutputStreamContext* c, const std::uint16_t* elements,
                        std::uint32_t count) {
    putArray<1>(c, kXLTagUByteArray, elements, count);
}
void xlUInt16Array(OutputStreamContext* c, const std::uint16_t* elements, std::uint32_t count) {
    putArray<2>(c, kXLTagUInt16Array, elements, count);
}
void xlUInt32Array(OutputStreamContext* c, const std::uint32_t* elements, std::uint32_t count) {
    putArray<4>(c, kXLTagUInt32Array, elements, count);
}
void xlSInt16Array(OutputStreamContext* c, const std::int16_t* elements, std::uint32_t count) {
    putArray<2>(c, kXLTagSInt16Array, elements, count);
}
void xlSInt32Array(OutputStreamContext* c, const std::int32_t* elements, std::uint32_t count) {
    putArray<4>(c, kXLTagSInt32Array, elements, count);
}
void xlReal32Array(OutputStreamContext* c, const float* elements, std::uint32_t count) {
    putArray<4>(c, kXLTagReal32Array, elements, count);
}

void xlEmbeddedBytes(OutputStreamContext* c, const std::uint8_t* bytes, std::uint32_t count) {
    putEmbedded<1, false>(c, bytes, count);
}
void xlEmbeddedUInt16(OutputStreamContext* c, const std::uint16_t* values, std::uint32_t count) {
    putEmbedded<2, false>(c, values, count);
}
void xlEmbeddedUInt16BE(OutputStreamContext* c, const std::uint16_t* values, std::uint32_t count) {
    putEmbedded<2, true>(c, values, count);
}
void xlEmbeddedUInt32(OutputStreamContext* c, const std::uint32_t* values, std::uint32_t count) {
    putEmbedded<4, false>(c, values, count);
}
void xlEmbeddedUInt32BE(OutputStreamContext* c, const std::uint32_t* values, std::uint32_t count) {
    putEmbedded<4, true>(c, values, count);
}
void xlEmbeddedReal32(OutputStreamContext* c, const float* values, std::uint32_t count) {
    putEmbedded<4, false>(c, values, count);
}
void xlEmbeddedReal32BE(OutputStreamContext* c, const float* values, std::uint32_t count) {
    putEmbedded<4, true>(c, values, count);
}

// The announced data length must count one byte for each value here, not the two it takes in
// memory.
void xlRawBytesFrom16(OutputStreamContext* c, const std::uint16_t* values, std::uint32_t count) {
    putRaw<1, false>(c, values, count);
}
void xlRawUInt16Array(OutputStreamContext* c, const std::uint16_t* values, std::uint32_t count) {
    putRaw<2, false>(c, values, count);
}
void xlRawUInt16ArrayBE(OutputStreamContext* c, const std::uint16_t* values, std::uint32_t count) {
    putRaw<2, true>(c, values, count);
}
void xlRawUInt32Array(OutputStreamContext* c, const std::uint32_t* values, std::uint32_t count) {
    putRaw<4, false>(c, values, count);
}
void xlRawUInt32ArrayBE(OutputStreamContext* c, const std::uint32_t* values, std::uint32_t count) {
    putRaw<4, true>(c, values, count);
}
// Floats go out as four bytes each, so a run of 10 needs 40 bytes of the announced length.
void xlRawReal32Array(OutputStreamContext* c, const float* values, std::uint32_t count) {
    putRaw<4, false>(c, values, count);
}
void xlRawReal32ArrayBE(OutputStreamContext* c, const float* values, std::uint32_t count) {
    putRaw<4, true>(c, values, count);
}
