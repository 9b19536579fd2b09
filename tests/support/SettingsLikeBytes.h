// Bytes shaped like a serialised settings tree, for the settings-stream compressors' tests and
// benchmarks: records of a rising 16-bit id, a kind, and a number or a short name, little-endian,
// in the first `used` bytes; the rest is zero, as the unused end of a settings buffer.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

inline std::vector<std::uint8_t> settingsLikeBytes(std::size_t size, std::uint32_t seed,
                                                   std::size_t used = SIZE_MAX) {
    static constexpr std::array<std::string_view, 6> kNames = {"Letter",    "A4",       "Tray 1",
                                                               "Automatic", "Portrait", "600 dpi"};
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(size + 16);
    std::uint16_t id = 0;
    while (bytes.size() < size && bytes.size() < used) {
        id = static_cast<std::uint16_t>(id + 1 + random() % 4);
        const bool named = random() % 3 == 0;
        bytes.push_back(static_cast<std::uint8_t>(id));
        bytes.push_back(static_cast<std::uint8_t>(id >> 8));
        bytes.push_back(named ? 2 : 1);
        if (named) {
            const std::string_view name = kNames[random() % kNames.size()];
            bytes.push_back(static_cast<std::uint8_t>(name.size()));
            bytes.insert(bytes.end(), name.begin(), name.end());
        } else {
            const std::uint32_t value = random() % 10 == 0 ? random() % 65536 : random() % 8;
            for (int shift = 0; shift < 32; shift += 8) {
                bytes.push_back(static_cast<std::uint8_t>(value >> shift));
            }
        }
    }
    bytes.resize(std::min(size, used));
    bytes.resize(size, 0);
    return bytes;
}
