// Record files in memory for tests, and little-endian fields read from or put into their bytes.
#pragma once

#include "foundation/GFileSpaceManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

inline std::int32_t i32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::int32_t(std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
                        std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24);
}

inline std::uint16_t u16At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}

inline void putI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
    }
}

// A space manager over a file in memory holding `image` (empty: a new file).
inline std::unique_ptr<GFileSpaceManager> inMemoryRecordFile(std::vector<std::uint8_t> image = {},
                                                             bool existed = false) {
    return std::make_unique<GFileSpaceManager>(std::make_unique<KitBinaryFile>(std::move(image)),
                                               existed);
}
