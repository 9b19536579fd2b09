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
inline constexpr std::size_t kDmPaperLength = 48;
inline constexpr std::size_t kDmPaperWidth = 50;
inline constexpr std::size_t kDmScale = 52;
inline constexpr std::size_t kDmCopies = 54;
inline constexpr std::size_t kDmDefaultSource = 56;
inline constexpr std::size_t kDmPrintQuality = 58;
inline constexpr std::size_t kDmColor = 60;
inline constexpr std::size_t kDmDuplex = 62;
inline constexpr std::size_t kDmYResolution = 64;
inline constexpr std::size_t kDmTTOption = 66;
// The fields from here on are behind the short form.
inline constexpr std::size_t kDmCollate = 68;
// dmFormName: 32 bytes.
inline constexpr std::size_t kDmFormName = 70;
inline constexpr std::size_t kDmLogPixels = 102;
// Eleven 32-bit fields, dmBitsPerPel to dmReserved2.
inline constexpr std::size_t kDmBitsPerPel = 104;
inline constexpr std::size_t kDmPelsWidth = 108;
inline constexpr std::size_t kDmPelsHeight = 112;
inline constexpr std::size_t kDmDisplayFlags = 116;
inline constexpr std::size_t kDmDisplayFrequency = 120;
inline constexpr std::size_t kDmICMMethod = 124;
inline constexpr std::size_t kDmICMIntent = 128;
inline constexpr std::size_t kDmMediaType = 132;
inline constexpr std::size_t kDmDitherType = 136;
inline constexpr std::size_t kDmReserved1 = 140;
inline constexpr std::size_t kDmReserved2 = 144;

// dmFields bits.
inline constexpr std::uint32_t kOrientationField = 0x1;
inline constexpr std::uint32_t kPaperSizeField = 0x2;
inline constexpr std::uint32_t kPaperLengthField = 0x4;
inline constexpr std::uint32_t kPaperWidthField = 0x8;
inline constexpr std::uint32_t kCopiesField = 0x100;
inline constexpr std::uint32_t kDefaultSourceField = 0x200;
inline constexpr std::uint32_t kPrintQualityField = 0x400;
inline constexpr std::uint32_t kColorField = 0x800;
inline constexpr std::uint32_t kDuplexField = 0x1000;
inline constexpr std::uint32_t kYResolutionField = 0x2000;
inline constexpr std::uint32_t kCollateField = 0x8000;
inline constexpr std::uint32_t kFormNameField = 0x10000;
inline constexpr std::uint32_t kICMMethodField = 0x800000;
inline constexpr std::uint32_t kICMIntentField = 0x1000000;

// dmOrientation.
inline constexpr std::int16_t kPortrait = 1;
inline constexpr std::int16_t kLandscape = 2;
// dmColor.
inline constexpr std::int16_t kMonochrome = 1;
inline constexpr std::int16_t kColor = 2;
// dmDuplex: simplex, long edge in portrait (vertical), short edge in portrait (horizontal).
inline constexpr std::int16_t kSimplex = 1;
inline constexpr std::int16_t kDuplexVertical = 2;
inline constexpr std::int16_t kDuplexHorizontal = 3;

// EXTDEVICEMODE's mode bits: store the result as the printer's default, copy the result to the
// output buffer, show the property sheet, merge the input DEVMODE's fields first.
inline constexpr std::uint16_t kModeUpdate = 1;
inline constexpr std::uint16_t kModeCopy = 2;
inline constexpr std::uint16_t kModePrompt = 4;
inline constexpr std::uint16_t kModeModify = 8;

} // namespace gdi::devmode
