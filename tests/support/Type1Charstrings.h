// Reads Type 1 font text back: the published decryption of eexec sections and charstrings,
// and the charstring numbers and operators, for tests and fuzz targets.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace type1 {

inline constexpr std::uint16_t kEexecKey = 55665;
inline constexpr std::uint16_t kCharstringKey = 4330;

// The plain bytes of cipher bytes encrypted from the key (the leading bytes kept).
inline std::vector<std::uint8_t> decrypt(std::span<const std::uint8_t> cipher, std::uint16_t key) {
    std::vector<std::uint8_t> plain;
    plain.reserve(cipher.size());
    std::uint16_t r = key;
    for (const std::uint8_t c : cipher) {
        plain.push_back(static_cast<std::uint8_t>(c ^ (r >> 8)));
        r = static_cast<std::uint16_t>((c + r) * 52845u + 22719u);
    }
    return plain;
}

// One charstring token: a number, or an operator (12 x as 1200 + x).
struct Token {
    bool isNumber = false;
    std::int32_t value = 0;
    bool operator==(const Token&) const = default;
};

inline void PrintTo(const Token& token, std::ostream* out) {
    *out << (token.isNumber ? "" : "op ") << token.value;
}

inline Token num(std::int32_t value) {
    return {true, value};
}
inline Token op(std::int32_t code) {
    return {false, code};
}

// The tokens of a plain charstring after its four leading bytes; nullopt when a number or an
// escape runs past the end.
inline std::optional<std::vector<Token>> decode(std::span<const std::uint8_t> plain) {
    if (plain.size() < 4) {
        return std::nullopt;
    }
    std::vector<Token> tokens;
    for (std::size_t i = 4; i < plain.size();) {
        const std::uint8_t v = plain[i];
        if (v >= 32 && v <= 246) {
            tokens.push_back(num(v - 139));
            i += 1;
        } else if (v >= 247 && v <= 254) {
            if (i + 1 >= plain.size()) {
                return std::nullopt;
            }
            const std::int32_t w = plain[i + 1];
            tokens.push_back(
                num(v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108));
            i += 2;
        } else if (v == 255) {
            if (i + 4 >= plain.size()) {
                return std::nullopt;
            }
            const std::uint32_t bits = std::uint32_t{plain[i + 1]} << 24 |
                                       std::uint32_t{plain[i + 2]} << 16 |
                                       std::uint32_t{plain[i + 3]} << 8 | plain[i + 4];
            tokens.push_back(num(static_cast<std::int32_t>(bits)));
            i += 5;
        } else if (v == 12) {
            if (i + 1 >= plain.size()) {
                return std::nullopt;
            }
            tokens.push_back(op(1200 + plain[i + 1]));
            i += 2;
        } else {
            tokens.push_back(op(v));
            i += 1;
        }
    }
    return tokens;
}

// The path a charstring draws, in absolute coordinates: sbw's bearing and advance, and per
// contour its points (each curve's end only). nullopt for an operator other than sbw, the
// moves and lines, rrcurveto, closepath and endchar, for missing operands, or for text after
// endchar.
struct Path {
    std::int32_t sbx = 0;
    std::int32_t sby = 0;
    std::int32_t advance = 0;
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> contours;
    bool ended = false;
};

inline std::optional<Path> trace(const std::vector<Token>& tokens) {
    Path path;
    std::vector<std::int32_t> args;
    std::int32_t x = 0;
    std::int32_t y = 0;
    const auto add = [&](std::int32_t dx, std::int32_t dy, bool start) {
        x += dx;
        y += dy;
        if (start) {
            path.contours.emplace_back();
        }
        if (path.contours.empty()) {
            return false;
        }
        path.contours.back().emplace_back(x, y);
        return true;
    };
    for (const Token& token : tokens) {
        if (path.ended) {
            return std::nullopt;
        }
        if (token.isNumber) {
            args.push_back(token.value);
            continue;
        }
        const auto need = [&](std::size_t n) { return args.size() == n; };
        bool ok = true;
        switch (token.value) {
        case 1207: // sbw
            ok = need(4);
            if (ok) {
                path.sbx = x = args[0];
                path.sby = y = args[1];
                path.advance = args[2];
            }
            break;
        case 4:
            ok = need(1) && add(0, args[0], true);
            break;
        case 22:
            ok = need(1) && add(args[0], 0, true);
            break;
        case 21:
            ok = need(2) && add(args[0], args[1], true);
            break;
        case 7:
            ok = need(1) && add(0, args[0], false);
            break;
        case 6:
            ok = need(1) && add(args[0], 0, false);
            break;
        case 5:
            ok = need(2) && add(args[0], args[1], false);
            break;
        case 8:
            ok = need(6) && add(args[0] + args[2] + args[4], args[1] + args[3] + args[5], false);
            break;
        case 9:
            ok = need(0);
            break;
        case 14:
            ok = need(0);
            path.ended = true;
            break;
        default:
            ok = false;
        }
        if (!ok) {
            return std::nullopt;
        }
        args.clear();
    }
    if (!args.empty()) {
        return std::nullopt;
    }
    return path;
}

} // namespace type1
