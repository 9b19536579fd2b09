#include "raster/pipeline/ByteLookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A table that is no identity and tells every entry apart, so that a byte looked up in the
// wrong half or at the wrong place shows.
std::array<std::uint8_t, 256> reversedTable() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        table[i] = static_cast<std::uint8_t>(255 - ((i * 7) & 0xFF));
    }
    return table;
}

// Runs of every length around the 64-byte steps, every index value in each, written into a
// buffer with guard bytes after the run: each byte is its table entry and no guard is touched.
TEST(ByteLookup, MapsEveryLengthAndLeavesTheBytesAfterTheRun) {
    const auto table = reversedTable();
    for (std::uint32_t count : {0u, 1u, 63u, 64u, 65u, 127u, 128u, 200u, 256u, 5100u}) {
        std::vector<std::uint8_t> in(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            in[i] = static_cast<std::uint8_t>(i * 37 + (i >> 8));
        }
        std::vector<std::uint8_t> out(count + 8, 0xA5);
        lookupBytes(table, in.data(), out.data(), count);
        for (std::uint32_t i = 0; i < count; ++i) {
            ASSERT_EQ(out[i], table[in[i]]) << "count " << count << " at " << i;
        }
        for (std::uint32_t i = count; i < count + 8; ++i) {
            ASSERT_EQ(out[i], 0xA5) << "count " << count << " guard " << i;
        }
    }
}

TEST(ByteLookup, MapsARunInPlace) {
    const auto table = reversedTable();
    std::vector<std::uint8_t> run(300);
    for (unsigned i = 0; i < run.size(); ++i) {
        run[i] = static_cast<std::uint8_t>(i);
    }
    lookupBytes(table, run.data(), run.data(), static_cast<std::uint32_t>(run.size()));
    for (unsigned i = 0; i < run.size(); ++i) {
        ASSERT_EQ(run[i], table[i & 0xFF]) << i;
    }
}

} // namespace
