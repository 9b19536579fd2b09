// A sparse set of 32-bit numbers (the character codes a font printed or downloaded). The set
// keeps 128-bit chunks in ascending order of their base, one for every range in which a bit
// was ever set; bit n lives in the chunk whose base is n with its low 7 bits cleared, in byte
// (n - base) / 8 as 1 << (n mod 8). Only set adds a chunk and only clear frees chunks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class GBitField {
public:
    using Callback = std::int16_t (*)(std::uint32_t bit, std::uintptr_t userData);

    struct Chunk {
        std::uint32_t base = 0;
        std::array<std::uint8_t, 16> bits{};
    };

    GBitField() = default;
    ~GBitField() { clear(); }

    void clear() { chunks_.clear(); }
    void set(std::uint32_t bit);
    // An absent bit changes nothing; no chunk is freed.
    void reset(std::uint32_t bit);
    bool test(std::uint32_t bit) const;
    // Calls the callback for every set bit in ascending order, whatever it answers; answers its
    // answer for the last bit, 0 for an empty set.
    std::int16_t forEach(Callback callback, std::uintptr_t userData) const;

    const std::vector<Chunk>& chunks() const { return chunks_; }

private:
    // The first chunk whose base is not below the bit's base.
    std::vector<Chunk>::const_iterator chunkFor(std::uint32_t base) const;

    std::vector<Chunk> chunks_;
};
