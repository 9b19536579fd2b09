// The application's device contexts as the driver reaches them through the graphics
// interface: the map mode, fonts made from a logical font and selected into a context. The
// host owns the contexts; selecting a font hands it to the host's font hook, which stands for
// the graphics interface realising the font with the device's driver.
#pragma once

#include "platform/win16/FontEngine.h"
#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace platform {

using HDC = HANDLE16;
using HFONT = HANDLE16;
using HGDIOBJ = HANDLE16;

inline constexpr std::int16_t MM_TEXT = 1;
inline constexpr std::int16_t MM_TWIPS = 6;
inline constexpr std::int16_t ANSI_FIXED_FONT = 11;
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
// The screen's context (96 dpi, MM_TEXT, the stock font), released by ReleaseDC; selecting a
// font into it calls no font hook. GetDC answers 0 for any window but none.
HDC GetDC(HANDLE16 window);
INT16 ReleaseDC(HANDLE16 window, HDC dc);
// Saves the map mode and font: the level saved, 0 for an unknown context. RestoreDC with -1
// takes the last saved state, with a level that state and drops those above.
INT16 SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, INT16 level);
// A stock font (ANSI_FIXED_FONT); 0 for anything else.
HGDIOBJ GetStockObject(INT16 object);
// Up to size bytes of the font's logical font; the bytes written, 0 for an unknown object.
INT16 GetObject(HGDIOBJ object, INT16 size, BYTE* buffer);

// Font engine calls on the font selected in the context. GetFontData: the table's length
// for count 0 and no buffer, tag 0 the whole file, else the bytes copied; kGdiError for an
// absent table or an offset beyond it.
DWORD GetFontData(HDC dc, DWORD tag, DWORD offset, BYTE* buffer, DWORD count);
// A 2 x 2 matrix of 16.16 values; GetGlyphOutline takes only the identity.
struct MAT2 {
    std::int32_t eM11;
    std::int32_t eM12;
    std::int32_t eM21;
    std::int32_t eM22;
};
// The native outline (GGO_NATIVE, with GGO_GLYPH_INDEX the code a glyph index) at the
// font's em size: its size without a buffer, else the bytes written; kGdiError on failure.
// Codes go through the font's character set to Unicode, SYMBOL_CHARSET to 0xF000 + code.
DWORD GetGlyphOutline(HDC dc, UINT16 code, UINT16 format, GLYPHMETRICS* metrics, DWORD size,
                      BYTE* buffer, const MAT2* matrix);

// GetDeviceCaps of the indices the driver asks: the device's size in pixels, which the
// graphics interface sets for the printer's context (0 until then, and for other indices).
inline constexpr INT16 HORZRES = 8;
inline constexpr INT16 VERTRES = 10;
INT16 GetDeviceCaps(HDC dc, INT16 index);
void setDeviceCaps(HDC dc, INT16 horizontalPixels, INT16 verticalPixels);
// The extra space after every character: the previous value, 0 for an unknown context.
INT16 SetTextCharacterExtra(HDC dc, INT16 extra);
INT16 GetTextCharacterExtra(HDC dc);
// ExtTextOut: the text of count bytes goes to the text hook with the context's font; the hook
// stands for the graphics interface handing it to the device's driver (16-bit glyph indices
// for a font addressed by them). FALSE for an unknown context, without a hook, or when the
// hook refuses.
using TextOutHook = std::function<bool(HDC dc, HFONT font, INT16 x, INT16 y, UINT16 options,
                                       const char* text, UINT16 count, const INT16* widths)>;
BOOL ExtTextOut(HDC dc, INT16 x, INT16 y, UINT16 options, const void* rectangle, const char* text,
                UINT16 count, const INT16* widths);
void setTextOutHook(TextOutHook hook);

// Fonts made and not deleted.
std::size_t liveFontCount();

void resetApplicationDCs();

} // namespace platform
