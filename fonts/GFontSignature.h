// The measurements and face of a realised font, as the realising code fills them: a plain
// record, fields in record order.
#pragma once

#include <cstdint>
#include <string>

class GFontSignature {
public:
    std::int16_t vertRes = 0;
    std::int16_t horzRes = 0;
    // Device pixels.
    std::int16_t ascent = 0;
    std::int16_t internalLeading = 0;
    std::int16_t externalLeading = 0;
    std::int16_t italic = 0;
    std::int16_t underline = 0;
    std::int16_t strikeOut = 0;
    std::uint16_t weight = 0;
    // An ETextEncoding.
    std::int16_t encoding = 0;
    // The asked width over the face's natural width, and the vertical scale.
    float xScale = 1.0f;
    float yScale = 1.0f;
    // Em height in pixels: pixel height less internal leading.
    std::int16_t height = 0;
    std::int16_t fixedPitch = 0;
    // 16 roman, 32 swiss, 48 modern, 64 script, 80 decorative, else 0.
    std::int16_t family = 0;
    std::int16_t avgWidth = 0;
    std::int16_t maxWidth = 0;
    std::uint16_t firstChar = 0;
    std::uint16_t lastChar = 0;
    std::uint16_t defaultChar = 0;
    std::uint16_t breakChar = 0;
    // Without the at sign that begins a vertical face's name.
    std::string faceName;
    std::int16_t vertical = 0;
    std::int16_t designUnits = 2048;
};
