// Where the fields of a storage device's font data file lie (all numbers little-endian): the
// header block and a font entry, shared by the file's reader and its writer.
#pragma once

#include <cstddef>

namespace msd_layout {

// Header block.
inline constexpr std::size_t kBlockSizeAt = 4;
inline constexpr std::size_t kStampAt = 8;
inline constexpr std::size_t kDeviceNameLengthAt = 12;
inline constexpr std::size_t kDeviceNameAt = 14;
inline constexpr std::size_t kCreatorLengthAt = 18;
inline constexpr std::size_t kCreatorAt = 20;
inline constexpr std::size_t kVersionAt = 24;
inline constexpr std::size_t kFontCountAt = 28;
inline constexpr std::size_t kOffsetTableAt = 32;
// The smallest header: the fixed part and room for one offset.
inline constexpr std::size_t kSmallestBlock = 36;

// Font entry.
inline constexpr std::size_t kFaceNameLengthAt = 4;
inline constexpr std::size_t kFaceNameAt = 6;
inline constexpr std::size_t kSelectionLengthAt = 10;
inline constexpr std::size_t kSelectionAt = 12;
inline constexpr std::size_t kWeightAt = 16;
inline constexpr std::size_t kItalicAt = 18;
inline constexpr std::size_t kAttributesAt = 20;
inline constexpr std::size_t kHeightAt = 22;
inline constexpr std::size_t kCodeCountAt = 24;
inline constexpr std::size_t kFixedEntry = 26;

} // namespace msd_layout
