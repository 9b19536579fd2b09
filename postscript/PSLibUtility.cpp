#include "postscript/PSLibUtility.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

std::uint16_t psLibVectorLength(std::int16_t a, std::int16_t b) {
    const std::uint32_t x = static_cast<std::uint32_t>(std::abs(a));
    const std::uint32_t y = static_cast<std::uint32_t>(std::abs(b));
    const std::uint32_t square = x * x + y * y; // at most 2^31
    // Counting up from the larger magnitude by 2r + 1 per step reaches the first r whose square
    // is not below the sum; the square root finds the same r in one step.
    auto r = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(square)));
    while (r * r < square) {
        ++r;
    }
    while (r > 0 && (r - 1) * (r - 1) >= square) {
        --r;
    }
    return static_cast<std::uint16_t>(r);
}

std::uint32_t psLibSwapWords(std::uint16_t first, std::uint16_t second) {
    const auto swap = [](std::uint16_t v) { return std::uint32_t{v} >> 8 | (v & 0xFFu) << 8; };
    return swap(first) << 16 | swap(second);
}

std::uint32_t psLibCopyHuge(PSLibContext*, void* destination, const void* source,
                            std::uint32_t count) {
    if (destination == nullptr || source == nullptr) {
        return 0;
    }
    std::memmove(destination, source, count);
    return count;
}
