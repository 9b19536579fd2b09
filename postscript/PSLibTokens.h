// Token writers of the PostScript library: numbers, reals in two truncating forms, operator
// names, integer arrays and string literals, each followed by its separator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "postscript/PSLibContext.h"

// Signed decimal and one blank, through psLibWriteString.
std::uint16_t psLibWriteNumber(PSLibContext* context, std::int32_t value);
std::uint16_t psLibWriteNumber(PSLibContext* context, std::int16_t value);
// Sign character ("-" or a blank), the integer part, up to four truncated decimals and a blank,
// through psLibWriteString. NaN, an infinity or a magnitude of 2^31 or more writes the
// conversion-error line instead and answers kPSLibFormatError.
std::uint16_t psLibWriteReal(PSLibContext* context, float value);
// The full form of psLibWriteReal added to the text, or the conversion-error line in its place
// (then false).
bool psLibAppendReal(std::string& text, float value);
// Signed decimal and one blank, through psLibWriteBytes.
std::uint16_t psLibWriteInt(PSLibContext* context, std::int32_t value);
// Optional "-", the 16-bit integer part when not 0, "." and four truncated decimals when they
// are not 0, "0" when both are, and a blank, through psLibWriteBytes. Values that the full form
// refuses write the conversion-error line.
std::uint16_t psLibWriteRealCompact(PSLibContext* context, float value);
// The name's one to four characters, then CR LF (the usual form) or, without lineBreak, a
// blank. The name 0 writes one NUL byte (white space to the interpreter).
std::uint16_t psLibWriteOperator(PSLibContext* context, OperatorName name, bool lineBreak = true);
// The name and a blank; nothing for 0.
std::uint16_t psLibWriteName(PSLibContext* context, OperatorName name);
// The values in order, then the name; each stops at the first failure.
std::uint16_t psLibWriteIntAndName(PSLibContext* context, std::int32_t value, OperatorName name);
std::uint16_t psLibWriteTwoIntsAndName(PSLibContext* context, std::int32_t a, std::int32_t b,
                                       OperatorName name);
std::uint16_t psLibWriteFourIntsAndName(PSLibContext* context, std::int32_t a, std::int32_t b,
                                        std::int32_t c, std::int32_t d, OperatorName name);
std::uint16_t psLibWriteRealAndName(PSLibContext* context, float value, OperatorName name);
std::uint16_t psLibWriteTwoRealsAndName(PSLibContext* context, float a, float b, OperatorName name);
// "[", each value with psLibWriteInt, "]".
std::uint16_t psLibWriteIntArray(PSLibContext* context, const std::int16_t* values,
                                 std::uint16_t count);
// Any text as one PostScript string: "(", the bytes with "\", "(" and ")" escaped and the
// control bytes 00-1F and 7F as three octal digits, ")". No separator follows.
std::uint16_t psLibWriteStringLiteral(PSLibContext* context, std::string_view text);
// The same literal as text, for a caller that writes it as part of a larger token.
std::string psLibStringLiteral(std::string_view text);
// A font name as one name token, the same whether it follows "/" or stands alone: white space,
// delimiters, the other control bytes, DEL and "#" become "#" and two hexadecimal digits, and so
// does the first character of a name that would read as a number ("123" is "#3123"); the empty name
// is "#". Any other name stays as it is.
std::string psLibNameToken(std::string_view name);
