// The blocks that the graphics interface hands to every drawing call: their byte layouts.
//
// PDEVICE of the printer (10 bytes): a word that is 1 once the device context is enabled, the
// 32-bit key under which the driver registry files the print driver, and the 32-bit reference
// of the print driver object. A memory bitmap is passed as a 32-byte bitmap header instead:
// its first word (the bitmap type) is 0, the reference at offset 10 names its bits and the one
// at offset 18 the block of the device the bitmap belongs to.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <cstdint>

namespace pdevice {

inline constexpr std::size_t kSize = 10;
inline constexpr std::size_t kWordOffset = 0;
inline constexpr std::size_t kKeyOffset = 2;
inline constexpr std::size_t kDriverOffset = 6;
inline constexpr WORD kEnabledWord = 1;

inline constexpr std::size_t kBitmapHeaderSize = 32;
inline constexpr std::size_t kBitsOffset = 10;
inline constexpr std::size_t kDeviceOffset = 18;
inline constexpr WORD kMemoryBitmapType = 0;

// Kind of the far reference at offset 18: the block of a device (a PDEVICE or a bitmap
// header).
inline constexpr std::uint16_t kDeviceBlockKind = 0x4456;
// Kind under which the bits of a memory bitmap (header offset 10) are filed in the platform's
// far-reference table, with their size.
inline constexpr std::uint16_t kBitmapBitsReferenceKind = 0x4249;

// A bitmap header leads to its device through at most this many headers; a longer chain (one
// that loops among them) has no device.
inline constexpr int kMaxChain = 16;

// The other fields of a bitmap header: width, height and bytes per scan line (16 bits each),
// planes and bits per pixel (8 bits each), bytes per plane (32 bits); for a bitmap larger than
// a 64 KB segment the segment increment, scan lines per segment and fill bytes at the end of
// each segment (16 bits each).
inline constexpr std::size_t kWidthOffset = 2;
inline constexpr std::size_t kHeightOffset = 4;
inline constexpr std::size_t kWidthBytesOffset = 6;
inline constexpr std::size_t kPlanesOffset = 8;
inline constexpr std::size_t kBitsPixelOffset = 9;
inline constexpr std::size_t kPlaneBytesOffset = 14;
inline constexpr std::size_t kSegmentIndexOffset = 22;
inline constexpr std::size_t kScanSegmentOffset = 24;
inline constexpr std::size_t kFillBytesOffset = 26;

} // namespace pdevice
