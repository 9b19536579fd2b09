/*
 * Turns text back into characters, numbers and byte runs. Input is pulled through take, and two
 * readers sit on it: getChar, which undoes escapes, and token, whose white-space-ended runs the
 * integer and float getters convert with from_chars. Both skip leading white space, so line feeds
 * put in to limit line length never reach the caller. Malformed text marks the stream failed, and
 * a getter that returns false leaves zero in what it could not read.
 */
#include "platform/kit/KitPortableIStream.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace {
constexpr std::size_t kMaxToken = 32;

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
} // namespace

bool KitPortableIStream::token(std::string& text) {
    text.clear();
    char c;
    do {
        if (!take(&c, 1)) {
            return false;
        }
    } while (isSpace(c));
    // The white space that ends a token is consumed, so the next read starts after it. Input that
    // stops right after the last digit gives false: a number needs its line feed.
    while (!isSpace(c)) {
        // A token of 32 characters is accepted; a 33rd character that is not white space fails the
        // stream.
        if (text.size() == kMaxToken) {
            setFailed();
            return false;
        }
        text.push_back(c);
        if (!take(&c, 1)) {
            return false;
        }
    }
    return true;
}

bool KitPortableIStream::number(long long low, long long high, long long& value) {
    // Set before anything can fail, because the integer getters narrow this value without looking
    // at the result first.
    value = 0;
    std::string text;
    if (!token(text)) {
        return false;
    }
    long long parsed = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    // The whole token must convert: "12a" stops at the letter and is refused. With low at 0, "-1"
    // parses but is refused, not wrapped to 65535.
    if (ec != std::errc() || ptr != end || parsed < low || parsed > high) {
        setFailed();
        return false;
    }
    value = parsed;
    return true;
}

bool KitPortableIStream::getChar(char& c) {
    c = 0;
    char first;
    do {
        if (!take(&first, 1)) {
            return false;
        }
    } while (isSpace(first));
    if (first != '\\') {
        c = first;
        return true;
    }
    char code;
    // The rest of an escape is taken raw, with no white space skipped, so an escape split across
    // two lines fails.
    if (!take(&code, 1)) {
        return false;
    }
    switch (code) {
    case 'b':
        c = '\b';
        return true;
    case 't':
        c = '\t';
        return true;
    case 'n':
        c = '\n';
        return true;
    case 'f':
        c = '\f';
        return true;
    case 'r':
        c = '\r';
        return true;
    case '\\':
        c = '\\';
        return true;
    case '"':
        c = '"';
        return true;
    case '[':
        c = '{';
        return true;
    case ']':
        c = '}';
        return true;
    case 'x': {
        char digits[2];
        if (!take(digits, 2)) {
            return false;
        }
        int high = hexDigit(digits[0]);
        int low = hexDigit(digits[1]);
        if (high < 0 || low < 0) {
            // Leaves only the switch, to reach the shared failure below, with c still 0.
            break;
        }
        c = static_cast<char>(high * 16 + low);
        return true;
    }
    default:
        break;
    }
    setFailed();
    return false;
}

bool KitPortableIStream::getI16(std::int16_t& value) {
    long long v;
    bool ok = number(std::numeric_limits<std::int16_t>::min(),
                     std::numeric_limits<std::int16_t>::max(), v);
    value = static_cast<std::int16_t>(v);
    return ok;
}

bool KitPortableIStream::getU16(std::uint16_t& value) {
    long long v;
    bool ok = number(0, std::numeric_limits<std::uint16_t>::max(), v);
    value = static_cast<std::uint16_t>(v);
    return ok;
}

bool KitPortableIStream::getI32(std::int32_t& value) {
    long long v;
    bool ok = number(std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max(), v);
    value = static_cast<std::int32_t>(v);
    return ok;
}

bool KitPortableIStream::getU32(std::uint32_t& value) {
    long long v;
    bool ok = number(0, std::numeric_limits<std::uint32_t>::max(), v);
    value = static_cast<std::uint32_t>(v);
    return ok;
}

bool KitPortableIStream::getFloat(float& value) {
    value = 0;
    std::string text;
    if (!token(text)) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        // The conversion may have stored a number before a stray character, as 1.5 for "1.5x".
        value = 0;
        setFailed();
        return false;
    }
    return true;
}

bool KitPortableIStream::getBytes(void* data, std::size_t count) {
    char* bytes = static_cast<char*>(data);
    for (std::size_t i = 0; i < count; ++i) {
        if (!getChar(bytes[i])) {
            // Clears from the failed character on, so all count bytes are set; those read earlier
            // keep their values.
            std::memset(bytes + i, 0, count - i);
            return false;
        }
    }
    return true;
}
