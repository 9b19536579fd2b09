/*
 * Scales on 64-bit magnitudes and puts the sign back last, so that rounding is the same on both
 * sides of zero.
 */
#include "platform/win16/MulDiv.h"

#include <limits>

namespace platform {

std::int32_t MulDiv(std::int32_t value, std::int32_t numerator, std::int32_t denominator) {
    if (denominator == 0) {
        return -1;
    }
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t magnitude = product < 0 ? -product : product;
    // Widened before the negation, because the lowest 32-bit value has no positive counterpart.
    const std::int64_t divisor = denominator < 0 ? -std::int64_t{denominator} : denominator;
    // Half the divisor rounds up: 7 x 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4.
    std::int64_t quotient = (magnitude + divisor / 2) / divisor;
    if ((product < 0) != (denominator < 0)) {
        quotient = -quotient;
    }
    if (quotient > std::numeric_limits<std::int32_t>::max() ||
        quotient < std::numeric_limits<std::int32_t>::min()) {
        return -1;
    }
    return static_cast<std::int32_t>(quotient);
}

} // namespace platform
