/*
 * Turns red, green and blue bytes into a gray level by one of three routines with the same
 * signature. One has constant weights; the others read the weights or tables below, which the
 * setters fill, so a load affects every later conversion through them. Until loaded, those two
 * return 0.
 */
#include "image/GrayConversion.h"

#include <algorithm>
#include <cstring>

namespace {

struct GrayWeights {
    std::uint8_t shift = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint16_t rounding = 0;
};

GrayWeights weights;
std::uint8_t tables[5][256];

} // namespace

// The weights add up to 255, so white gives (65025 + 255) >> 8 = 255 and black 0.
std::uint16_t defaultGray(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint16_t>((red * 76 + green * 151 + blue * 28 + 255) >> 8);
}

std::uint16_t weightedGray(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const std::uint16_t sum = static_cast<std::uint16_t>(red * weights.red + green * weights.green +
                                                         blue * weights.blue + weights.rounding);
    // A shift of 16 or more moves every bit of the 16-bit sum out.
    return weights.shift >= 16 ? 0 : static_cast<std::uint16_t>(sum >> weights.shift);
}

std::uint16_t tableGray(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const std::uint8_t sum =
        static_cast<std::uint8_t>(tables[0][red] + tables[1][green] + tables[2][blue]);
    const std::uint16_t tone = tables[3][sum];
    const std::uint8_t chroma =
        static_cast<std::uint8_t>(std::max({red, green, blue}) - std::min({red, green, blue}));
    const std::uint16_t blend = tables[4][chroma];
    // A blend of 255 yields exactly the tone, and 0 exactly the sum.
    return static_cast<std::uint16_t>((blend * tone + (255 - blend) * sum + 255) >> 8);
}

bool setGrayWeights(const std::uint8_t* block, std::uint32_t length) {
    if (block == nullptr || length < kGrayWeightsSize) {
        return false;
    }
    weights.shift = block[0];
    weights.red = block[1];
    weights.green = block[2];
    weights.blue = block[3];
    // One less than the divisor, so fractions round up: shift 3 adds 7.
    weights.rounding =
        weights.shift <= 8 ? static_cast<std::uint16_t>((1u << weights.shift) - 1) : 255;
    return true;
}

bool setGrayTables(const std::uint8_t* block, std::uint32_t length) {
    if (block == nullptr || length < kGrayTablesSize) {
        return false;
    }
    std::memcpy(tables, block, kGrayTablesSize);
    return true;
}
