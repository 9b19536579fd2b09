// The style numbers of the drawing entry points: what ENABLE is asked to do, the figure that
// OUTPUT draws, and the kind of object that REALIZEOBJECT realises or ENUMOBJ enumerates.
#pragma once

#include <cstdint>

namespace gdi {

namespace enable {
// Enable a device context or an information context (PDEVICE), or fill the GDIINFO.
inline constexpr std::int16_t kEnableDevice = 0;
inline constexpr std::int16_t kInquire = 1;
inline constexpr std::int16_t kEnableInformation = static_cast<std::int16_t>(0x8000);
inline constexpr std::int16_t kInquireInformation = static_cast<std::int16_t>(0x8001);
} // namespace enable

namespace output {
inline constexpr std::int16_t kOpenBezier = 1;
inline constexpr std::int16_t kArc = 3;
inline constexpr std::int16_t kScanLines = 4;
inline constexpr std::int16_t kRectangle = 6;
inline constexpr std::int16_t kEllipse = 7;
inline constexpr std::int16_t kPolyline = 18;
inline constexpr std::int16_t kWindingPolygon = 20;
inline constexpr std::int16_t kAlternatePolygon = 22;
inline constexpr std::int16_t kPie = 23;
inline constexpr std::int16_t kChord = 39;
inline constexpr std::int16_t kCircle = 55;
inline constexpr std::int16_t kRoundedRectangle = 72;
inline constexpr std::int16_t kBeginScanLines = 80;
inline constexpr std::int16_t kEndScanLines = 81;
inline constexpr std::int16_t kWindingPolyPolygon = 0x4014;
inline constexpr std::int16_t kAlternatePolyPolygon = 0x4016;
} // namespace output

namespace object {
// Negative styles release the physical object of that kind.
inline constexpr std::int16_t kPen = 1;
inline constexpr std::int16_t kBrush = 2;
inline constexpr std::int16_t kFont = 3;
} // namespace object

} // namespace gdi
