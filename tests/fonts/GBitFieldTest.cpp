/*
 * Exercises a sparse set of 32-bit numbers held as sorted chunks of 128 bits, comparing the chunk
 * bases with what membership tests and visits answer. Setting a bit adds its chunk when needed,
 * resetting leaves the chunk in place, and clearing drops the chunks. Visits go through a callback
 * that gets the result vector's address as an integer, so the vector must outlive the call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fonts/GBitField.h"

namespace {
std::vector<std::uint32_t> bases(const GBitField& field) {
    std::vector<std::uint32_t> out;
    for (const GBitField::Chunk& chunk : field.chunks()) {
        out.push_back(chunk.base);
    }
    return out;
}

// Records the bits visited in the vector passed as user data; answers the bit's low byte.
std::int16_t record(std::uint32_t bit, std::uintptr_t user) {
    reinterpret_cast<std::vector<std::uint32_t>*>(user)->push_back(bit);
    return static_cast<std::int16_t>(bit & 0xFF);
}

TEST(GBitField, ChunksAreKeptInAscendingOrderOfTheirBase) {
    GBitField field;
    field.set(200);
    field.set(5);
    EXPECT_EQ(bases(field), (std::vector<std::uint32_t>{0, 128}));
    // Bit 200 lies 72 bits into the chunk at 128: byte 9, bit 0 counted from the low end.
    EXPECT_EQ(field.chunks()[1].bits[(200 - 128) / 8], 1 << (200 % 8));
    EXPECT_TRUE(field.test(5));
    EXPECT_TRUE(field.test(200));
    EXPECT_FALSE(field.test(127));
    EXPECT_FALSE(field.test(201));
    EXPECT_FALSE(field.test(0xFFFFFFFF));

    std::vector<std::uint32_t> visited;
    // The visit answers what the callback gave last: 200 for bit 200, not 5 for the first.
    EXPECT_EQ(field.forEach(record, reinterpret_cast<std::uintptr_t>(&visited)), 200);
    EXPECT_EQ(visited, (std::vector<std::uint32_t>{5, 200}));
}

TEST(GBitField, HighBitsAndChunksBetweenOthers) {
    GBitField field;
    // A base is the bit rounded down to a multiple of 128: 500 gives 384, 1000 gives 896, and 0
    // and 127 share chunk 0.
    for (std::uint32_t bit : {0xFFFFFFFFu, 1000u, 0u, 500u, 127u}) {
        field.set(bit);
    }
    EXPECT_EQ(bases(field), (std::vector<std::uint32_t>{0, 384, 896, 0xFFFFFF80u}));
    std::vector<std::uint32_t> visited;
    field.forEach(record, reinterpret_cast<std::uintptr_t>(&visited));
    EXPECT_EQ(visited, (std::vector<std::uint32_t>{0, 127, 500, 1000, 0xFFFFFFFFu}));
}

TEST(GBitField, ResetClearsOneBitAndNeverFreesAChunk) {
    GBitField field;
    field.set(200);
    field.reset(201);   // never set
    field.reset(10000); // beyond the last chunk
    field.reset(3);     // before the first chunk
    EXPECT_EQ(bases(field), (std::vector<std::uint32_t>{128}));
    EXPECT_TRUE(field.test(200));
    field.reset(200);
    EXPECT_FALSE(field.test(200));
    EXPECT_EQ(bases(field), (std::vector<std::uint32_t>{128}));
    field.clear();
    EXPECT_TRUE(field.chunks().empty());
}

TEST(GBitField, EmptySetCallsNothingAndAnswersZero) {
    GBitField field;
    std::vector<std::uint32_t> visited;
    EXPECT_EQ(field.forEach(record, reinterpret_cast<std::uintptr_t>(&visited)), 0);
    EXPECT_TRUE(visited.empty());
    // The chunk outlives the reset, but with no bit set in it the callback is still not called.
    field.set(7);
    field.reset(7);
    EXPECT_EQ(field.forEach(record, reinterpret_cast<std::uintptr_t>(&visited)), 0);
    EXPECT_TRUE(visited.empty());
}
} // namespace
