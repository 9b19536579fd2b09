// The row combiners of BitBlt: every ternary raster operation as a loop of its own over whole
// words of the destination, source and pattern rows, and the masked copy.
#pragma once

#include <cstdint>

namespace rasterengine {

// A pattern row as the combiners read it: `words` repeats after `period` 32-bit words, and
// the row's first word combines with word `start` of it.
struct PatternRun {
    const std::uint8_t* words = nullptr;
    std::uint32_t period = 1;
    std::uint32_t start = 0;
};

// D = f(P, S, D) for `count` words, f being ROP3 `index`: bit i of the index is the result for
// pattern bit i >> 2, source bit (i >> 1) & 1 and destination bit i & 1. The source is read
// only when f depends on it, the pattern likewise; the source may be the destination row.
using RowCombiner = void (*)(std::uint8_t* destination, const std::uint8_t* source,
                             const PatternRun& pattern, std::uint32_t count);
RowCombiner rowCombiner(std::uint8_t index);

// The masked and transparent copies: D = (D AND NOT M) OR (S AND M) for `count` words.
void combineMasked(std::uint8_t* destination, const std::uint8_t* source, const std::uint8_t* mask,
                   std::uint32_t count);

} // namespace rasterengine
