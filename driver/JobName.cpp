/*
 * Cuts a document name down to a candidate job name, makes a date stamp as another source, tests
 * names and converts them for output. The functions share no state: each returns a new value,
 * except checkAscii, which edits its argument. A zero unit ends the text for checkTable and utf8,
 * while checkAscii steps over it.
 */
#include "driver/JobName.h"

#include <cstdio>

namespace jobname {

namespace {

// Scans from the end. A name that ends in the separator gives an empty result, one without it
// comes back whole.
Units afterLast(const Units& name, std::uint16_t separator) {
    for (std::size_t i = name.size(); i > 0; --i) {
        if (name[i - 1] == separator) {
            return Units(name.begin() + static_cast<std::ptrdiff_t>(i), name.end());
        }
    }
    return name;
}

bool isNameLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ',';
}

// Words are read low byte first; the caller must have checked that offset + 1 lies inside the
// table.
std::uint16_t word(const std::uint8_t* bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

} // namespace

Units cutPath(const Units& name) {
    return afterLast(afterLast(name, u'/'), u'\\');
}

std::string stripApplicationPrefix(const std::string& name) {
    static constexpr char kWord[] = "Microsoft ";
    for (std::size_t at = name.find(kWord); at != std::string::npos;
         at = name.find(kWord, at + 1)) {
        std::size_t end = at + sizeof kWord - 1;
        const std::size_t letters = end;
        while (end < name.size() && isNameLetter(name[end])) {
            ++end;
        }
        // At least one letter is needed: "Microsoft Abc - x.doc" gives "x.doc", while "Microsoft -
        // x.doc" moves on to the next match.
        if (end > letters && name.compare(end, 3, " - ") == 0) {
            return name.substr(end + 3);
        }
    }
    return name;
}

std::string dateStamp(int year, int month, int day, int hour, int minute, int second) {
    char text[32];
    // 5 March 2024, 07:08:09 gives "20240305070809", 14 characters and so within kLength.
    std::snprintf(text, sizeof text, "%4.4d%2.2d%2.2d%2.2d%2.2d%2.2d", year, month, day, hour,
                  minute, second);
    return text;
}

bool checkAscii(Units& name) {
    bool looked = false;
    for (std::size_t i = 0; i < name.size() && i < kLength; ++i) {
        std::uint16_t& c = name[i];
        if (c == 0) {
            continue;
        }
        looked = true;
        // Letters before the failing one have already been capitalised when this returns.
        if (c < 32 || c > 126 || c == u'"') {
            return false;
        }
        if (c >= u'a' && c <= u'z') {
            c = static_cast<std::uint16_t>(c - u'a' + u'A');
        }
    }
    return looked;
}

bool checkTable(const Units& name, const std::uint8_t* table, std::size_t length) {
    std::size_t segments = 0;
    // The length is tested before the count is read. Two segments store 4 at byte 2, put their
    // start codes at byte 16 and need 20 bytes.
    const bool usable = table != nullptr && length >= 10 && (word(table, 2) % 2) == 0 &&
                        length >= 12 + 2 * static_cast<std::size_t>(word(table, 2));
    if (usable) {
        segments = word(table, 2) / 2;
    }
    for (std::size_t i = 0; i < name.size() && i < kLength && name[i] != 0; ++i) {
        bool found = false;
        for (std::size_t s = 0; usable && s < segments; ++s) {
            // End codes must ascend: the first segment ending at or after the character decides
            // alone, so a character in a gap fails.
            if (word(table, 10 + 2 * s) >= name[i]) {
                found = word(table, 12 + 2 * segments + 2 * s) <= name[i];
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

std::string utf8(const Units& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size() && name[i] != 0; ++i) {
        // Each unit is coded by itself: 0xE9 becomes C3 A9, 0x20AC becomes E2 82 AC.
        const std::uint16_t c = name[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace jobname
