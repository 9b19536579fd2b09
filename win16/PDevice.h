// The blocks that the graphics interface hands to every drawing call, read and written byte by
// byte at their fixed offsets.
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

class GPrintDriver;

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

WORD firstWord(const BYTE* block);
bool isMemoryBitmap(const BYTE* block);
DWORD key(const BYTE* device);
FARREF driverReference(const BYTE* device);
FARREF bitsReference(const BYTE* bitmapHeader);
FARREF deviceReference(const BYTE* bitmapHeader);
// ENABLE binds the device to its driver: the key and the driver's reference.
void bind(BYTE* device, DWORD key, FARREF driverReference);

// The device block at the end of a bitmap header chain, the block itself when it is a device;
// null for a null block, a null, unknown or stale reference, a referenced block too small for
// what is read from it, or a chain longer than kMaxChain.
const BYTE* deviceOf(const BYTE* block);
// The print driver of a device or memory bitmap; null where deviceOf is null or the reference
// at offset 6 does not name a print driver held by the driver registry.
GPrintDriver* printDriverOf(const BYTE* block);

} // namespace pdevice
