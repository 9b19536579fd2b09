// The kernel's scaled multiplication: value x numerator / denominator on 64 bits, rounded half
// away from zero; -1 for a zero denominator or a result outside 32 bits.
#pragma once

#include <cstdint>

namespace platform {

std::int32_t MulDiv(std::int32_t value, std::int32_t numerator, std::int32_t denominator);

} // namespace platform
