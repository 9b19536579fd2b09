/*
 * Writes characters and numbers as text that can be split into lines without changing its meaning.
 * Characters pass through escape, which keeps raw white space and braces out of the output, and
 * share a line until it is full. A number ends its line, which marks where its digits stop.
 * column_ carries the line's length between calls, so each path that emits text must keep it in
 * step.
 */
#include "platform/kit/KitPortableOStream.h"

#include <cstdio>

namespace {
constexpr int kLineLimit = 80;

// The text form of one character; returns its length.
int escape(unsigned char c, char out[5]) {
    char named = 0;
    switch (c) {
    case '\b':
        named = 'b';
        break;
    case '\t':
        named = 't';
        break;
    case '\n':
        named = 'n';
        break;
    case '\f':
        named = 'f';
        break;
    case '\r':
        named = 'r';
        break;
    case '\\':
        named = '\\';
        break;
    case '"':
        named = '"';
        break;
    case '{':
        named = '[';
        break;
    case '}':
        named = ']';
        break;
    default:
        // A space fails this test and becomes \x20, since a raw one would be skipped on reading.
        if (c > ' ' && c < 0x7F) {
            out[0] = static_cast<char>(c);
            return 1;
        }
        // Four characters and the terminating null exactly fill the 5 bytes of out.
        std::snprintf(out, 5, "\\x%02x", c);
        return 4;
    }
    out[0] = '\\';
    out[1] = named;
    return 2;
}
} // namespace

void KitPortableOStream::putChar(char c) {
    char text[5];
    int length = escape(static_cast<unsigned char>(c), text);
    // An escape is never split: at column 78 a two-character one still fits, ending at 80, while
    // \x20 would reach 82 and moves to the next line.
    if (column_ + length > kLineLimit) {
        emit("\n", 1);
        column_ = 0;
    }
    emit(text, static_cast<std::size_t>(length));
    column_ += length;
}

void KitPortableOStream::putLine(const char* text, int length) {
    emit(text, static_cast<std::size_t>(length));
    emit("\n", 1);
    column_ = 0;
}

void KitPortableOStream::putI16(std::int16_t value) {
    putI32(value);
}

void KitPortableOStream::putU16(std::uint16_t value) {
    putU32(value);
}

void KitPortableOStream::putI32(std::int32_t value) {
    char text[16];
    putLine(text, std::snprintf(text, sizeof text, "%ld", static_cast<long>(value)));
}

void KitPortableOStream::putU32(std::uint32_t value) {
    char text[16];
    putLine(text, std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value)));
}

void KitPortableOStream::putFloat(float value) {
    char text[32];
    // Nine significant digits are enough to tell any two float values apart.
    putLine(text, std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value)));
}

void KitPortableOStream::putBytes(const void* data, std::size_t count) {
    const char* bytes = static_cast<const char*>(data);
    for (std::size_t i = 0; i < count && !failed(); ++i) {
        putChar(bytes[i]);
    }
}
