// The GDIINFO block that ENABLE fills for an inquiry (110 bytes of 16-bit fields): byte
// offsets of its fields.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi::info {

inline constexpr std::size_t kSize = 110;

inline constexpr std::size_t kDpVersion = 0;
inline constexpr std::size_t kDpTechnology = 2;
// Page size in millimetres and in pixels.
inline constexpr std::size_t kDpHorzSize = 4;
inline constexpr std::size_t kDpVertSize = 6;
inline constexpr std::size_t kDpHorzRes = 8;
inline constexpr std::size_t kDpVertRes = 10;
inline constexpr std::size_t kDpBitsPixel = 12;
inline constexpr std::size_t kDpPlanes = 14;
inline constexpr std::size_t kDpNumBrushes = 16;
inline constexpr std::size_t kDpNumPens = 18;
// The word between the pens and the fonts: the driver puts its bitmap flags there.
inline constexpr std::size_t kBitmapFlags = 20;
inline constexpr std::size_t kDpNumFonts = 22;
inline constexpr std::size_t kDpNumColors = 24;
// The size of the PDEVICE that the graphics interface is to allocate.
inline constexpr std::size_t kDpDeviceSize = 26;
inline constexpr std::size_t kDpCurves = 28;
inline constexpr std::size_t kDpLines = 30;
inline constexpr std::size_t kDpPolygonals = 32;
inline constexpr std::size_t kDpText = 34;
inline constexpr std::size_t kDpClip = 36;
inline constexpr std::size_t kDpRaster = 38;
inline constexpr std::size_t kDpAspectX = 40;
inline constexpr std::size_t kDpAspectY = 42;
inline constexpr std::size_t kDpAspectXY = 44;
inline constexpr std::size_t kDpStyleLen = 46;
// The five mapping modes (low and high metric, low and high English, twips), each a window
// extent (x, y) followed by a viewport extent (x, y).
inline constexpr std::size_t kMappingModes = 48;
inline constexpr std::size_t kMappingModeSize = 8;
inline constexpr std::size_t kDpLogPixelsX = 88;
inline constexpr std::size_t kDpLogPixelsY = 90;
inline constexpr std::size_t kDpDCManage = 92;
inline constexpr std::size_t kDpCaps1 = 94;

// dpRaster's bit for a device that bands.
inline constexpr std::uint16_t kRasterBanding = 0x0002;

} // namespace gdi::info
