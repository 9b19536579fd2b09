#include "raster/engine/RopCombiners.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace rasterengine {

namespace {

// Words are loaded and stored in memory order; the operations are bitwise, so the byte order
// inside a word does not matter.
template <class Word> Word load(const std::uint8_t* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}
template <class Word> void store(std::uint8_t* at, Word word) {
    std::memcpy(at, &word, sizeof word);
}

// The function of source and destination whose truth table is K (bit S * 2 + D).
template <unsigned K, class Word> Word sourceAndDestination(Word s, Word d) {
    if constexpr (K == 0x0) {
        return 0;
    } else if constexpr (K == 0x1) {
        return ~(s | d);
    } else if constexpr (K == 0x2) {
        return d & ~s;
    } else if constexpr (K == 0x3) {
        return ~s;
    } else if constexpr (K == 0x4) {
        return s & ~d;
    } else if constexpr (K == 0x5) {
        return ~d;
    } else if constexpr (K == 0x6) {
        return s ^ d;
    } else if constexpr (K == 0x7) {
        return ~(s & d);
    } else if constexpr (K == 0x8) {
        return s & d;
    } else if constexpr (K == 0x9) {
        return ~(s ^ d);
    } else if constexpr (K == 0xA) {
        return d;
    } else if constexpr (K == 0xB) {
        return d | ~s;
    } else if constexpr (K == 0xC) {
        return s;
    } else if constexpr (K == 0xD) {
        return s | ~d;
    } else if constexpr (K == 0xE) {
        return s | d;
    } else {
        return ~Word{0};
    }
}

// f(P, S, D) split on the pattern: the low nibble of the index holds f for P = 0, the high one
// for P = 1.
template <unsigned Index, class Word> Word ternary(Word p, Word s, Word d) {
    constexpr unsigned low = Index & 0xF;
    constexpr unsigned high = Index >> 4;
    if constexpr (low == high) {
        return sourceAndDestination<low>(s, d);
    } else if constexpr (low == 0x0) {
        return p & sourceAndDestination<high>(s, d);
    } else if constexpr (high == 0x0) {
        return ~p & sourceAndDestination<low>(s, d);
    } else if constexpr (high == 0xF) {
        return p | sourceAndDestination<low>(s, d);
    } else if constexpr (low == 0xF) {
        return ~p | sourceAndDestination<high>(s, d);
    } else if constexpr ((low ^ high) == 0xF) {
        return p ^ sourceAndDestination<low>(s, d);
    } else {
        const Word whenClear = sourceAndDestination<low>(s, d);
        return whenClear ^ ((whenClear ^ sourceAndDestination<high>(s, d)) & p);
    }
}

constexpr bool usesPattern(unsigned index) {
    return (index >> 4) != (index & 0xF);
}
constexpr bool usesSource(unsigned index) {
    return ((index >> 2) & 0x33) != (index & 0x33);
}
constexpr bool usesDestination(unsigned index) {
    return ((index >> 1) & 0x55) != (index & 0x55);
}

// Words are combined a block at a time: all of a block's words are read before any is written,
// which the compiler turns into vector moves. A source read where it lies on the destination's
// own row lies at or right of it, so a block never overwrites source words still to be read.
constexpr std::size_t kBlockWords = 2;

// The block at byte `at` of each row; an operand the operation does not read may be null.
template <unsigned Index, std::size_t Words>
void combineBlock(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* p, std::size_t at) {
    std::array<std::uint64_t, Words> pattern{}, source{}, destination{};
    constexpr std::size_t bytes = Words * 8;
    if constexpr (usesPattern(Index)) {
        std::memcpy(pattern.data(), p + at, bytes);
    }
    if constexpr (usesSource(Index)) {
        std::memcpy(source.data(), s + at, bytes);
    }
    if constexpr (usesDestination(Index)) {
        std::memcpy(destination.data(), d + at, bytes);
    }
    for (std::size_t i = 0; i < Words; ++i) {
        destination[i] = ternary<Index>(pattern[i], source[i], destination[i]);
    }
    std::memcpy(d + at, destination.data(), bytes);
}

// One contiguous stretch of `count` words.
template <unsigned Index>
void combineSpan(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* p,
                 std::uint32_t count) {
    const std::size_t bytes = std::size_t{count} * 4;
    std::size_t i = 0;
    for (; i + kBlockWords * 8 <= bytes; i += kBlockWords * 8) {
        combineBlock<Index, kBlockWords>(d, s, p, i);
    }
    for (; i + 8 <= bytes; i += 8) {
        combineBlock<Index, 1>(d, s, p, i);
    }
    if (i < bytes) {
        const std::uint32_t pattern = usesPattern(Index) ? load<std::uint32_t>(p + i) : 0;
        const std::uint32_t source = usesSource(Index) ? load<std::uint32_t>(s + i) : 0;
        const std::uint32_t destination = usesDestination(Index) ? load<std::uint32_t>(d + i) : 0;
        store(d + i, ternary<Index>(pattern, source, destination));
    }
}

// The row in stretches along the pattern's period.
template <unsigned Index>
void combineRow(std::uint8_t* d, const std::uint8_t* s, const PatternRun& pattern,
                std::uint32_t count) {
    if constexpr (Index == 0xCC) {
        // The source lies apart from the row or at or right of it: a forward move.
        std::memmove(d, s, std::size_t{count} * 4);
    } else if constexpr (!usesPattern(Index)) {
        combineSpan<Index>(d, s, nullptr, count);
    } else {
        std::uint32_t at = pattern.start;
        for (std::uint32_t done = 0; done < count;) {
            const std::uint32_t n = std::min(count - done, pattern.period - at);
            combineSpan<Index>(d + std::size_t{done} * 4,
                               usesSource(Index) ? s + std::size_t{done} * 4 : nullptr,
                               pattern.words + std::size_t{at} * 4, n);
            done += n;
            at = 0;
        }
    }
}

template <std::size_t... Indices>
constexpr std::array<RowCombiner, 256> combinerTable(std::index_sequence<Indices...>) {
    return {&combineRow<Indices>...};
}

constexpr std::array<RowCombiner, 256> kCombiners = combinerTable(std::make_index_sequence<256>{});

} // namespace

RowCombiner rowCombiner(std::uint8_t index) {
    return kCombiners[index];
}

void combineMasked(std::uint8_t* destination, const std::uint8_t* source, const std::uint8_t* mask,
                   std::uint32_t count) {
    const std::size_t bytes = std::size_t{count} * 4;
    std::size_t i = 0;
    const auto block = [&]<std::size_t Words>() {
        std::array<std::uint64_t, Words> d{}, s{}, m{};
        std::memcpy(d.data(), destination + i, Words * 8);
        std::memcpy(s.data(), source + i, Words * 8);
        std::memcpy(m.data(), mask + i, Words * 8);
        for (std::size_t k = 0; k < Words; ++k) {
            d[k] = (d[k] & ~m[k]) | (s[k] & m[k]);
        }
        std::memcpy(destination + i, d.data(), Words * 8);
        i += Words * 8;
    };
    while (i + kBlockWords * 8 <= bytes) {
        block.template operator()<kBlockWords>();
    }
    while (i + 8 <= bytes) {
        block.template operator()<1>();
    }
    if (i < bytes) {
        const std::uint32_t m = load<std::uint32_t>(mask + i);
        store(destination + i,
              (load<std::uint32_t>(destination + i) & ~m) | (load<std::uint32_t>(source + i) & m));
    }
}

} // namespace rasterengine
