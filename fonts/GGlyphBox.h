// A glyph bitmap's box: the offset of its top-left pixel from the character origin (y up), its
// width in bits (a multiple of 32 as delivered), its rows and the horizontal advance. The
// glyph cache keeps the first four.
#pragma once

#include <cstdint>

struct GGlyphBox {
    std::int16_t originX = 0;
    std::int16_t originY = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t advance = 0;
};
