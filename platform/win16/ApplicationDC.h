// The application's device contexts as the driver reaches them through the graphics
// interface: the map mode, fonts made from a logical font and selected into a context. The
// host owns the contexts; selecting a font hands it to the host's font hook, which stands for
// the graphics interface realising the font with the device's driver.
#pragma once

#include "platform/win16/FontEngine.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using HDC = HANDLE16;
using HFONT = HANDLE16;
using HGDIOBJ = HANDLE16;

inline constexpr std::int16_t MM_TEXT = 1;
inline constexpr std::int16_t MM_LOMETRIC = 2;
inline constexpr std::int16_t MM_HIMETRIC = 3;
inline constexpr std::int16_t MM_LOENGLISH = 4;
inline constexpr std::int16_t MM_HIENGLISH = 5;
inline constexpr std::int16_t MM_TWIPS = 6;
inline constexpr std::int16_t MM_ISOTROPIC = 7;
inline constexpr std::int16_t MM_ANISOTROPIC = 8;
inline constexpr std::int16_t ANSI_FIXED_FONT = 11;
// The font of dialogs and controls: the stock font the dialogs are drawn with.
inline constexpr std::int16_t DEFAULT_GUI_FONT = 17;
// A logical font: height, width, escapement, orientation, weight (16 bits each), italic,
// underline, strike-out, character set, output precision, clip precision, quality, pitch and
// family (8 bits each), then the face name (32 bytes, zero-terminated).
inline constexpr std::size_t kLogFontSize = 50;
inline constexpr std::size_t kFaceNameSize = 32;
inline constexpr std::size_t kFaceNameOffset = 18;

// A new context in map mode MM_TEXT holding a stock font.
HDC createApplicationDC();
// The map mode; 0 for an unknown context. SetMapMode answers the previous mode; a fixed mode
// sets its extents (MM_TEXT 1:1; the metric, English and twips modes at the screen's 96 dpi,
// y upwards), MM_ISOTROPIC and MM_ANISOTROPIC keep the extents the context has.
std::int16_t GetMapMode(HDC dc);
std::int16_t SetMapMode(HDC dc, std::int16_t mode);
// The extents, x low and y high; 0 for an unknown context. Setting one takes effect in
// MM_ISOTROPIC and MM_ANISOTROPIC only (isotropic contexts keep the extents as given) and
// answers the extent before; 0 for a zero extent.
DWORD GetViewportExt(HDC dc);
DWORD GetWindowExt(HDC dc);
DWORD SetViewportExt(HDC dc, INT16 x, INT16 y);
DWORD SetWindowExt(HDC dc, INT16 x, INT16 y);
// Points between device and logical units through the viewport origin and the extents,
// rounded as MulDiv; FALSE for an unknown context. The drawing calls below map their logical
// coordinates the same way (a pen's width through the x extents, at least one pixel); text
// keeps the font's size in pixels.
BOOL DPtoLP(HDC dc, POINT* points, INT16 count);
BOOL LPtoDP(HDC dc, POINT* points, INT16 count);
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
// The screen's context (96 dpi, MM_TEXT, the stock font) for window 0; for a live window a
// context of its client area, which draws into the window's surface (below) and nowhere
// without one. Released by ReleaseDC; selecting a font into them calls no font hook. 0 for a
// window that is not live.
HDC GetDC(HANDLE16 window);
INT16 ReleaseDC(HANDLE16 window, HDC dc);
// The window of a window's context; 0 for any other context.
HANDLE16 WindowFromDC(HDC dc);
// Saves the drawing state (map mode, extents, origin, objects, colours): the level saved, 0
// for an unknown context. RestoreDC with -1 takes the last saved state, with a level that
// state and drops those above.
INT16 SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, INT16 level);
// A stock font (ANSI_FIXED_FONT, DEFAULT_GUI_FONT); 0 for anything else.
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
// ExtTextOut: on a raster context (below) the text is drawn as TextOut draws it, logged as
// "ExtTextOut dc x y options text"; on any other the text of count bytes goes to the text hook
// with the context's font; the hook stands for the graphics interface handing it to the
// device's driver (16-bit glyph indices for a font addressed by them). FALSE for an unknown
// context, without a hook, or when the hook refuses.
using TextOutHook = std::function<bool(HDC dc, HFONT font, INT16 x, INT16 y, UINT16 options,
                                       const char* text, UINT16 count, const INT16* widths)>;
BOOL ExtTextOut(HDC dc, INT16 x, INT16 y, UINT16 options, const void* rectangle, const char* text,
                UINT16 count, const INT16* widths);
void setTextOutHook(TextOutHook hook);

// Drawing in raster contexts. A memory context (CreateCompatibleDC) draws into the bitmap
// selected into it; a window context (windowDC) into a bitmap with the window's client area at
// an origin, clipped to it. Coordinates are logical, through the context's mapping.
// Both are the screen's: selecting a font into them calls no font hook.
using HPEN = HANDLE16;
using HBRUSH = HANDLE16;
using HBITMAP = HANDLE16;
// 0x00bbggrr.
using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
// A colour matched in the palette (flag 0x02 in the high byte); the contexts here have no
// palette and draw it as the plain colour.
constexpr COLORREF PALETTERGB(BYTE red, BYTE green, BYTE blue) {
    return 0x02000000 | RGB(red, green, blue);
}

// The classic system colours.
inline constexpr INT16 COLOR_WINDOW = 5;
inline constexpr INT16 COLOR_WINDOWFRAME = 6;
inline constexpr INT16 COLOR_WINDOWTEXT = 8;
inline constexpr INT16 COLOR_HIGHLIGHT = 13;
inline constexpr INT16 COLOR_HIGHLIGHTTEXT = 14;
inline constexpr INT16 COLOR_BTNFACE = 15;
inline constexpr INT16 COLOR_BTNSHADOW = 16;
inline constexpr INT16 COLOR_GRAYTEXT = 17;
inline constexpr INT16 COLOR_BTNTEXT = 18;
inline constexpr INT16 COLOR_BTNHIGHLIGHT = 20;
inline constexpr INT16 COLOR_INFOTEXT = 23;
inline constexpr INT16 COLOR_INFOBK = 24;
// The colour of the index; black for an unknown one.
COLORREF GetSysColor(INT16 index);

// Stock pens and brushes beside the stock font.
inline constexpr INT16 WHITE_BRUSH = 0;
inline constexpr INT16 BLACK_BRUSH = 4;
inline constexpr INT16 NULL_BRUSH = 5;
inline constexpr INT16 WHITE_PEN = 6;
inline constexpr INT16 BLACK_PEN = 7;
inline constexpr INT16 NULL_PEN = 8;
inline constexpr INT16 PS_SOLID = 0;
inline constexpr INT16 PS_DOT = 2;
inline constexpr INT16 PS_NULL = 5;
inline constexpr INT16 TRANSPARENT = 1;
inline constexpr INT16 OPAQUE = 2;
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
inline constexpr UINT16 FLOODFILLBORDER = 0;
inline constexpr UINT16 FLOODFILLSURFACE = 1;

// A bitmap's pixels: rows top down, three bytes (red, green, blue) a pixel.
struct Raster {
    INT16 width = 0;
    INT16 height = 0;
    std::vector<BYTE> rgb;
    // A monochrome bitmap: every pixel black or white.
    bool monochrome = false;
    // The pixel's colour; 0 outside.
    COLORREF pixel(INT16 x, INT16 y) const;
};

// A memory context, deleted by DeleteDC (of DeviceContexts, which passes it here). It holds a
// stock one-pixel bitmap until another is selected: SelectObject answers that stock bitmap
// for the first bitmap selected, and takes it back.
HDC CreateCompatibleDC(HDC dc);
// False for a context that is no memory context of the application.
bool deleteMemoryDC(HDC dc);
// A bitmap of the size filled white; 0 for a size not positive or above 4096 either way.
HBITMAP CreateCompatibleBitmap(HDC dc, INT16 width, INT16 height);
// A monochrome bitmap (1 plane, 1 bit a pixel, no initial bits: black); 0 for another form or
// size.
HBITMAP CreateBitmap(INT16 width, INT16 height, BYTE planes, BYTE bitsPerPixel, const void* bits);
// The bitmap resource (a device-independent bitmap of 1, 4, 8 or 24 bits a pixel, uncompressed)
// of the instance's module; a 1-bit one with a black and white colour table is monochrome. 0
// when the module has no such resource or its bytes are not such a bitmap.
HBITMAP LoadBitmap(HANDLE16 instance, UINT id);
// The 16-bit BITMAP record of GetObject (14 bytes).
struct BITMAP {
    INT16 bmType = 0;
    INT16 bmWidth = 0;
    INT16 bmHeight = 0;
    INT16 bmWidthBytes = 0;
    BYTE bmPlanes = 0;
    BYTE bmBitsPixel = 0;
    DWORD bmBits = 0;
};
inline constexpr INT16 kBitmapRecordSize = 14;
// Fills the record of a bitmap (colour bitmaps have 24 bits a pixel): the record's size, 0 for
// an unknown bitmap or a size below the record's.
INT16 GetObject(HGDIOBJ object, INT16 size, BITMAP* bitmap);
// The bitmap's pixels; null for an unknown bitmap.
const Raster* bitmapRaster(HBITMAP bitmap);
// A context of the window drawing into the bitmap, its client area's top-left at x, y of it,
// clipped to the client area; released by ReleaseDC. 0 for an unknown bitmap.
HDC windowDC(HANDLE16 window, HBITMAP bitmap, INT16 x, INT16 y);
// Where the contexts GetDC gives for the window draw: into the bitmap with the client area's
// top-left at x, y of it, as windowDC's. A bitmap of 0 takes the surface away. The dialog
// renderer gives each window it draws the picture as its surface while it draws.
struct WindowSurface {
    HBITMAP bitmap = 0;
    POINT at;
};
void setWindowSurface(HANDLE16 window, WindowSurface surface);
WindowSurface windowSurface(HANDLE16 window);
// A pen of the style (PS_SOLID, PS_DOT or PS_NULL; any other is solid), width (at least 1)
// and colour; a solid brush. A dotted pen draws every other pixel, its gaps in the background
// colour when the background mode is OPAQUE.
HPEN CreatePen(INT16 style, INT16 width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// The colour set before (CLR_INVALID 0xFFFFFFFF for an unknown context); the mode before.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
INT16 SetBkMode(HDC dc, INT16 mode);
// Moves the logical origin; the origin before, x low and y high.
DWORD SetViewportOrg(HDC dc, INT16 x, INT16 y);
// The current position moves (the one before, x low, y high); LineTo draws with the pen up to
// the point, leaving it out.
DWORD MoveTo(HDC dc, INT16 x, INT16 y);
BOOL LineTo(HDC dc, INT16 x, INT16 y);
// The inside filled with the brush, the edge drawn with the pen; right and bottom left out.
BOOL Rectangle(HDC dc, INT16 left, INT16 top, INT16 right, INT16 bottom);
INT16 FillRect(HDC dc, const RECT* rectangle, HBRUSH brush);
// A dotted frame of every other pixel, inverted (drawing it twice takes it away).
void DrawFocusRect(HDC dc, const RECT* rectangle);
// Text of code page 1250 drawn with the selected font's glyphs, its cell's top at y, in the
// text colour (on the background colour when OPAQUE), starting at x (TA_LEFT) or ending there
// (TA_RIGHT); FALSE for an unknown context or a context without a bitmap.
BOOL TextOut(HDC dc, INT16 x, INT16 y, const char* text, INT16 count);
inline constexpr UINT16 TA_LEFT = 0;
inline constexpr UINT16 TA_RIGHT = 2;
// The alignment before (TA_LEFT for an unknown context); kept with the drawing state.
UINT16 SetTextAlign(HDC dc, UINT16 alignment);
// The text's width low and its cell's height high, in the selected font.
DWORD GetTextExtent(HDC dc, const char* text, INT16 count);
// Combines a w x h block of the source's bitmap with the target's: SRCCOPY, SRCPAINT (or),
// SRCAND, SRCINVERT (exclusive or); FALSE for another operation. A monochrome source's black
// becomes the target's text colour and its white the target's background colour; a colour
// source into a monochrome target gives white where it has the source's background colour,
// black elsewhere.
BOOL BitBlt(HDC dc, INT16 x, INT16 y, INT16 width, INT16 height, HDC source, INT16 sourceX,
            INT16 sourceY, DWORD operation);
// The pixel's colour; CLR_INVALID outside the context's bitmap or clip.
COLORREF GetPixel(HDC dc, INT16 x, INT16 y);
// Sets the pixel: the colour it took (the nearest of black and white on a monochrome bitmap),
// CLR_INVALID outside. Pixel reads and writes stay out of the call log.
COLORREF SetPixel(HDC dc, INT16 x, INT16 y, COLORREF color);
// Fills with the selected brush, from the point, the region its four-way neighbours reach:
// FLOODFILLSURFACE the pixels of the colour (nothing when the point has another),
// FLOODFILLBORDER the pixels up to the colour's border. FALSE when nothing could be filled
// (no bitmap, a hollow brush, a point outside, or of the wrong colour).
BOOL ExtFloodFill(HDC dc, INT16 x, INT16 y, COLORREF color, UINT16 type);

// The polygon's inside filled with the brush (alternate filling: pixels whose centres lie
// inside), then its edges and the closing one drawn with the pen; FALSE for fewer than two
// points or a context without a bitmap.
BOOL Polygon(HDC dc, const POINT* points, INT16 count);
// Rectangular clip regions in device points. SelectClipRgn keeps a copy (the region may be
// deleted after) and answers the kind; region 0 removes the clip. The clip is part of the
// state SaveDC keeps.
using HRGN = HANDLE16;
inline constexpr INT16 ERROR = 0;
inline constexpr INT16 NULLREGION = 1;
inline constexpr INT16 SIMPLEREGION = 2;
HRGN CreateRectRgn(INT16 left, INT16 top, INT16 right, INT16 bottom);
INT16 SelectClipRgn(HDC dc, HRGN region);

// The call log of the drawing calls above and of objects made, selected and deleted, in
// logical arguments ("Rectangle 257 0 0 10 10", "CreatePen 0 1 808080 = 260"); kept while on.
void setDCLogging(bool on);
const std::vector<std::string>& dcLog();

// Fonts made and not deleted.
std::size_t liveFontCount();
// Bitmaps made and not deleted; contexts made and not deleted or released.
std::size_t liveBitmapCount();
std::size_t liveContextCount();

void resetApplicationDCs();

} // namespace platform
