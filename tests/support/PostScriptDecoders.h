// Decoders of the data encodings a PostScript job carries: ASCII85, hexadecimal and the tagged
// binary protocol's quoting. Each answers nullopt on input the interpreter would refuse.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// ASCII85 text up to "~>" or its end: white space skipped, "z" for a zero group, a final group
// of n characters (2 to 5) giving n - 1 bytes.
inline std::optional<std::vector<std::uint8_t>> decodeAscii85(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::uint64_t group = 0;
    int digits = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '~') {
            if (k + 1 >= text.size() || text[k + 1] != '>') {
                return std::nullopt;
            }
            break;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0') {
            continue;
        }
        if (c == 'z' && digits == 0) {
            out.insert(out.end(), 4, 0);
            continue;
        }
        if (c < '!' || c > 'u') {
            return std::nullopt;
        }
        group = group * 85 + static_cast<std::uint64_t>(c - '!');
        if (++digits == 5) {
            if (group > 0xFFFFFFFFu) {
                return std::nullopt;
            }
            for (int shift = 24; shift >= 0; shift -= 8) {
                out.push_back(static_cast<std::uint8_t>(group >> shift));
            }
            group = 0;
            digits = 0;
        }
    }
    if (digits == 1) {
        return std::nullopt;
    }
    if (digits > 1) {
        // Padded with the highest digit, the value is cut to its first digits - 1 bytes.
        for (int k = digits; k < 5; ++k) {
            group = group * 85 + 84;
        }
        if (group > 0xFFFFFFFFu) {
            return std::nullopt;
        }
        for (int k = 0; k < digits - 1; ++k) {
            out.push_back(static_cast<std::uint8_t>(group >> (24 - 8 * k)));
        }
    }
    return out;
}

// Hexadecimal digits up to ">" or the end, white space skipped; an odd last digit is followed
// by an implied 0.
inline std::optional<std::vector<std::uint8_t>> decodeHex(std::string_view text) {
    std::vector<std::uint8_t> out;
    int high = -1;
    for (const char c : text) {
        if (c == '>') {
            break;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0') {
            continue;
        }
        const int v = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
        if (v < 0) {
            return std::nullopt;
        }
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0) {
        out.push_back(static_cast<std::uint8_t>(high << 4));
    }
    return out;
}

// The bytes as the interpreter reads them under the tagged binary protocol. Quoting starts at
// 01 4D (or at once with startQuoted): then 01 x stands for x XOR 40, and a raw byte of the
// quoted set is refused, except the ESC of a universal exit "ESC %-12345X", which ends quoting;
// the sequence and what follows pass unchanged, as does everything before the start.
inline std::optional<std::vector<std::uint8_t>>
decodeBinaryQuoting(std::span<const std::uint8_t> bytes, bool startQuoted = false) {
    constexpr std::string_view kExit = "\x1B%-12345X";
    std::vector<std::uint8_t> out;
    bool quoted = startQuoted;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const std::uint8_t b = bytes[k];
        if (!quoted) {
            if (b == 0x01 && k + 1 < bytes.size() && bytes[k + 1] == 0x4D) {
                quoted = true;
                ++k;
            } else {
                out.push_back(b);
            }
            continue;
        }
        if (b == 0x01) {
            if (k + 1 >= bytes.size()) {
                return std::nullopt;
            }
            out.push_back(static_cast<std::uint8_t>(bytes[++k] ^ 0x40));
            continue;
        }
        if (b == 0x1B && bytes.size() - k >= kExit.size() &&
            std::string_view(reinterpret_cast<const char*>(bytes.data() + k), kExit.size()) ==
                kExit) {
            out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(k), bytes.end());
            return out;
        }
        switch (b) {
        case 0x03:
        case 0x04:
        case 0x05:
        case 0x11:
        case 0x13:
        case 0x14:
        case 0x1B:
        case 0x1C:
            return std::nullopt;
        default:
            out.push_back(b);
        }
    }
    return out;
}
