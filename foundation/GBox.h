// A rectangle in device units: left, top, right, bottom as 16-bit signed values. Right and
// bottom lie outside the box, so it is empty unless left < right and top < bottom.
#pragma once

#include <cstdint>

struct GBox {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;

    bool operator==(const GBox&) const = default;

    // The common part of two boxes, or the all-zero box when they do not overlap.
    static GBox intersection(const GBox& a, const GBox& b);
};
