// Maps a run of bytes through a table of 256 bytes, out[i] = table[in[i]]: the step of a row of
// 8-bit indexed pixels to their gray levels.
#pragma once

#include <array>
#include <cstdint>

// The processor's widest byte permute where it has one (64 bytes a step through the table held
// in four registers), else a byte at a time; in and out may be the same run, else they must not
// overlap.
void lookupBytes(const std::array<std::uint8_t, 256>& table, const std::uint8_t* in,
                 std::uint8_t* out, std::uint32_t count);
