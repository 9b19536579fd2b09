// The application's device contexts as the driver reaches them through the graphics
// interface: the map mode, fonts made from a logical font and selected into a context. The
// host owns the contexts; selecting a font hands it to the host's font hook, which stands for
// the graphics interface realising the font with the device's driver.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace platform {

using HDC = HANDLE16;
using HFONT = HANDLE16;
using HGDIOBJ = HANDLE16;

inline constexpr std::int16_t MM_TEXT = 1;
// A logical font: height, width, escapement, orientation, weight (16 bits each), italic,
// underline, strike-out, character set, output precision, clip precision, quality, pitch and
// family (8 bits each), then the face name (32 bytes, zero-terminated).
inline constexpr std::size_t kLogFontSize = 50;
inline constexpr std::size_t kFaceNameSize = 32;
inline constexpr std::size_t kFaceNameOffset = 18;

// A new context in map mode MM_TEXT holding a stock font.
HDC createApplicationDC();
// The map mode; 0 for an unknown context. SetMapMode answers the previous mode.
std::int16_t GetMapMode(HDC dc);
std::int16_t SetMapMode(HDC dc, std::int16_t mode);
// A font from a logical font of `size` bytes (at least kLogFontSize); 0 when it is shorter.
HFONT CreateFontIndirect(const BYTE* logicalFont, std::size_t size);
// Selects the font into the context: the font selected before, or 0 when the context or the
// font is unknown or the font hook refuses it.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// The logical font a font was made from; null for an unknown font.
const std::vector<BYTE>* fontLogicalFont(HFONT font);
// Called for every font selected into a context; FALSE refuses the selection.
void setFontSelectionHook(std::function<bool(HDC, HFONT)> hook);
// Fonts made and not deleted.
std::size_t liveFontCount();

void resetApplicationDCs();

} // namespace platform
