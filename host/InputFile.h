// A file that a user names as input to a printhost command (a device mode): read whole, with
// a limit, so that a device or a folder gives a clear answer instead of an endless read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Longest input file read.
inline constexpr std::size_t kMaxInputFile = 1024 * 1024;

// The file's bytes into `bytes` (none for an empty name); false, with the reason in `problem`
// ("cannot read FILE (...)"), when it cannot be read or holds more than kMaxInputFile bytes.
bool readInputFile(const std::string& name, std::vector<std::uint8_t>& bytes, std::string& problem);
