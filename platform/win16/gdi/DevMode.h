// The public part of a DEVMODE (148 bytes; 68 in the short form of older applications) as
// the driver reads and writes it: byte offsets of its fields, and the dmFields bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi::devmode {

inline constexpr std::uint16_t kPublicSize = 148;
inline constexpr std::uint16_t kSmallPublicSize = 68;
inline constexpr std::uint16_t kSpecVersion = 0x400;

// dmDeviceName: 32 bytes, zero-terminated when shorter.
inline constexpr std::size_t kDmDeviceName = 0;
inline constexpr std::size_t kDmDeviceNameSize = 32;
inline constexpr std::size_t kDmSpecVersion = 32;
inline constexpr std::size_t kDmDriverVersion = 34;
inline constexpr std::size_t kDmSize = 36;
inline constexpr std::size_t kDmDriverExtra = 38;
inline constexpr std::size_t kDmFields = 40;
// Bytes up to and including dmFields: a DEVMODE shorter than this cannot be read at all.
inline constexpr std::size_t kSizeFieldsEnd = 44;
inline constexpr std::size_t kDmOrientation = 44;
inline constexpr std::size_t kDmPaperSize = 46;
inline constexpr std::size_t kDmCopies = 54;
inline constexpr std::size_t kDmDefaultSource = 56;
inline constexpr std::size_t kDmPrintQuality = 58;
inline constexpr std::size_t kDmYResolution = 64;

// dmFields bits.
inline constexpr std::uint32_t kOrientationField = 0x1;
inline constexpr std::uint32_t kPaperSizeField = 0x2;
inline constexpr std::uint32_t kCopiesField = 0x100;
inline constexpr std::uint32_t kDefaultSourceField = 0x200;
inline constexpr std::uint32_t kPrintQualityField = 0x400;
inline constexpr std::uint32_t kYResolutionField = 0x2000;

// dmOrientation.
inline constexpr std::int16_t kPortrait = 1;
inline constexpr std::int16_t kLandscape = 2;

} // namespace gdi::devmode
