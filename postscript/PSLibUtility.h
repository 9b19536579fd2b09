// Helpers of the PostScript library that no writer calls: a whole-number vector length, a
// byte swap of two words and a copy between memory blocks.
#pragma once

#include <cstdint>

#include "postscript/PSLibContext.h"

// The smallest whole number whose square reaches a² + b²; the other magnitude when one value is
// 0 (the length of (0, -5) is 5).
std::uint16_t psLibVectorLength(std::int16_t a, std::int16_t b);
// The bytes of each value swapped, first in the high half: (0x1234, 0x5678) gives 0x34127856.
std::uint32_t psLibSwapWords(std::uint16_t first, std::uint16_t second);
// Copies count bytes (the blocks may overlap) and answers the count; nothing, and 0, when
// either block is missing. Flat memory has no 64 KB segments to step across.
std::uint32_t psLibCopyHuge(PSLibContext* context, void* destination, const void* source,
                            std::uint32_t count);
