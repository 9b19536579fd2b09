// The escape numbers that CONTROL takes: the graphics interface's escapes, the PostScript
// escapes, the driver's private escapes and the stored-form escapes.
#pragma once

#include <cstdint>

namespace gdi::escape {

// Job control and page escapes.
inline constexpr std::int16_t kNewFrame = 1;
inline constexpr std::int16_t kAbortDoc = 2;
inline constexpr std::int16_t kNextBand = 3;
inline constexpr std::int16_t kQueryEscSupport = 8;
inline constexpr std::int16_t kSetAbortProc = 9;
inline constexpr std::int16_t kStartDoc = 10;
inline constexpr std::int16_t kEndDoc = 11;
inline constexpr std::int16_t kGetPhysPageSize = 12;
inline constexpr std::int16_t kGetPrintingOffset = 13;
inline constexpr std::int16_t kGetScalingFactor = 14;
inline constexpr std::int16_t kSetCopyCount = 17;
inline constexpr std::int16_t kPassThrough = 19;
inline constexpr std::int16_t kGetTechnology = 20;
inline constexpr std::int16_t kSetLineCap = 21;
inline constexpr std::int16_t kSetLineJoin = 22;
inline constexpr std::int16_t kSetMiterLimit = 23;
inline constexpr std::int16_t kBandInfo = 24;
inline constexpr std::int16_t kDrawPatternRect = 25;
inline constexpr std::int16_t kResetDevice = 128;

// Font and text escapes.
inline constexpr std::int16_t kGetExtendedTextMetrics = 256;
inline constexpr std::int16_t kGetExtentTable = 257;
inline constexpr std::int16_t kGetPairKernTable = 258;
inline constexpr std::int16_t kGetTrackKernTable = 259;
inline constexpr std::int16_t kExtTextOut = 512;
inline constexpr std::int16_t kGetFaceName = 513;
inline constexpr std::int16_t kDownloadFace = 514;
inline constexpr std::int16_t kEnableRelativeWidths = 768;
inline constexpr std::int16_t kEnablePairKerning = 769;
inline constexpr std::int16_t kSetKernTrack = 770;
inline constexpr std::int16_t kSetAllJustValues = 771;
inline constexpr std::int16_t kSetCharSet = 772;

inline constexpr std::int16_t kQueryDibSupport = 3073;

// Path and line-drawing escapes.
inline constexpr std::int16_t kBeginPath = 4096;
inline constexpr std::int16_t kClipToPath = 4097;
inline constexpr std::int16_t kEndPath = 4098;
inline constexpr std::int16_t kExtDeviceCaps = 4099;
inline constexpr std::int16_t kSetArcDirection = 4102;
inline constexpr std::int16_t kSetPolyMode = 4104;

// PostScript escapes; 36, 4113 and 4114 have no name of their own.
inline constexpr std::int16_t kEpsPrinting = 33;
inline constexpr std::int16_t kEscape36 = 36;
inline constexpr std::int16_t kPostScriptData = 37;
inline constexpr std::int16_t kPostScriptIgnore = 38;
inline constexpr std::int16_t kSetScreenAngle = 4105;
inline constexpr std::int16_t kSetClipBox = 4108;
inline constexpr std::int16_t kSetBounds = 4109;
inline constexpr std::int16_t kOpenChannel = 4110;
inline constexpr std::int16_t kDownloadHeader = 4111;
inline constexpr std::int16_t kCloseChannel = 4112;
inline constexpr std::int16_t kEscape4113 = 4113;
inline constexpr std::int16_t kEscape4114 = 4114;
inline constexpr std::int16_t kPostScriptPassThrough = 4115;
inline constexpr std::int16_t kEncapsulatedPostScript = 4116;

// The driver's private escapes: raw PCL XL bytes, and the refresh of the query driver's
// configuration from the printer.
inline constexpr std::int16_t kRawPclXl = 19025;
inline constexpr std::int16_t kRefreshQueryConfiguration = 20000;

// Stored-form escapes.
inline constexpr std::int16_t kBeginForm = 22609;
inline constexpr std::int16_t kEndForm = 22610;
inline constexpr std::int16_t kExecuteForm = 22611;
inline constexpr std::int16_t kDeleteForm = 22613;
inline constexpr std::int16_t kFormFlags = 22614;

} // namespace gdi::escape
