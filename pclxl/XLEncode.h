// Encoders of the binary, low-byte-first PCL XL binding: tagged data values, attribute
// identifiers, operators, embedded data, untagged values and the stream header line. Every
// operation takes the stream context first, writes only through its buffer rules and returns
// nothing; failures are recorded in the context.
//
// Calling order, as the protocol wants it: a value, then its attribute identifier; all attributes
// of an operator, then the operator; then the operator's embedded data.
#pragma once

#include "language/OutputBuffer.h"

#include <array>
#include <cstdint>

// The stream identification that opens every stream header line; ")" selects the binary binding
// with the low byte first.
inline constexpr const char* kXLStreamIdentification = ") QX-PCL XL";

// Data-type and length tags.
inline constexpr std::uint8_t kXLTagUByte = 0xC0;
inline constexpr std::uint8_t kXLTagUInt16 = 0xC1;
inline constexpr std::uint8_t kXLTagUInt32 = 0xC2;
inline constexpr std::uint8_t kXLTagSInt16 = 0xC3;
inline constexpr std::uint8_t kXLTagSInt32 = 0xC4;
inline constexpr std::uint8_t kXLTagReal32 = 0xC5;
inline constexpr std::uint8_t kXLTagUByteArray = 0xC8;
inline constexpr std::uint8_t kXLTagUInt16Array = 0xC9;
inline constexpr std::uint8_t kXLTagUInt32Array = 0xCA;
inline constexpr std::uint8_t kXLTagSInt16Array = 0xCB;
inline constexpr std::uint8_t kXLTagSInt32Array = 0xCC;
inline constexpr std::uint8_t kXLTagReal32Array = 0xCD;
inline constexpr std::uint8_t kXLTagUByteXY = 0xD0;
inline constexpr std::uint8_t kXLTagUInt16XY = 0xD1;
inline constexpr std::uint8_t kXLTagUInt32XY = 0xD2;
inline constexpr std::uint8_t kXLTagSInt16XY = 0xD3;
inline constexpr std::uint8_t kXLTagSInt32XY = 0xD4;
inline constexpr std::uint8_t kXLTagReal32XY = 0xD5;
inline constexpr std::uint8_t kXLTagUByteBox = 0xE0;
inline constexpr std::uint8_t kXLTagUInt16Box = 0xE1;
inline constexpr std::uint8_t kXLTagUInt32Box = 0xE2;
inline constexpr std::uint8_t kXLTagSInt16Box = 0xE3;
inline constexpr std::uint8_t kXLTagSInt32Box = 0xE4;
inline constexpr std::uint8_t kXLTagReal32Box = 0xE5;
inline constexpr std::uint8_t kXLTagAttributeUByte = 0xF8;
inline constexpr std::uint8_t kXLTagDataLength32 = 0xFA;
inline constexpr std::uint8_t kXLTagDataLengthByte = 0xFB;

// The most elements an array can hold: its length element is a uint16.
inline constexpr std::uint32_t kXLMaximumArrayLength = 0xFFFF;

namespace outputdetail {

struct ByteRange {
    std::uint8_t first;
    std::uint8_t last;
};

// 256 entries: the number itself where it is allowed, 0 elsewhere.
template <std::size_t n>
constexpr std::array<std::uint8_t, 256> makeTable(const ByteRange (&ranges)[n]) {
    std::array<std::uint8_t, 256> table{};
    for (const ByteRange& range : ranges) {
        for (int id = range.first; id <= range.last; ++id) {
            table[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(id);
        }
    }
    return table;
}

// The 93 operators a stream may carry.
inline constexpr ByteRange kOperatorRanges[] = {
    {0x41, 0x44}, {0x46, 0x4C}, {0x4F, 0x56}, {0x58, 0x58}, {0x5B, 0x5F}, {0x60, 0x6F},
    {0x70, 0x7F}, {0x80, 0x82}, {0x84, 0x86}, {0x91, 0x99}, {0x9B, 0x9B}, {0x9D, 0xA3},
    {0xA8, 0xAA}, {0xB0, 0xB6}, {0xB8, 0xB9}, {0xBF, 0xBF}};

// The 134 one-byte attribute identifiers a stream may carry.
inline constexpr ByteRange kAttributeRanges[] = {
    {0x01, 0x2D}, {0x2F, 0x36}, {0x41, 0x54}, {0x61, 0x69}, {0x6B, 0x73}, {0x78, 0x78},
    {0x81, 0x82}, {0x86, 0x86}, {0x88, 0x8D}, {0x8F, 0x8F}, {0x91, 0xAD}, {0xAF, 0xB1}};

inline constexpr std::array<std::uint8_t, 256> kOperatorTable = makeTable(kOperatorRanges);
inline constexpr std::array<std::uint8_t, 256> kAttributeTable = makeTable(kAttributeRanges);

// One value of `width` bytes by the in-line flush rule.
template <int width, bool bigEndian = false>
inline void putValue(OutputStreamContext* context, std::uint32_t value) {
    if (reserve(context, width)) {
        store<width, bigEndian>(context->writePosition, value);
        advance(context, width);
    }
}

template <int width, typename... V>
[[gnu::noinline]] void putTaggedInPieces(OutputStreamContext* context, std::uint8_t tag,
                                         V... values) {
    putValue<1>(context, tag);
    (putValue<width>(context, bitsOf(values)), ...);
}

// A one-byte tag and its components of `width` bytes each. The tag and every component are
// single writes of their own, so a flush may fall between them but never inside one; when the
// whole value fits, no piece could flush and it is stored in one go.
template <int width, typename... V>
inline void putTagged(OutputStreamContext* context, std::uint8_t tag, V... values) {
    constexpr auto n = static_cast<std::int32_t>(1 + width * sizeof...(V));
    if (context->errorCode != kOutputNoError) {
        return;
    }
    if (context->bytesLeft < n) {
        putTaggedInPieces<width>(context, tag, values...);
        return;
    }
    std::uint8_t* p = context->writePosition;
    *p++ = tag;
    ((store<width>(p, bitsOf(values)), p += width), ...);
    advance(context, n);
}

} // namespace outputdetail

// Checked protocol elements: a refused number records its error (even over an earlier one) and
// writes nothing; numbers above 255 are refused.
inline void xlOperator(OutputStreamContext* context, std::uint16_t number) {
    if (number > 0xFF || outputdetail::kOperatorTable[number] == 0) {
        recordOutputError(context, kOutputErrorOperatorUndefined);
        return;
    }
    outputBufferPutByte(context, outputdetail::kOperatorTable[number]);
}

inline void xlAttribute(OutputStreamContext* context, std::uint16_t id) {
    if (id > 0xFF || outputdetail::kAttributeTable[id] == 0) {
        recordOutputError(context, kOutputErrorAttributeUndefined);
        return;
    }
    outputdetail::putTagged<1>(context, kXLTagAttributeUByte, outputdetail::kAttributeTable[id]);
}

// The header line: the identification, ";major;minor;Comment", the comment and a line feed, all
// untagged. Comment bytes below 0x20 go out as blanks so that the line cannot end early.
void xlStreamHeader(OutputStreamContext* context, std::int16_t classMajor, std::int16_t classMinor,
                    const char* comment, std::uint32_t length);

// Tagged scalars. A ubyte argument is 16-bit; only its low byte is written.
inline void xlUByte(OutputStreamContext* c, std::uint16_t v) {
    outputdetail::putTagged<1>(c, kXLTagUByte, v);
}
inline void xlUInt16(OutputStreamContext* c, std::uint16_t v) {
    outputdetail::putTagged<2>(c, kXLTagUInt16, v);
}
inline void xlUInt32(OutputStreamContext* c, std::uint32_t v) {
    outputdetail::putTagged<4>(c, kXLTagUInt32, v);
}
inline void xlSInt16(OutputStreamContext* c, std::int16_t v) {
    outputdetail::putTagged<2>(c, kXLTagSInt16, v);
}
inline void xlSInt32(OutputStreamContext* c, std::int32_t v) {
    outputdetail::putTagged<4>(c, kXLTagSInt32, v);
}
inline void xlReal32(OutputStreamContext* c, float v) {
    outputdetail::putTagged<4>(c, kXLTagReal32, v);
}

// Tagged XY pairs: x, then y, both at the full width of the type.
inline void xlUByteXY(OutputStreamContext* c, std::uint16_t x, std::uint16_t y) {
    outputdetail::putTagged<1>(c, kXLTagUByteXY, x, y);
}
inline void xlUInt16XY(OutputStreamContext* c, std::uint16_t x, std::uint16_t y) {
    outputdetail::putTagged<2>(c, kXLTagUInt16XY, x, y);
}
inline void xlUInt32XY(OutputStreamContext* c, std::uint32_t x, std::uint32_t y) {
    outputdetail::putTagged<4>(c, kXLTagUInt32XY, x, y);
}
inline void xlSInt16XY(OutputStreamContext* c, std::int16_t x, std::int16_t y) {
    outputdetail::putTagged<2>(c, kXLTagSInt16XY, x, y);
}
inline void xlSInt32XY(OutputStreamContext* c, std::int32_t x, std::int32_t y) {
    outputdetail::putTagged<4>(c, kXLTagSInt32XY, x, y);
}
inline void xlReal32XY(OutputStreamContext* c, float x, float y) {
    outputdetail::putTagged<4>(c, kXLTagReal32XY, x, y);
}

// Tagged boxes: x1, y1, x2, y2.
inline void xlUByteBox(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                       std::uint16_t y2) {
    outputdetail::putTagged<1>(c, kXLTagUByteBox, x1, y1, x2, y2);
}
inline void xlUInt16Box(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1,
                        std::uint16_t x2, std::uint16_t y2) {
    outputdetail::putTagged<2>(c, kXLTagUInt16Box, x1, y1, x2, y2);
}
inline void xlUInt32Box(OutputStreamContext* c, std::uint32_t x1, std::uint32_t y1,
                        std::uint32_t x2, std::uint32_t y2) {
    outputdetail::putTagged<4>(c, kXLTagUInt32Box, x1, y1, x2, y2);
}
inline void xlSInt16Box(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                        std::int16_t y2) {
    outputdetail::putTagged<2>(c, kXLTagSInt16Box, x1, y1, x2, y2);
}
inline void xlSInt32Box(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2) {
    outputdetail::putTagged<4>(c, kXLTagSInt32Box, x1, y1, x2, y2);
}
inline void xlReal32Box(OutputStreamContext* c, float x1, float y1, float x2, float y2) {
    outputdetail::putTagged<4>(c, kXLTagReal32Box, x1, y1, x2, y2);
}

namespace outputdetail {

// A value followed by its attribute identifier, as the operator writers put them.
inline void ubyteAttr(OutputStreamContext* c, std::uint16_t value, std::uint16_t id) {
    xlUByte(c, value);
    xlAttribute(c, id);
}
inline void uint16Attr(OutputStreamContext* c, std::uint16_t value, std::uint16_t id) {
    xlUInt16(c, value);
    xlAttribute(c, id);
}
inline void uint32Attr(OutputStreamContext* c, std::uint32_t value, std::uint16_t id) {
    xlUInt32(c, value);
    xlAttribute(c, id);
}
inline void sint16Attr(OutputStreamContext* c, std::int16_t value, std::uint16_t id) {
    xlSInt16(c, value);
    xlAttribute(c, id);
}
inline void real32Attr(OutputStreamContext* c, float value, std::uint16_t id) {
    xlReal32(c, value);
    xlAttribute(c, id);
}

} // namespace outputdetail

// Arrays: the tag, the length as a uint16 value, the elements. More than 65535 elements, or a
// null pointer with a non-zero count, record kOutputErrorBadArgument and write nothing.
void xlUByteArray(OutputStreamContext* c, const std::uint8_t* elements, std::uint32_t count);
void xlUByteArrayFrom16(OutputStreamContext* c, const std::uint16_t* elements, std::uint32_t count);
void xlUInt16Array(OutputStreamContext* c, const std::uint16_t* elements, std::uint32_t count);
void xlUInt32Array(OutputStreamContext* c, const std::uint32_t* elements, std::uint32_t count);
void xlSInt16Array(OutputStreamContext* c, const std::int16_t* elements, std::uint32_t count);
void xlSInt32Array(OutputStreamContext* c, const std::int32_t* elements, std::uint32_t count);
void xlReal32Array(OutputStreamContext* c, const float* elements, std::uint32_t count);

// Embedded data lengths: below 256 bytes FB and one byte, else FA and four bytes.
inline void xlDataLength(OutputStreamContext* c, std::uint32_t length) {
    if (length < 256) {
        outputdetail::putTagged<1>(c, kXLTagDataLengthByte, length);
    } else {
        outputdetail::putTagged<4>(c, kXLTagDataLength32, length);
    }
}
inline void xlDataLength32(OutputStreamContext* c, std::uint32_t length) {
    outputdetail::putTagged<4>(c, kXLTagDataLength32, length);
}

// Embedded data with the four-byte length form: FA, the byte length, the values. A byte length
// beyond 32 bits records kOutputErrorBadArgument.
void xlEmbeddedBytes(OutputStreamContext* c, const std::uint8_t* bytes, std::uint32_t count);
void xlEmbeddedUInt16(OutputStreamContext* c, const std::uint16_t* values, std::uint32_t count);
void xlEmbeddedUInt16BE(OutputStreamContext* c, const std::uint16_t* values, std::uint32_t count);
void xlEmbeddedUInt32(OutputStreamContext* c, const std::uint32_t* values, std::uint32_t count);
void xlEmbeddedUInt32BE(OutputStreamContext* c, const std::uint32_t* values, std::uint32_t count);
void xlEmbeddedReal32(OutputStreamContext* c, const float* values, std::uint32_t count);
void xlEmbeddedReal32BE(OutputStreamContext* c, const float* values, std::uint32_t count);

// Untagged values for the contents of embedded data; BE forms put the high byte first.
inline void xlRawUInt16(OutputStreamContext* c, std::uint16_t v) {
    outputdetail::putValue<2>(c, v);
}
inline void xlRawUInt16BE(OutputStreamContext* c, std::uint16_t v) {
    outputdetail::putValue<2, true>(c, v);
}
inline void xlRawUInt32(OutputStreamContext* c, std::uint32_t v) {
    outputdetail::putValue<4>(c, v);
}
inline void xlRawUInt32BE(OutputStreamContext* c, std::uint32_t v) {
    outputdetail::putValue<4, true>(c, v);
}
inline void xlRawReal32(OutputStreamContext* c, float v) {
    outputdetail::putValue<4>(c, outputdetail::bitsOf(v));
}
inline void xlRawReal32BE(OutputStreamContext* c, float v) {
    outputdetail::putValue<4, true>(c, outputdetail::bitsOf(v));
}

// Untagged runs; a null pointer with a non-zero count records kOutputErrorBadArgument.
void xlRawBytesFrom16(OutputStreamContext* c, const std::uint16_t* values, std::uint32_t count);
void xlRawUInt16Array(OutputStreamContext* c, const std::uint16_t* values, std::uint32_t count);
void xlRawUInt16ArrayBE(OutputStreamContext* c, const std::uint16_t* values, std::uint32_t count);
void xlRawUInt32Array(OutputStreamContext* c, const std::uint32_t* values, std::uint32_t count);
void xlRawUInt32ArrayBE(OutputStreamContext* c, const std::uint32_t* values, std::uint32_t count);
void xlRawReal32Array(OutputStreamContext* c, const float* values, std::uint32_t count);
void xlRawReal32ArrayBE(OutputStreamContext* c, const float* values, std::uint32_t count);
