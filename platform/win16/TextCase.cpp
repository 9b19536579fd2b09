/*
 * Folds case byte by byte with fixed rules, independent of the C locale, and builds comparisons on
 * that folding. Names go through the ASCII folding, which leaves bytes above 0x7F alone; user
 * texts go through the code page 1250 folding, which falls back to the ASCII one.
 */
#include "platform/win16/TextCase.h"

#include <algorithm>

namespace platform {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = lowerAscii(c);
    }
    return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

char lowerCodePage1250(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (u) {
    case 0x8A: // S caron
    case 0x8C: // S acute
    case 0x8D: // T caron
    case 0x8E: // Z caron
    case 0x8F: // Z acute
        return static_cast<char>(u + 0x10);
    case 0xA3: // L stroke
        return static_cast<char>(0xB3);
    case 0xA5: // A ogonek
        return static_cast<char>(0xB9);
    case 0xAA: // S cedilla
        return static_cast<char>(0xBA);
    case 0xAF: // Z dot above
        return static_cast<char>(0xBF);
    case 0xBC: // L caron
        return static_cast<char>(0xBE);
    default:
        break;
    }
    // Capitals here lie 0x20 below their small letters, so 0xC1 becomes 0xE1. 0xD7 is the
    // multiplication sign and must not turn into 0xF7, the division sign.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) {
        return static_cast<char>(u + 0x20);
    }
    return lowerAscii(c);
}

bool equalsIgnoringCase1250(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerCodePage1250(x) == lowerCodePage1250(y);
           });
}

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Comparing as unsigned puts bytes above 0x7F after ASCII whether or not char is signed.
        return static_cast<unsigned char>(lowerAscii(x)) <
               static_cast<unsigned char>(lowerAscii(y));
    });
}

} // namespace platform
