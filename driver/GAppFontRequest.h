// The font a caller wants realised on the application's DC: the logical-font fields, and how
// the escapement follows from the direction vector (kind 1 or 3: its angle, kind 3 times the
// factor; 2: 90 degrees; 4: the stored angle in degrees; else 0).
#pragma once

#include <cstdint>
#include <string>

struct GAppFontRequest {
    std::int16_t height = 0;
    std::int16_t width = 0;
    std::int16_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName;
    std::int16_t kind = 0;
    float factor = 1.0f;
    float angle = 0.0f;
};
