// A small PostScript scanner: splits a text into tokens as the interpreter does, reading
// literal strings with their escapes, nesting and line-end rules, and hexadecimal and ASCII85
// strings. Enough to check what the writers put between "(" and ")" and how long a job's
// strings are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/PostScriptDecoders.h"

struct PostScriptToken {
    enum class Kind { String, Other };
    Kind kind;
    std::string value; // a string's bytes after escapes or decoding; else the token's text
    bool operator==(const PostScriptToken&) const = default;
};

namespace postscript_scanner {

inline bool isWhiteSpace(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

inline bool isDelimiter(char c) {
    return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

// The literal string starting after its "(" at text[k]; k ends after the closing ")".
inline std::optional<std::string> readString(std::string_view text, std::size_t& k) {
    std::string value;
    int depth = 1;
    while (k < text.size()) {
        const char c = text[k++];
        if (c == '\\') {
            if (k >= text.size()) {
                return std::nullopt;
            }
            const char e = text[k++];
            switch (e) {
            case 'n':
                value += '\n';
                break;
            case 'r':
                value += '\r';
                break;
            case 't':
                value += '\t';
                break;
            case 'b':
                value += '\b';
                break;
            case 'f':
                value += '\f';
                break;
            case '\r': // a line continuation: the escaped end of line is dropped
                if (k < text.size() && text[k] == '\n') {
                    ++k;
                }
                break;
            case '\n':
                break;
            default:
                if (e >= '0' && e <= '7') {
                    int code = e - '0';
                    for (int digits = 1;
                         digits < 3 && k < text.size() && text[k] >= '0' && text[k] <= '7';
                         ++digits) {
                        code = code * 8 + (text[k++] - '0');
                    }
                    value += static_cast<char>(code & 0xFF);
                } else {
                    value += e; // "\(", "\)", "\\" and an unknown escape: the character itself
                }
            }
        } else if (c == '\r' || c == '\n') {
            // An unescaped end of line of any form reads as one LF.
            if (c == '\r' && k < text.size() && text[k] == '\n') {
                ++k;
            }
            value += '\n';
        } else if (c == '(') {
            ++depth;
            value += c;
        } else if (c == ')') {
            if (--depth == 0) {
                return value;
            }
            value += c;
        } else {
            value += c;
        }
    }
    return std::nullopt;
}

} // namespace postscript_scanner

// The tokens of the text; nullopt when a string is not closed or a hexadecimal or ASCII85
// string holds a character it may not. Comments are dropped.
inline std::optional<std::vector<PostScriptToken>> scanPostScript(std::string_view text) {
    using namespace postscript_scanner;
    std::vector<PostScriptToken> tokens;
    std::size_t k = 0;
    while (k < text.size()) {
        const char c = text[k];
        if (isWhiteSpace(c)) {
            ++k;
        } else if (c == '%') {
            while (k < text.size() && text[k] != '\r' && text[k] != '\n') {
                ++k;
            }
        } else if (c == '(') {
            ++k;
            std::optional<std::string> value = readString(text, k);
            if (!value) {
                return std::nullopt;
            }
            tokens.push_back({PostScriptToken::Kind::String, std::move(*value)});
        } else if ((c == '<' || c == '>') && k + 1 < text.size() && text[k + 1] == c) {
            tokens.push_back({PostScriptToken::Kind::Other, std::string(2, c)});
            k += 2;
        } else if (c == '<') {
            // "<~" … "~>" is ASCII85, "<" … ">" hexadecimal; either is a string.
            const bool a85 = k + 1 < text.size() && text[k + 1] == '~';
            const std::size_t end = text.find(a85 ? "~>" : ">", k);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            const std::string_view body = text.substr(k + (a85 ? 2 : 1), end - k - (a85 ? 2 : 1));
            const auto bytes = a85 ? decodeAscii85(body) : decodeHex(body);
            if (!bytes) {
                return std::nullopt;
            }
            tokens.push_back(
                {PostScriptToken::Kind::String, std::string(bytes->begin(), bytes->end())});
            k = end + (a85 ? 2 : 1);
        } else if (isDelimiter(c)) {
            tokens.push_back({PostScriptToken::Kind::Other, std::string(1, c)});
            ++k;
        } else {
            const std::size_t start = k;
            while (k < text.size() && !isWhiteSpace(text[k]) && !isDelimiter(text[k])) {
                ++k;
            }
            tokens.push_back(
                {PostScriptToken::Kind::Other, std::string(text.substr(start, k - start))});
        }
    }
    return tokens;
}
