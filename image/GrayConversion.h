// The RGB-to-gray routines. One is chosen per job and handed to bitmaps and pipelines; the
// weights and tables of the weighted and table routines are held once for the whole library
// and are zero until loaded.
#pragma once

#include <cstdint>

// An RGB-to-gray routine: the gray level (0 black, 255 white) in the low 8 bits.
using GGrayConverter = std::uint16_t (*)(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// (R * 76 + G * 151 + B * 28 + 255) >> 8.
std::uint16_t defaultGray(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// (R * wR + G * wG + B * wB + rounding) >> shift, in 16-bit arithmetic that wraps.
std::uint16_t weightedGray(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// A luminance sum through tables T0..T2, a tone curve T3, blended by chroma through T4.
std::uint16_t tableGray(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Byte sizes of the setting blocks.
inline constexpr std::uint32_t kGrayWeightsSize = 4;
inline constexpr std::uint32_t kGrayTablesSize = 5 * 256;

// Loads shift, red, green and blue weight (one byte each). A block shorter than 4 bytes is
// refused (FALSE) and the previous values stay.
bool setGrayWeights(const std::uint8_t* block, std::uint32_t length);
// Loads the five 256-byte tables T0..T4. A block shorter than 1280 bytes is refused (FALSE)
// and the previous tables stay.
bool setGrayTables(const std::uint8_t* block, std::uint32_t length);

// The fixed formula that bitmap reading and dithering use wherever the chosen routine is
// defaultGray: (R * 30 + G * 59 + B * 11) / 100. The sum is at most 25500, where the
// multiply-and-shift below equals the division (the tests check every sum).
inline std::uint8_t fixedFormulaGray(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return static_cast<std::uint8_t>(((red * 30 + green * 59 + blue * 11) * 5243) >> 19);
}

// TRUE when gray delivery through `converter` uses the fixed formula (none, or defaultGray).
inline bool usesFixedFormula(GGrayConverter converter) {
    return converter == nullptr || converter == &defaultGray;
}
