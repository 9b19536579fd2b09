// A small PostScript scanner: splits a text into tokens as the interpreter does, reading
// literal strings with their escapes, nesting and line-end rules, and hexadecimal and ASCII85
// strings. Enough to check what the writers put between "(" and ")" and how long a job's
// strings are.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

inline std::optional<long> integerOf(const std::vector<PostScriptToken>& tokens, std::size_t back) {
    if (tokens.size() < back) {
        return std::nullopt;
    }
    const PostScriptToken& token = tokens[tokens.size() - back];
    if (token.kind != PostScriptToken::Kind::Other || token.value.empty() ||
        token.value.size() > 9 ||
        token.value.find_first_not_of("-0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stol(token.value);
}

// What the procedure set's image and pattern calls say about the data that follows the data
// operator "l": the block header ("start height compression decoder AQ", or "AN"), the
// source width ("j"), the bits per component ("i") and the colour space's components ("AK",
// "AL").
struct ImageData {
    bool pending = false;
    bool pattern = false;
    long decoder = 0;
    long compression = 0;
    long height = 0;
    long width = 0;
    long depth = 8;
    long components = 1;

    // Takes note of the token just read.
    void note(const std::vector<PostScriptToken>& tokens) {
        const std::string& name = tokens.back().value;
        if (name == "AQ" || name == "AN") {
            const auto decoderValue = integerOf(tokens, 2);
            const auto compressionValue = integerOf(tokens, 3);
            const auto heightValue = integerOf(tokens, 4);
            pending = decoderValue && compressionValue && heightValue && integerOf(tokens, 5);
            if (pending) {
                pattern = name == "AN";
                decoder = *decoderValue;
                compression = *compressionValue;
                height = *heightValue;
            }
        } else if (name == "j" || name == "i" || name == "AK") {
            if (const auto value = integerOf(tokens, 2)) {
                (name == "j"   ? width
                 : name == "i" ? depth
                               : components) = name == "AK" ? (*value == 1 ? 3 : 1) : *value;
            }
        } else if (name == "AL") {
            components = 1;
        }
    }

    // Past the data that starts at text[k] (after "l"); false when it does not end in the text.
    bool skip(std::string_view text, std::size_t& k, long length) {
        pending = false;
        if (decoder == 1 || decoder == 2) {
            const std::size_t end = text.find(decoder == 1 ? ">" : "~>", k);
            if (end == std::string_view::npos) {
                return false;
            }
            k = end + (decoder == 1 ? 1 : 2);
            return true;
        }
        // Binary data starts after the white space that ends the operator: one character, a
        // CR LF counting as one (an image block's "l" ends its line, a pattern block's takes a
        // blank).
        if (k < text.size() && text[k] == '\r') {
            ++k;
            if (k < text.size() && text[k] == '\n') {
                ++k;
            }
        } else if (k < text.size() && isWhiteSpace(text[k])) {
            ++k;
        }
        if (compression == 1) {
            // Run-length runs up to the end-of-data byte.
            while (k < text.size()) {
                const auto control = static_cast<unsigned char>(text[k++]);
                if (control == 128) {
                    return true;
                }
                k += control < 128 ? control + 1u : 1u;
            }
            return false;
        }
        const long bytes =
            pattern ? length : (width * depth * components + 7) / 8 * std::max(height, 0L);
        if (bytes < 0 || text.size() - k < static_cast<std::size_t>(bytes)) {
            return false;
        }
        k += static_cast<std::size_t>(bytes);
        return true;
    }
};

} // namespace postscript_scanner

// The tokens of the text; nullopt when a string is not closed or a hexadecimal or ASCII85
// string holds a character it may not. Comments are dropped, and so is the data that the
// procedure set's image and pattern blocks read after their "l" (nullopt when it is cut short).
// With dataRanges, the start and end of each such data are added to it.
inline std::optional<std::vector<PostScriptToken>>
scanPostScript(std::string_view text,
               std::vector<std::pair<std::size_t, std::size_t>>* dataRanges = nullptr) {
    using namespace postscript_scanner;
    std::vector<PostScriptToken> tokens;
    ImageData image;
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
            if (tokens.back().value == "l" && image.pending) {
                const std::optional<long> length = integerOf(tokens, 2);
                const std::size_t start = k;
                if (length && !image.skip(text, k, *length)) {
                    return std::nullopt;
                }
                if (dataRanges != nullptr) {
                    dataRanges->emplace_back(start, k);
                }
            } else {
                image.note(tokens);
            }
        }
    }
    return tokens;
}

// The text without the data of its image and pattern blocks; the whole text when it does not
// scan.
inline std::string withoutImageData(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    if (!scanPostScript(text, &ranges)) {
        return std::string(text);
    }
    std::string out;
    std::size_t at = 0;
    for (const auto& [start, end] : ranges) {
        out.append(text.substr(at, start - at));
        at = end;
    }
    out.append(text.substr(at));
    return out;
}

// True when the text scans with every string closed, every "[", "{" and "<<" closed in order
// and every "begin" ended.
inline bool scansBalanced(std::string_view text) {
    const auto tokens = scanPostScript(text);
    if (!tokens) {
        return false;
    }
    std::string open;
    int dictionaries = 0;
    for (const PostScriptToken& token : *tokens) {
        const std::string& v = token.value;
        if (token.kind != PostScriptToken::Kind::Other) {
            continue;
        }
        if (v == "[" || v == "{" || v == "<<") {
            open += v[0];
        } else if (v == "]" || v == "}" || v == ">>") {
            const char opener = v == "]" ? '[' : v == "}" ? '{' : '<';
            if (open.empty() || open.back() != opener) {
                return false;
            }
            open.pop_back();
        } else if (v == "begin") {
            ++dictionaries;
        } else if (v == "end" && --dictionaries < 0) {
            return false;
        }
    }
    return open.empty() && dictionaries == 0;
}
