// A point in device units: two 16-bit signed coordinates, x then y.
#pragma once

#include <cstdint>

struct GPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;

    bool operator==(const GPoint&) const = default;
};
