/*
 * Gathers text bytes in a buffer that is overwritten from the start after each flush.
 */
#include "pcl5/GP5PendingText.h"

#include <algorithm>
#include <cstring>

void GP5PendingText::append(const char* bytes, std::size_t count) {
    // The string grows but does not shrink here, so length, not size(), marks the end of the
    // waiting bytes.
    text.resize(std::max(text.size(), length + count));
    text.replace(length, count, bytes, count);
    length += count;
}

void GP5PendingText::appendCode(std::uint16_t code, bool single, bool wide) {
    char bytes[8];
    std::size_t count = 0;
    if (single && code < 32) {
        std::memcpy(bytes, "\x1B&p1X", 5);
        count = 5;
    }
    if (wide && code > 255) {
        bytes[count++] = static_cast<char>(code >> 8);
    }
    bytes[count++] = static_cast<char>(code);
    append(bytes, count);
}
