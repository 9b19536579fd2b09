#include "postscript/PSLibTokens.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

#include "postscript/PSLibOutput.h"

namespace {

constexpr std::string_view kConversionError = "\r\n%% PSLIB error in converting GReal to asc\r\n";

// Room for a sign, the digits of any 64-bit value, a point, zero fill and a blank.
constexpr std::size_t kTokenRoom = 48;

// A token put together on the stack before it is written.
class Token {
public:
    void put(char c) { text_[length_++] = c; }
    void put(std::string_view s) {
        for (char c : s) {
            put(c);
        }
    }
    template <class T> void putDecimal(T value) {
        length_ = static_cast<std::size_t>(
            std::to_chars(text_ + length_, text_ + kTokenRoom, value).ptr - text_);
    }
    // "." then the four decimals, zero filled (f below 10000, or more for a wrapped integer part).
    void putDecimals(std::uint64_t f) {
        put('.');
        put(f < 10 ? "000" : f < 100 ? "00" : f < 1000 ? "0" : "");
        putDecimal(f);
    }
    std::string_view text() const { return {text_, length_}; }
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(text_); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(length_); }

private:
    char text_[kTokenRoom];
    std::size_t length_ = 0;
};

std::uint16_t writeBytes(PSLibContext* context, const Token& token) {
    return psLibWriteBytes(context, token.bytes(), token.size());
}

// Converting NaN, an infinity or a magnitude of 2^31 or more to a 32-bit integer is undefined:
// such values are refused before any conversion.
bool fitsInt32(float magnitude) {
    return magnitude < 2147483648.0f;
}

std::uint16_t formatError(std::uint16_t writeStatus) {
    return writeStatus != kPSLibOk ? writeStatus : kPSLibFormatError;
}

template <class T> std::uint16_t writeNumberText(PSLibContext* context, T value) {
    Token token;
    token.putDecimal(value);
    token.put(' ');
    return psLibWriteString(context, token.text());
}

} // namespace

std::uint16_t psLibWriteNumber(PSLibContext* context, std::int32_t value) {
    return writeNumberText(context, value);
}

std::uint16_t psLibWriteNumber(PSLibContext* context, std::int16_t value) {
    return writeNumberText(context, value);
}

namespace {

// The full real form into the token; false for a value that cannot be converted.
bool formatReal(float value, Token& token) {
    const char sign = value < 0 ? '-' : ' ';
    const float x = std::fabs(value);
    if (!fitsInt32(x)) {
        return false;
    }
    const auto i = static_cast<std::int32_t>(std::floor(x));
    const float d = x - static_cast<float>(i);
    // The product in double precision: 72/600 keeps its 1199 where a float product gives 1200.
    const auto f = static_cast<std::uint32_t>(std::floor(static_cast<double>(d) * 10000.0));
    token.put(sign);
    if (f == 0 || i != 0) {
        token.putDecimal(i);
    }
    if (f != 0) {
        token.putDecimals(f);
    }
    token.put(' ');
    return true;
}

} // namespace

std::uint16_t psLibWriteReal(PSLibContext* context, float value) {
    Token token;
    if (!formatReal(value, token)) {
        return formatError(psLibWriteString(context, kConversionError));
    }
    return psLibWriteString(context, token.text());
}

bool psLibAppendReal(std::string& text, float value) {
    Token token;
    const bool converted = formatReal(value, token);
    text += converted ? token.text() : kConversionError;
    return converted;
}

std::uint16_t psLibWriteInt(PSLibContext* context, std::int32_t value) {
    Token token;
    token.putDecimal(value);
    token.put(' ');
    return writeBytes(context, token);
}

std::uint16_t psLibWriteRealCompact(PSLibContext* context, float value) {
    const float x = std::fabs(value);
    if (!fitsInt32(x)) {
        return formatError(
            psLibWriteBytes(context, reinterpret_cast<const std::uint8_t*>(kConversionError.data()),
                            static_cast<std::uint32_t>(kConversionError.size())));
    }
    // The integer part keeps 16 bits; past them it wraps and the decimals carry the rest.
    const auto i = static_cast<std::int16_t>(static_cast<std::int32_t>(std::floor(x)));
    const float d = x - static_cast<float>(i);
    const auto f = static_cast<std::uint64_t>(std::floor(static_cast<double>(d) * 10000.0));
    Token token;
    if (value < 0) {
        token.put('-');
    }
    if (i != 0) {
        token.putDecimal(i);
    }
    if (f != 0) {
        token.putDecimals(f);
    } else if (i == 0) {
        token.put('0');
    }
    token.put(' ');
    return writeBytes(context, token);
}

std::uint16_t psLibWriteOperator(PSLibContext* context, OperatorName name, bool lineBreak) {
    const int count = (name >> 24) != 0 ? 4 : (name >> 16) != 0 ? 3 : (name >> 8) != 0 ? 2 : 1;
    Token token;
    for (int k = 0; k < count; ++k) {
        token.put(static_cast<char>(name >> (8 * k)));
    }
    token.put(lineBreak ? "\r\n" : " ");
    return writeBytes(context, token);
}

std::uint16_t psLibWriteName(PSLibContext* context, OperatorName name) {
    return name == 0 ? kPSLibOk : psLibWriteOperator(context, name, false);
}

namespace {

std::uint16_t writeIntsAndName(PSLibContext* context, std::initializer_list<std::int32_t> values,
                               OperatorName name) {
    for (std::int32_t value : values) {
        if (const std::uint16_t status = psLibWriteInt(context, value)) {
            return status;
        }
    }
    return psLibWriteName(context, name);
}

std::uint16_t writeRealsAndName(PSLibContext* context, std::initializer_list<float> values,
                                OperatorName name) {
    for (float value : values) {
        if (const std::uint16_t status = psLibWriteRealCompact(context, value)) {
            return status;
        }
    }
    return psLibWriteName(context, name);
}

} // namespace

std::uint16_t psLibWriteIntAndName(PSLibContext* context, std::int32_t value, OperatorName name) {
    return writeIntsAndName(context, {value}, name);
}

std::uint16_t psLibWriteTwoIntsAndName(PSLibContext* context, std::int32_t a, std::int32_t b,
                                       OperatorName name) {
    return writeIntsAndName(context, {a, b}, name);
}

std::uint16_t psLibWriteFourIntsAndName(PSLibContext* context, std::int32_t a, std::int32_t b,
                                        std::int32_t c, std::int32_t d, OperatorName name) {
    return writeIntsAndName(context, {a, b, c, d}, name);
}

std::uint16_t psLibWriteRealAndName(PSLibContext* context, float value, OperatorName name) {
    return writeRealsAndName(context, {value}, name);
}

std::uint16_t psLibWriteTwoRealsAndName(PSLibContext* context, float a, float b,
                                        OperatorName name) {
    return writeRealsAndName(context, {a, b}, name);
}

std::uint16_t psLibWriteIntArray(PSLibContext* context, const std::int16_t* values,
                                 std::uint16_t count) {
    const std::uint8_t open = '[';
    if (const std::uint16_t status = psLibWriteBytes(context, &open, 1)) {
        return status;
    }
    for (std::uint16_t k = 0; k < count; ++k) {
        if (const std::uint16_t status = psLibWriteInt(context, values[k])) {
            return status;
        }
    }
    const std::uint8_t close = ']';
    return psLibWriteBytes(context, &close, 1);
}

namespace {

// The byte as it stands inside a string literal; answers the characters put (one to four).
std::uint32_t putEscaped(std::uint8_t* out, std::uint8_t b) {
    if (b == '\\' || b == '(' || b == ')') {
        out[0] = '\\';
        out[1] = b;
        return 2;
    }
    if (b < 0x20 || b == 0x7F) {
        out[0] = '\\';
        out[1] = static_cast<std::uint8_t>('0' + (b >> 6));
        out[2] = static_cast<std::uint8_t>('0' + ((b >> 3) & 7));
        out[3] = static_cast<std::uint8_t>('0' + (b & 7));
        return 4;
    }
    out[0] = b;
    return 1;
}

} // namespace

std::uint16_t psLibWriteStringLiteral(PSLibContext* context, std::string_view text) {
    // Escaped in pieces: each byte takes at most four characters.
    std::uint8_t piece[256];
    std::uint32_t used = 0;
    piece[used++] = '(';
    for (const char c : text) {
        if (used > sizeof piece - 4) {
            if (const std::uint16_t status = psLibWriteBytes(context, piece, used)) {
                return status;
            }
            used = 0;
        }
        used += putEscaped(piece + used, static_cast<std::uint8_t>(c));
    }
    if (used > sizeof piece - 1) {
        if (const std::uint16_t status = psLibWriteBytes(context, piece, used)) {
            return status;
        }
        used = 0;
    }
    piece[used++] = ')';
    return psLibWriteBytes(context, piece, used);
}

std::string psLibStringLiteral(std::string_view text) {
    std::string literal(1, '(');
    std::uint8_t escaped[4];
    for (const char c : text) {
        literal.append(reinterpret_cast<const char*>(escaped),
                       putEscaped(escaped, static_cast<std::uint8_t>(c)));
    }
    literal += ')';
    return literal;
}

namespace {

// What ends a name or may not stand in one unquoted: white space, the delimiters, the other
// control bytes (the channel's protocol bytes among them), and "#", which starts each escape.
bool needsEscape(char c) {
    const auto b = static_cast<std::uint8_t>(c);
    return b <= 0x20 || b == 0x7F || c == '#' ||
           std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when the interpreter would read the token as a number: an integer, a real with or
// without exponent, or a radix number base#digits.
bool readsAsNumber(std::string_view token) {
    std::size_t k = 0;
    const auto digits = [&] {
        const std::size_t from = k;
        while (k < token.size() && isDigit(token[k])) {
            ++k;
        }
        return k - from;
    };
    const std::size_t base = digits();
    if (base > 0 && k < token.size() && token[k] == '#') {
        return k + 1 < token.size(); // radix digits of any base: read as a number or refused
    }
    k = 0;
    if (k < token.size() && (token[k] == '+' || token[k] == '-')) {
        ++k;
    }
    std::size_t mantissa = digits();
    if (k < token.size() && token[k] == '.') {
        ++k;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (k < token.size() && (token[k] == 'e' || token[k] == 'E')) {
        ++k;
        if (k < token.size() && (token[k] == '+' || token[k] == '-')) {
            ++k;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return k == token.size();
}

void appendEscape(std::string& out, char c) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    const auto b = static_cast<std::uint8_t>(c);
    out += '#';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
}

} // namespace

std::string psLibNameToken(std::string_view name) {
    std::string token;
    for (const char c : name) {
        if (needsEscape(c)) {
            appendEscape(token, c);
        } else {
            token += c;
        }
    }
    if (token.empty()) {
        return "#";
    }
    if (readsAsNumber(token)) {
        const char first = token[0];
        token.erase(0, 1);
        std::string escaped;
        appendEscape(escaped, first);
        token.insert(0, escaped);
    }
    return token;
}
