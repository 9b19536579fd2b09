/*
 * Finds a number's chunk by binary search over the sorted bases, then its bit by byte and mask.
 * Number 300 has base 256, byte 5 and mask 16. Searching and walking both rely on the chunks
 * staying sorted without duplicates, which set ensures by inserting at the place the search found.
 */
#include "fonts/GBitField.h"

#include <algorithm>

namespace {
constexpr std::uint32_t baseOf(std::uint32_t bit) {
    return bit & ~std::uint32_t{127};
}
constexpr std::uint32_t byteOf(std::uint32_t bit) {
    return (bit & 127) >> 3;
}
constexpr std::uint8_t maskOf(std::uint32_t bit) {
    return static_cast<std::uint8_t>(1u << (bit & 7));
}
} // namespace

std::vector<GBitField::Chunk>::const_iterator GBitField::chunkFor(std::uint32_t base) const {
    return std::lower_bound(chunks_.begin(), chunks_.end(), base,
                            [](const Chunk& chunk, std::uint32_t b) { return chunk.base < b; });
}

void GBitField::set(std::uint32_t bit) {
    const std::uint32_t base = baseOf(bit);
    auto at = chunkFor(base);
    if (at == chunks_.end() || at->base != base) {
        at = chunks_.insert(at, Chunk{base, {}});
    }
    // The search yields a const iterator, so the chunk is reached for writing through its index.
    chunks_[static_cast<std::size_t>(at - chunks_.begin())].bits[byteOf(bit)] |= maskOf(bit);
}

void GBitField::reset(std::uint32_t bit) {
    const std::uint32_t base = baseOf(bit);
    auto at = chunkFor(base);
    if (at != chunks_.end() && at->base == base) {
        chunks_[static_cast<std::size_t>(at - chunks_.begin())].bits[byteOf(bit)] &=
            static_cast<std::uint8_t>(~maskOf(bit));
    }
}

bool GBitField::test(std::uint32_t bit) const {
    const std::uint32_t base = baseOf(bit);
    auto at = chunkFor(base);
    // The search may stop at a higher chunk: with only base 256 present, testing 10 finds 256, not
    // 0.
    return at != chunks_.end() && at->base == base && (at->bits[byteOf(bit)] & maskOf(bit)) != 0;
}

// The callback must not add to or clear this set, since that would invalidate the running loop.
std::int16_t GBitField::forEach(Callback callback, std::uintptr_t userData) const {
    std::int16_t answer = 0;
    for (const Chunk& chunk : chunks_) {
        for (std::uint32_t byte = 0; byte < chunk.bits.size(); ++byte) {
            for (std::uint32_t bit = 0; bit < 8; ++bit) {
                if ((chunk.bits[byte] >> bit) & 1) {
                    answer = callback(chunk.base + 8 * byte + bit, userData);
                }
            }
        }
    }
    return answer;
}
