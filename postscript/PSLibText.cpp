/*
 * Builds the text-selection and text-showing parts of the PostScript output and sends them through
 * the context's writers. Defining a font turns size, scales, slant and angle into a six-element
 * matrix followed by the name and DF. Showing text sends the hexadecimal codes first, then the
 * operands and the operator that consumes them. Both stop at the first failed write and return its
 * status, so output already sent stays in the stream.
 */
#include "postscript/PSLibText.h"

#include <charconv>

#include "postscript/PSLibData.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSLibTokens.h"

namespace {

// Stands in for a zero scale or a size not above 0, which would otherwise collapse the font matrix
// to a singular one.
constexpr float kSmallest = 0.01f;

std::uint16_t writeText(PSLibContext* context, std::string_view text) {
    return psLibWriteBytes(context, reinterpret_cast<const std::uint8_t*>(text.data()),
                           static_cast<std::uint32_t>(text.size()));
}

// Numbers put together on the stack and written in pieces, so that a long run of
// displacements costs one write per piece.
class NumberPiece {
public:
    explicit NumberPiece(PSLibContext* context) : context_(context) {}
    void put(char c) {
        room(1);
        text_[length_++] = c;
    }
    // The signed decimal and a blank.
    void number(std::int32_t value) {
        // The longest value, -2147483648, takes 11 characters and the blank makes 12, so the
        // conversion below cannot run out of room.
        room(12);
        length_ = static_cast<std::size_t>(
            std::to_chars(text_ + length_, text_ + sizeof text_, value).ptr - text_);
        text_[length_++] = ' ';
    }
    // Must be called last: there is no destructor that flushes, so the remaining characters would
    // be lost without it.
    std::uint16_t finish() {
        flush();
        return status_;
    }

private:
    void room(std::size_t count) {
        if (length_ + count > sizeof text_) {
            flush();
        }
    }
    void flush() {
        // After a failure nothing more is written, but the length is still reset, so callers can
        // keep adding characters and learn the first failure from finish().
        if (status_ == kPSLibOk && length_ > 0) {
            status_ = writeText(context_, std::string_view(text_, length_));
        }
        length_ = 0;
    }

    PSLibContext* context_;
    char text_[512];
    std::size_t length_ = 0;
    std::uint16_t status_ = kPSLibOk;
};

} // namespace

// Negative scales pass through and mirror the glyphs. Size 12 with scales 1 and 0 gives about 12
// and 0.12.
PSLibFontScale psLibFontScale(float size, float xScale, float yScale) {
    const float s = size > 0 ? size : kSmallest;
    return {(xScale != 0 ? xScale : kSmallest) * s, (yScale != 0 ? yScale : kSmallest) * s};
}

std::uint16_t psLibDefineFont(PSLibContext* context, std::string_view name, float size, float slant,
                              float b, float xScale, float yScale, float angle) {
    const auto [a, d] = psLibFontScale(size, xScale, yScale);
    std::uint16_t status = writeText(context, "[ ");
    // A real that cannot be converted leaves the conversion-error line in its place and the
    // rest follows, so that the matrix is closed; a failed write stops.
    bool converted = true;
    const auto real = [&](float value) {
        if (status == kPSLibOk) {
            const std::uint16_t written = psLibWriteReal(context, value);
            converted = converted && written != kPSLibFormatError;
            status = written == kPSLibFormatError ? kPSLibOk : written;
        }
    };
    // The y scale is negated because the page's y axis runs downwards. Size 10, scales 1, slant
    // 0.5 and b 0 give 10, 0, 5, -10.
    for (const float value : {a, b, slant * a, -d}) {
        real(value);
    }
    if (status == kPSLibOk) {
        status = writeText(context, " 0 0 ] ");
    }
    real(-angle);
    if (status == kPSLibOk) {
        status = writeText(context, " ");
    }
    if (status == kPSLibOk) {
        status = writeText(context, name);
    }
    if (status == kPSLibOk) {
        status = writeText(context, " DF ");
    }
    // A write failure takes precedence over a conversion error, which is reported only once the
    // whole definition has been sent.
    return status != kPSLibOk ? status : converted ? kPSLibOk : kPSLibFormatError;
}

std::uint16_t psLibShowText(PSLibContext* context, const void* codes, std::uint16_t count,
                            const std::int16_t* xDisplacements, const std::int16_t* yDisplacements,
                            std::int16_t characterSize, std::int16_t boldOffset) {
    std::uint16_t status;
    if (characterSize == 2) {
        status = psLibWriteHexWords(context, static_cast<const std::uint16_t*>(codes), count);
    } else {
        // No work buffer: the digits go out in the library's pieces, on the same line.
        status = writeText(context, "\r\n<");
        if (status == kPSLibOk) {
            status = psLibWriteHexRaw(context, static_cast<const std::uint8_t*>(codes), count);
        }
        if (status == kPSLibOk) {
            status = writeText(context, "> ");
        }
    }
    if (status != kPSLibOk) {
        return status;
    }
    NumberPiece piece(context);
    // A single code has no following character to place, so its displacements are dropped and SH
    // is used.
    if ((xDisplacements == nullptr && yDisplacements == nullptr) || count <= 1) {
        piece.put(' ');
        piece.number(boldOffset);
        for (const char c : std::string_view(" SH\r\n")) {
            piece.put(c);
        }
        return piece.finish();
    }
    piece.put('[');
    // Each given array must hold count entries. With x {5, 6}, y {0, 1} and bold 0 the output is
    // "[5 0 6 1 ] 0  XYS".
    for (std::uint16_t i = 0; i < count; ++i) {
        if (xDisplacements != nullptr) {
            piece.number(xDisplacements[i]);
        }
        if (yDisplacements != nullptr) {
            piece.number(yDisplacements[i]);
        }
    }
    piece.put(']');
    piece.put(' ');
    piece.number(boldOffset);
    // Both pointers null was handled above, so a null x here means that only y was given.
    const std::string_view show = xDisplacements == nullptr   ? " YS\r\n"
                                  : yDisplacements == nullptr ? " XS\r\n"
                                                              : " XYS\r\n";
    for (const char c : show) {
        piece.put(c);
    }
    return piece.finish();
}
