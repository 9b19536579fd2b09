// The library's font and text writers: a font selected through the procedure set's DF with a
// matrix of size, scales, slant and angle, and codes shown in hexadecimal with SH, or with
// XS, YS or XYS when per-character displacements go with them.
#pragma once

#include <cstdint>
#include <string_view>

#include "postscript/PSLibContext.h"

// The x and y scale of a font matrix: each scale (0 counts as 0.01) times the size (0.01 when
// not above 0).
struct PSLibFontScale {
    float x;
    float y;
};
PSLibFontScale psLibFontScale(float size, float xScale, float yScale);

// "[ ", the reals A, b, slant × A and -B, " 0 0 ] ", the real -angle, " ", the name, " DF ":
// A and B are those of psLibFontScale. The name
// is written as given: "/F000000" or a string literal.
std::uint16_t psLibDefineFont(PSLibContext* context, std::string_view name, float size, float slant,
                              float b, float xScale, float yScale, float angle);

// The count codes, then the show. Character size 2: 16-bit codes (codes points at count
// 16-bit values) in lines of 19; any other size: bytes, after CR LF, on one line. Without
// displacements or for at most one code: " ", bold, " SH"; else "[" each character's x and y
// displacement (those given) "]", " ", bold, " " and XYS, XS or YS. CR LF ends the show.
std::uint16_t psLibShowText(PSLibContext* context, const void* codes, std::uint16_t count,
                            const std::int16_t* xDisplacements, const std::int16_t* yDisplacements,
                            std::int16_t characterSize, std::int16_t boldOffset);
