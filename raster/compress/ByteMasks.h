// Rows as bit masks, 64 bytes to a word (bit k of word k / 64 stands for byte k), so that the
// row encoders find runs and changes with a few word operations instead of a loop per byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bytemask {

// The words that hold n bits.
constexpr std::size_t wordsFor(std::size_t n) {
    return (n + 63) / 64;
}

// Bit k set where a[k] equals b[k], for k < n; the bits from n to the end of the last word are
// clear. Writes wordsFor(n) words.
void equalBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n, std::uint64_t* words);

// The 64 bits from bit k on; words must hold the word after the one of bit k.
inline std::uint64_t bitsFrom(const std::uint64_t* words, std::size_t k) {
    const std::size_t word = k / 64;
    const unsigned shift = k % 64;
    // Two shifts so that a shift of 0 takes nothing of the next word.
    return words[word] >> shift | (words[word + 1] << 1) << (63 - shift);
}

} // namespace bytemask
