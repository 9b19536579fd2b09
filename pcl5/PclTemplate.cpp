/*
 * Expands a text template into printer bytes, sent to an output buffer or stored in memory. Plain
 * characters are copied, "#" introduces a byte in hex, and "%" introduces values, expressions,
 * conditionals and literal bytes. An operand is evaluated to a real and an integer, then formatted
 * by the letter and digit after its closing "%". Output passes through one function that counts
 * bytes and notices a full destination. The context carries the slots, stack, count and output
 * mode, so it has to be initialised before its template and slots are set and a run or render is
 * started.
 */
#include "pcl5/PclTemplate.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// One evaluated value: the real and its integer conversion, with the format that follows.
struct Operand {
    // Formats F and G use the real; A, the binary formats and the "%i" test use the integer.
    float real;
    std::int32_t integer;
    char letter;
    // From 0 to 9: the least width for A, decimals for F, fraction bits for G, the byte count for
    // the binary formats.
    int digit;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Converting a real outside 32 bits (or not finite) to an integer is undefined: such a value
// counts as 0.
bool fitsInt32(float v) {
    // The upper bound is strict because 2^31 is a float but 2^31 - 1 is not. NaN fails both
    // comparisons.
    return v >= -2147483648.0f && v < 2147483648.0f;
}
std::int32_t toInt32(float v) {
    return fitsInt32(v) ? static_cast<std::int32_t>(v) : 0;
}

int pclTemplateHexDigit(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return 0;
}

void pclTemplatePutByte(PclTemplateContext* c, std::uint8_t byte) {
    if (c->outputMode == kPclTemplateBufferMode) {
        // Without a buffer the bytes are only counted, which measures the output.
        if (c->outputBuffer != nullptr) {
            outputBufferPutByte(c->outputBuffer, byte);
        }
    } else if (!c->overflowed && c->byteCount < c->capacity) {
        c->destination[c->byteCount] = byte;
    } else {
        // Once set, it also keeps a count that wrapped past 65535 from writing again.
        c->overflowed = true;
    }
    ++c->byteCount;
}

void putText(PclTemplateContext* c, const char* text, int length) {
    for (int i = 0; i < length; ++i) {
        pclTemplatePutByte(c, static_cast<std::uint8_t>(text[i]));
    }
}

void push(PclTemplateContext* c, float v) {
    // A push on a full stack is dropped and a pop from an empty one gives 0, so surplus or missing
    // operands never move the depth out of range.
    if (c->stackDepth < kPclTemplateStackSize) {
        c->stack[c->stackDepth++] = v;
    }
}

float pop(PclTemplateContext* c) {
    return c->stackDepth > 0 ? c->stack[--c->stackDepth] : 0.0f;
}

// Finds the closing "%" of the operand text at p and reads the format letter and its digit
// after it; the digit of a character that is not one counts as 0, and "s" takes none. Answers
// the end of the operand text and sets `next` past the format; null when the text ends first.
const char* closeOperand(const char* p, Operand& op, const char*& next) {
    // For "A2*%A3" the answer is the "%", the letter is A, the digit is 3 and `next` points after
    // the 3.
    const char* end = p;
    while (*end != '\0' && *end != '%') {
        ++end;
    }
    if (*end != '%' || end[1] == '\0') {
        return nullptr;
    }
    op.letter = end[1];
    if (op.letter == 's') {
        op.digit = 0;
        next = end + 2;
        return end;
    }
    if (end[2] == '\0') {
        return nullptr;
    }
    op.digit = isDigit(end[2]) ? end[2] - '0' : 0;
    next = end + 3;
    return end;
}

void setValue(Operand& op, float v) {
    op.real = v;
    // Derived from the float, so whole numbers are exact only up to 2^24 in magnitude.
    op.integer = toInt32(v);
}

bool isBinaryOperator(char ch) {
    return ch == '+' || ch == '-' || ch == '*' || ch == '/' || ch == '>' || ch == '<' || ch == '=';
}

float binaryOperation(char ch, float a, float b) {
    switch (ch) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    case '/':
        return b == 0.0f ? 0.0f : a / b;
    case '>':
        return a > b ? 1.0f : 0.0f;
    case '<':
        return a < b ? 1.0f : 0.0f;
    default: // '='
        return a == b ? 1.0f : 0.0f;
    }
}

// The postfix expression from p up to the next "%"; p moves past the format. False when the
// expression is never closed.
bool pclTemplateEvaluate(PclTemplateContext* c, const char*& p, Operand& op) {
    // The end is found first, so an unclosed expression pushes nothing. With slot A at 21,
    // "A2*%A3" pushes 21 and 2 and multiplies them to 42, which format A3 later prints as 042.
    const char* next = nullptr;
    const char* end = closeOperand(p, op, next);
    if (end == nullptr) {
        return false;
    }
    for (const char* t = p; t < end;) {
        const char ch = *t;
        if (ch >= 'A' && ch <= 'H') {
            push(c, static_cast<float>(c->slots[pclSlot(ch)]));
            ++t;
            continue;
        }
        if (isDigit(ch)) {
            // Exact in double for the five digits a literal has; digits once it passes 10^18 are
            // dropped.
            double value = 0.0;
            double divisor = 1.0;
            bool point = false;
            for (; t < end && (isDigit(*t) || *t == '.'); ++t) {
                if (*t == '.') {
                    point = true;
                } else if (value < 1e18) {
                    // "2.5" gathers the value 25 and the divisor 10; dividing once at the end
                    // avoids summing rounded fractions.
                    value = value * 10.0 + (*t - '0');
                    divisor *= point ? 10.0 : 1.0;
                }
            }
            push(c, static_cast<float>(value / divisor));
            continue;
        }
        ++t;
        if (ch == '!' || ch == 'i') {
            const float a = pop(c);
            // "i" truncates toward zero; "!" turns 0 into 1 and other values into 0.
            push(c, ch == 'i' ? std::trunc(a) : a == 0.0f ? 1.0f : 0.0f);
        } else if (isBinaryOperator(ch)) {
            // The right operand is on top, so "7 2-" gives 5. A minus is never a sign here: -5 is
            // written "0 5-".
            const float b = pop(c);
            const float a = pop(c);
            push(c, binaryOperation(ch, a, b));
        }
        // Every other character (a blank, a comma) only separates tokens.
    }
    // An empty expression on an empty stack gives 0. Values below the result stay for later
    // expressions, since the depth is reset once per run.
    setValue(op, pop(c));
    p = next;
    return true;
}

// A direct operand from p: one slot letter, or a decimal integer up to the next "%". False when
// it is never closed.
bool pclTemplateDirectValue(PclTemplateContext* c, const char*& p, Operand& op) {
    const char* next = nullptr;
    const char* end = closeOperand(p, op, next);
    if (end == nullptr) {
        return false;
    }
    std::int64_t value = 0;
    // Only a lone letter names a slot; "AB" is read as a number without digits, giving 0.
    if (end - p == 1 && *p >= 'A' && *p <= 'H') {
        value = c->slots[pclSlot(*p)];
    } else {
        const char* t = p;
        const bool negative = t < end && *t == '-';
        if (t < end && (*t == '-' || *t == '+')) {
            ++t;
        }
        for (; t < end && isDigit(*t); ++t) {
            // Capping after each digit keeps the 64-bit product in range for a literal of any
            // length.
            value = std::min<std::int64_t>(value * 10 + (*t - '0'), std::int64_t{1} << 31);
        }
        value = negative ? -value : std::min<std::int64_t>(value, INT32_MAX);
    }
    setValue(op, static_cast<float>(value));
    p = next;
    return true;
}

// The decimal text of v into out (room for 11 characters); answers its length.
int decimalText(std::int64_t v, char* out) {
    char digits[20];
    int n = 0;
    std::uint64_t magnitude =
        v < 0 ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
    // Digits come lowest first and are reversed below. The body runs at least once, so 0 yields
    // "0".
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int length = 0;
    if (v < 0) {
        out[length++] = '-';
    }
    while (n > 0) {
        out[length++] = digits[--n];
    }
    return length;
}

void putBinary(PclTemplateContext* c, std::uint32_t v, int digit, bool bigEndian) {
    if (digit > 4) {
        return;
    }
    // Digit 0 means all four bytes. A smaller width keeps the low bytes: 258 in two bytes is 1, 2
    // in big-endian order and 2, 1 in little-endian order.
    const int width = digit == 0 ? 4 : digit;
    for (int i = 0; i < width; ++i) {
        const int shift = 8 * (bigEndian ? width - 1 - i : i);
        pclTemplatePutByte(c, static_cast<std::uint8_t>(v >> shift));
    }
}

void putEncodedNumber(PclTemplateContext* c, float real, int fractionBits) {
    const std::int64_t v = toInt32(real * static_cast<float>(1 << fractionBits));
    // The sign moves into the lowest bit: 100 becomes 200 and -100 becomes 201. The 64-bit type
    // leaves room for doubling -2^31.
    std::uint64_t folded =
        v >= 0 ? 2 * static_cast<std::uint64_t>(v) : 2 * static_cast<std::uint64_t>(-v) + 1;
    const unsigned bits = c->sevenBit != 0 ? 5 : 6;
    const std::uint64_t base = std::uint64_t{1} << bits;
    // Low-order digits go first, and the last one has a higher offset that marks the end. In base
    // 64, 200 is 8 + 3 * 64, so the bytes are 8 + 63 = 71 and 3 + 191 = 194.
    while (folded >= base) {
        pclTemplatePutByte(c, static_cast<std::uint8_t>((folded & (base - 1)) + 63));
        folded >>= bits;
    }
    pclTemplatePutByte(c, static_cast<std::uint8_t>(folded + (c->sevenBit != 0 ? 95 : 191)));
}

void putFixedPoint(PclTemplateContext* c, float real, int digit) {
    const float v = fitsInt32(real) ? real : 0.0f;
    const std::int32_t integerPart = static_cast<std::int32_t>(v);
    char text[16];
    int length = 0;
    // An integer part of 0 carries no sign, so -0.5 needs its minus written here.
    if (v < 0.0f && integerPart == 0) {
        text[length++] = '-';
    }
    length += decimalText(integerPart, text + length);
    text[length++] = '.';
    putText(c, text, length);
    // Four decimals are taken by truncation, not rounding: 2.99999 gives 9999.
    const auto fraction = static_cast<std::uint32_t>(
        std::fabs(static_cast<double>(v) - static_cast<double>(integerPart)) * 10000.0);
    char four[4];
    std::uint32_t rest = fraction;
    // Filling all four places from the right keeps leading zeros, so 625 becomes "0625"; the digit
    // then selects how many are printed.
    for (int i = 3; i >= 0; --i) {
        four[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    putText(c, four, std::min(digit, 4));
}

void pclTemplateFormatValue(PclTemplateContext* c, const Operand& op) {
    switch (op.letter) {
    case 'A': {
        if (op.digit > 7) {
            return;
        }
        char text[12];
        const int length = decimalText(op.integer, text);
        // The digit is a minimum: 42 with digit 5 gives 00042, while longer text is not cut.
        for (int pad = op.digit - length; pad > 0; --pad) {
            pclTemplatePutByte(c, '0');
        }
        putText(c, text, length);
        return;
    }
    case 'F':
        putFixedPoint(c, op.real, op.digit);
        return;
    case 'G':
        putEncodedNumber(c, op.real, op.digit);
        return;
    case 'I':
        putBinary(c, static_cast<std::uint32_t>(op.integer), op.digit, true);
        return;
    case 's':
        return;
    default:
        // Letters without a case of their own select little-endian binary.
        putBinary(c, static_cast<std::uint32_t>(op.integer), op.digit, false);
        return;
    }
}

// Moves past the matching "%e" or "%E" (sought) at the outer level, or to the text's end.
const char* pclTemplateSkipTo(const char* p, char sought) {
    // Counts conditionals opened during the skip. Seeking "e" in "%i..%e..%E..%e", the inner "%i"
    // raises the level to 1, its "%e" is passed over, "%E" lowers it to 0 and the last "%e"
    // matches.
    int level = 0;
    while (*p != '\0') {
        if (*p != '%') {
            ++p;
            continue;
        }
        const char k = p[1];
        if (k != '%' && k != 'i' && k != 'e' && k != 'E') {
            ++p; // also a "%" that ends the text
            continue;
        }
        // Both characters are consumed, so the e in "%%e" is not taken for a marker.
        p += 2;
        if (k == 'i') {
            ++level;
        } else if (k == 'E' && level > 0) {
            --level;
        } else if (k == sought && level == 0) {
            return p;
        }
    }
    return p;
}

void pclTemplateInterpret(PclTemplateContext* c) {
    c->byteCount = 0;
    c->stackDepth = 0;
    const char* start = c->templatePosition;
    if (start == nullptr) {
        return;
    }
    const char* p = start;
    Operand op{};
    while (*p != '\0') {
        const char ch = *p;
        if (ch == '#') {
            // An incomplete pair ends the run; bytes already output remain and are counted.
            if (p[1] == '\0' || p[2] == '\0') {
                break;
            }
            // "#1B" gives 1 * 16 + 11 = 27, the escape character.
            pclTemplatePutByte(c, static_cast<std::uint8_t>(pclTemplateHexDigit(p[1]) << 4 |
                                                            pclTemplateHexDigit(p[2])));
            p += 3;
            continue;
        }
        if (ch != '%') {
            pclTemplatePutByte(c, static_cast<std::uint8_t>(ch));
            ++p;
            continue;
        }
        const char k = p[1];
        if (k == '\0') {
            break;
        }
        // Tested before direct operands, so a direct integer cannot begin with 0.
        if (k == '%' || k == '0') {
            pclTemplatePutByte(c, k == '%' ? '%' : 0);
            p += 2;
        } else if (k == 'f' || k == 'i') {
            p += 2;
            if (!pclTemplateEvaluate(c, p, op)) {
                break;
            }
            pclTemplateFormatValue(c, op);
            // The value is formatted before the test, and format "s" keeps it silent. The integer
            // decides, so 0.5 counts as false.
            if (k == 'i' && op.integer == 0) {
                p = pclTemplateSkipTo(p, 'e');
            }
        } else if (k == 'e') {
            // Meeting "%e" here means the first branch has just been output, so the alternative is
            // skipped.
            p = pclTemplateSkipTo(p + 2, 'E');
        } else if (k == 'E') {
            // Since this marker is matched first, slot E can be read only inside an expression.
            p += 2;
        } else {
            // Steps over the "%" alone, because the next character already belongs to the operand.
            ++p;
            if (!pclTemplateDirectValue(c, p, op)) {
                break;
            }
            pclTemplateFormatValue(c, op);
        }
    }
    // The same context can be run again from the start, for instance with other slot values.
    c->templatePosition = start;
}

} // namespace

// A null argument allocates a context that the caller then owns; null comes back if that fails.
// Every field is reset, including the seven-bit flag.
PclTemplateContext* pclTemplateInit(PclTemplateContext* context) {
    if (context == nullptr) {
        context = new (std::nothrow) PclTemplateContext;
        if (context == nullptr) {
            return nullptr;
        }
    }
    *context = PclTemplateContext{};
    return context;
}

std::uint16_t pclTemplateRun(PclTemplateContext* context) {
    context->outputMode = kPclTemplateBufferMode;
    pclTemplateInterpret(context);
    return context->byteCount;
}

std::optional<std::uint16_t> pclTemplateRender(PclTemplateContext* context,
                                               std::span<std::uint8_t> destination) {
    context->outputMode = kPclTemplateMemoryMode;
    context->destination = destination.data();
    // Limited to 65535 to fit the 16-bit capacity.
    context->capacity =
        static_cast<std::uint16_t>(std::min<std::size_t>(destination.size(), 65535));
    // A flag left from an earlier render would block every write.
    context->overflowed = false;
    pclTemplateInterpret(context);
    // Output that exactly fills the destination succeeds; on overflow the bytes that fitted have
    // already been written.
    if (context->overflowed) {
        return std::nullopt;
    }
    return context->byteCount;
}

void pclTemplateSetSevenBit(PclTemplateContext* context, std::uint16_t flag) {
    // Nonzero selects base 32 for format G, zero base 64. Set it after pclTemplateInit, which
    // clears it.
    context->sevenBit = flag;
}
