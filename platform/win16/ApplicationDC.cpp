/*
 * Emulates drawing contexts and their objects in memory: handles are numbers looked up in the maps
 * of one process-wide state, and a bitmap is an array of three bytes per pixel. A drawing call
 * builds a Surface for its context, maps logical points to device points, shifts them to the
 * context's place in the bitmap, clips them and writes pixels. Contexts without a bitmap still
 * keep their settings, but pixel drawing on them fails; ExtTextOut can pass their text to a hook
 * instead. Objects have to be created before they are selected, and resetApplicationDCs drops all
 * that were created.
 */
#include "platform/win16/ApplicationDC.h"

#include "platform/win16/Modules.h"
#include "platform/win16/MulDiv.h"
#include "platform/win16/WindowFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>

namespace platform {
namespace {

// The fixed handles run without a gap from kStockFont to kDefaultBitmap, and isStock tests just
// that range. Created handles start at 0x100, so the two groups do not meet; a further stock
// object has to stay inside the range.
constexpr HFONT kStockFont = 1;
constexpr HFONT kAnsiFixedFont = 2;
constexpr HGDIOBJ kWhiteBrush = 3;
constexpr HGDIOBJ kBlackBrush = 4;
constexpr HGDIOBJ kNullBrush = 5;
constexpr HGDIOBJ kWhitePen = 6;
constexpr HGDIOBJ kBlackPen = 7;
constexpr HGDIOBJ kNullPen = 8;
// The one-pixel monochrome bitmap every memory context holds when it is made: selecting a
// bitmap displaces it, and selecting it back frees that bitmap for deletion. It draws nothing.
constexpr HGDIOBJ kDefaultBitmap = 9;
// One in 16.16 fixed point, the form in which the glyph matrix holds its elements.
constexpr std::int32_t kFixedOne = 0x10000;
// This bounds each side, so a bitmap takes at most 4096 * 4096 * 3 = 50331648 bytes and pixel
// positions fit INT16.
constexpr INT16 kLargestBitmap = 4096;

constexpr COLORREF kWhiteColor = 0xFFFFFF;

// A monochrome bitmap takes white for light colours, black for dark ones.
COLORREF nearestOfBlackAndWhite(COLORREF color) {
    // The three channels are summed and compared with 384: 0x808080 gives exactly 384 and turns
    // white, 0x7F7F7F gives 381 and turns black. Pure red gives 255 and is black too.
    const int sum = int(color & 0xFF) + int(color >> 8 & 0xFF) + int(color >> 16 & 0xFF);
    return sum >= 3 * 128 ? kWhiteColor : 0;
}

struct Pen {
    INT16 style = PS_SOLID;
    INT16 width = 1;
    COLORREF color = 0;
};

// A brush: solid, or hollow (NULL_BRUSH).
struct Brush {
    COLORREF color = 0;
    bool hollow = false;
};

// What SaveDC keeps.
struct Drawing {
    std::int16_t mapMode = MM_TEXT;
    HGDIOBJ font = kStockFont;
    HGDIOBJ pen = kBlackPen;
    HGDIOBJ brush = kWhiteBrush;
    COLORREF textColor = 0;
    COLORREF backColor = 0xFFFFFF;
    INT16 backMode = OPAQUE;
    UINT16 textAlign = TA_LEFT;
    POINT origin; // the viewport origin
    POINT position;
    POINT windowExtent{1, 1};
    POINT viewportExtent{1, 1};
    // The selected clip region, in device points.
    bool clipped = false;
    RECT clipRegion;
};

// What lies outside Drawing, such as the bitmap and the character extra, is not touched by
// RestoreDC.
struct Context {
    Drawing drawing;
    bool screen = false;
    bool window = false; // made by windowDC or GetDC of a window, released by ReleaseDC
    HANDLE16 windowHandle = 0;
    bool memory = false; // made by CreateCompatibleDC
    // A context of the screen's: selecting a font into it calls no font hook.
    bool onScreen() const { return screen || window || memory; }
    HBITMAP bitmap = 0;
    POINT deviceOrigin; // where device point (0, 0) lies in the bitmap
    RECT clip;          // a window's client area in the bitmap's pixels; a memory context has none
    std::vector<Drawing> saved;
    INT16 horizontalPixels = 0;
    INT16 verticalPixels = 0;
    INT16 characterExtra = 0;
};

// The stock fonts' logical fonts: the default (height 0, weight 400, no face) and a
// fixed-pitch modern font.
std::vector<BYTE> stockLogicalFont(HFONT font) {
    std::vector<BYTE> bytes(kLogFontSize, 0);
    // The weight is a 16-bit field, low byte first: 400 is 0x190, stored as 0x90 and 0x01.
    bytes[8] = 400 & 0xFF;
    bytes[9] = 400 >> 8;
    if (font == kAnsiFixedFont) {
        bytes[0] = 12;
        bytes[17] = 0x31; // FIXED_PITCH | FF_MODERN
        const char face[] = "Courier";
        // The terminating 0 is not copied; the zero-filled buffer already supplies it.
        std::copy(face, face + sizeof face - 1, bytes.begin() + kFaceNameOffset);
    }
    return bytes;
}

struct DCState {
    std::map<HDC, Context> contexts;
    std::map<HFONT, std::vector<BYTE>> fonts = {{kStockFont, stockLogicalFont(kStockFont)},
                                                {kAnsiFixedFont, stockLogicalFont(kAnsiFixedFont)}};
    std::map<HPEN, Pen> pens = {{kWhitePen, {PS_SOLID, 1, 0xFFFFFF}},
                                {kBlackPen, {PS_SOLID, 1, 0}},
                                {kNullPen, {PS_NULL, 1, 0}}};
    std::map<HBRUSH, Brush> brushes = {
        {kWhiteBrush, {0xFFFFFF, false}}, {kBlackBrush, {0, false}}, {kNullBrush, {0, true}}};
    std::map<HBITMAP, Raster> bitmaps;
    std::map<HRGN, RECT> regions;
    std::map<HANDLE16, WindowSurface> surfaces;
    // One counter serves contexts and all object kinds, so a created number belongs to one map
    // only. SelectObject and DeleteObject rely on this when they find an object's kind by asking
    // one map after another.
    HANDLE16 next = 0x100;
    std::function<bool(HDC, HFONT)> hook;
    TextOutHook textOut;
    bool logging = false;
    std::vector<std::string> log;
};

bool isStock(HGDIOBJ object) {
    return object >= kStockFont && object <= kDefaultBitmap;
}

DCState& state() {
    static DCState dcs;
    return dcs;
}

// The pointer stays valid while other contexts are added, since map entries do not move, but not
// after this context is erased.
Context* context(HDC dc) {
    auto found = state().contexts.find(dc);
    return found != state().contexts.end() ? &found->second : nullptr;
}

void logCall(const char* name, std::initializer_list<long> arguments, long made = -1) {
    DCState& s = state();
    if (!s.logging) {
        return;
    }
    std::string line = name;
    for (const long argument : arguments) {
        line += ' ' + std::to_string(argument);
    }
    // A negative value means that there is no result to show. A first window context for window 5
    // is logged as "GetDC 5 = 256".
    if (made >= 0) {
        line += " = " + std::to_string(made);
    }
    s.log.push_back(std::move(line));
}

std::string hexColor(COLORREF color) {
    char text[16];
    // Red sits in the lowest byte of a COLORREF, so pure red is printed as "0000FF".
    std::snprintf(text, sizeof text, "%06X", unsigned(color & 0xFFFFFF));
    return text;
}

// A pen, brush or bitmap into the context (a bitmap only into a memory context): the one
// selected before, 0 for an unknown object.
HGDIOBJ selectDrawingObject(HDC dc, Context& found, HGDIOBJ object) {
    DCState& s = state();
    // The default bitmap has no entry in the bitmap map, so it is named here; otherwise a memory
    // context could not be given back its first bitmap. For a context that is not a memory one, a
    // bitmap finds no slot and the call returns 0.
    const bool bitmap = s.bitmaps.count(object) != 0 || object == kDefaultBitmap;
    HGDIOBJ* slot = s.pens.count(object) != 0      ? &found.drawing.pen
                    : s.brushes.count(object) != 0 ? &found.drawing.brush
                    : bitmap && found.memory       ? &found.bitmap
                                                   : nullptr;
    if (slot == nullptr) {
        return 0;
    }
    const HGDIOBJ previous = *slot;
    *slot = object;
    logCall("SelectObject", {dc, object});
    return previous;
}

} // namespace

// None of the kind flags is set, so neither ReleaseDC nor deleteMemoryDC removes such a context,
// and selecting a created font into it consults the font hook.
HDC createApplicationDC() {
    const HDC dc = state().next++;
    state().contexts[dc] = Context{};
    return dc;
}

std::int16_t GetMapMode(HDC dc) {
    const Context* found = context(dc);
    return found != nullptr ? found->drawing.mapMode : 0;
}

namespace {

// The logical units of an inch of the fixed modes; 0 for MM_TEXT and the scaled modes.
INT16 unitsPerInch(std::int16_t mode) {
    // The metric modes count tenths and hundredths of a millimetre, and an inch is 25.4 mm, hence
    // 254 and 2540.
    switch (mode) {
    case MM_LOMETRIC:
        return 254;
    case MM_HIMETRIC:
        return 2540;
    case MM_LOENGLISH:
        return 100;
    case MM_HIENGLISH:
        return 1000;
    case MM_TWIPS:
        return 1440;
    default:
        return 0;
    }
}

constexpr INT16 kScreenDpi = 96;

bool scaledMode(std::int16_t mode) {
    return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC;
}

DWORD packExtent(POINT extent) {
    // The casts to WORD stop a negative x from spreading its sign into the upper half. The extents
    // {96, -96} pack to 0xFFA00060.
    return DWORD(WORD(extent.x)) | (DWORD(WORD(extent.y)) << 16);
}

} // namespace

std::int16_t SetMapMode(HDC dc, std::int16_t mode) {
    Context* found = context(dc);
    if (found == nullptr) {
        return 0;
    }
    Drawing& drawing = found->drawing;
    const std::int16_t previous = drawing.mapMode;
    drawing.mapMode = mode;
    if (const INT16 units = unitsPerInch(mode)) {
        // In these modes y grows upwards, so the vertical device extent is negative. In
        // MM_LOENGLISH, 100 units make 96 pixels, and a logical y of 100 maps to -96 before the
        // origin is added.
        drawing.windowExtent = {units, units};
        drawing.viewportExtent = {kScreenDpi, INT16(-kScreenDpi)};
    } else if (!scaledMode(mode)) {
        // The scaled modes skip this branch and begin with the extents of the mode before them,
        // until SetWindowExt or SetViewportExt changes them. Anything else, MM_TEXT included,
        // returns to 1:1.
        drawing.windowExtent = {1, 1};
        drawing.viewportExtent = {1, 1};
    }
    return previous;
}

DWORD GetViewportExt(HDC dc) {
    const Context* found = context(dc);
    return found != nullptr ? packExtent(found->drawing.viewportExtent) : 0;
}

DWORD GetWindowExt(HDC dc) {
    const Context* found = context(dc);
    return found != nullptr ? packExtent(found->drawing.windowExtent) : 0;
}

namespace {

// Shared by both extent setters, which pass the member they mean.
DWORD setExtent(HDC dc, POINT Drawing::*member, INT16 x, INT16 y) {
    Context* found = context(dc);
    // Zero is refused because each extent serves as a divisor in one direction of the mapping.
    if (found == nullptr || x == 0 || y == 0) {
        return 0;
    }
    const DWORD previous = packExtent(found->drawing.*member);
    // Outside the scaled modes the extents belong to the mode and stay as they are, yet the call
    // returns the current value as a successful one does.
    if (scaledMode(found->drawing.mapMode)) {
        found->drawing.*member = {x, y};
    }
    return previous;
}

} // namespace

DWORD SetViewportExt(HDC dc, INT16 x, INT16 y) {
    return setExtent(dc, &Drawing::viewportExtent, x, y);
}

DWORD SetWindowExt(HDC dc, INT16 x, INT16 y) {
    return setExtent(dc, &Drawing::windowExtent, x, y);
}

BOOL DPtoLP(HDC dc, POINT* points, INT16 count) {
    const Context* found = context(dc);
    if (found == nullptr || (points == nullptr && count > 0)) {
        return 0;
    }
    const Drawing& d = found->drawing;
    for (INT16 i = 0; i < count; ++i) {
        // The origin is taken off before scaling, the reverse of LPtoDP. In MM_LOENGLISH with
        // origin x 10, device x 58 gives (58 - 10) * 100 / 96 = 50.
        points[i].x = INT16(MulDiv(points[i].x - d.origin.x, d.windowExtent.x, d.viewportExtent.x));
        points[i].y = INT16(MulDiv(points[i].y - d.origin.y, d.windowExtent.y, d.viewportExtent.y));
    }
    return 1;
}

BOOL LPtoDP(HDC dc, POINT* points, INT16 count) {
    const Context* found = context(dc);
    if (found == nullptr || (points == nullptr && count > 0)) {
        return 0;
    }
    const Drawing& d = found->drawing;
    for (INT16 i = 0; i < count; ++i) {
        // Scaling comes first, because the origin is in device pixels: in MM_LOENGLISH with origin
        // x 10, logical x 50 gives 50 * 96 / 100 + 10 = 58.
        points[i].x = INT16(MulDiv(points[i].x, d.viewportExtent.x, d.windowExtent.x) + d.origin.x);
        points[i].y = INT16(MulDiv(points[i].y, d.viewportExtent.y, d.windowExtent.y) + d.origin.y);
    }
    return 1;
}

HFONT CreateFontIndirect(const BYTE* logicalFont, std::size_t size) {
    if (logicalFont == nullptr || size < kLogFontSize) {
        return 0;
    }
    const HFONT font = state().next++;
    // Exactly kLogFontSize bytes are kept, so later readers can index the fixed offsets without
    // testing the length; a longer input is cut.
    state().fonts[font].assign(logicalFont, logicalFont + kLogFontSize);
    return font;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Context* found = context(dc);
    if (found == nullptr) {
        return 0;
    }
    // Fonts are handled here because a hook may refuse them; other objects go to
    // selectDrawingObject, which returns 0 for an unknown handle.
    if (state().fonts.count(object) == 0) {
        return selectDrawingObject(dc, *found, object);
    }
    // The hook is asked only for created fonts on contexts that are not the screen's. When it
    // refuses, the old font stays selected and the caller gets 0.
    if (!isStock(object) && !found->onScreen() && state().hook && !state().hook(dc, object)) {
        return 0;
    }
    const HGDIOBJ previous = found->drawing.font;
    found->drawing.font = object;
    logCall("SelectObject", {dc, object});
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    DCState& s = state();
    // Stock objects are turned away before any map is touched. The chain then stops at the first
    // map that held the handle, and fails only if none did.
    if (isStock(object) ||
        (s.fonts.erase(object) == 0 && s.pens.erase(object) == 0 && s.brushes.erase(object) == 0 &&
         s.bitmaps.erase(object) == 0 && s.regions.erase(object) == 0)) {
        return 0;
    }
    logCall("DeleteObject", {object});
    return 1;
}

// The pointer leads into the state and lasts until the font is deleted or everything is reset.
const std::vector<BYTE>* fontLogicalFont(HFONT font) {
    auto found = state().fonts.find(font);
    return found != state().fonts.end() ? &found->second : nullptr;
}

void setFontSelectionHook(std::function<bool(HDC, HFONT)> hook) {
    state().hook = std::move(hook);
}

INT16 GetDeviceCaps(HDC dc, INT16 index) {
    const Context* found = context(dc);
    if (found == nullptr) {
        return 0;
    }
    return index == HORZRES   ? found->horizontalPixels
           : index == VERTRES ? found->verticalPixels
                              : INT16{0};
}

void setDeviceCaps(HDC dc, INT16 horizontalPixels, INT16 verticalPixels) {
    if (Context* found = context(dc)) {
        found->horizontalPixels = horizontalPixels;
        found->verticalPixels = verticalPixels;
    }
}

INT16 SetTextCharacterExtra(HDC dc, INT16 extra) {
    Context* found = context(dc);
    if (found == nullptr) {
        return 0;
    }
    const INT16 previous = found->characterExtra;
    found->characterExtra = extra;
    return previous;
}

INT16 GetTextCharacterExtra(HDC dc) {
    const Context* found = context(dc);
    return found != nullptr ? found->characterExtra : INT16{0};
}

namespace {
BOOL drawText(const char* call, HDC dc, INT16 x, INT16 y, int options, const char* text,
              INT16 count);
} // namespace

BOOL ExtTextOut(HDC dc, INT16 x, INT16 y, UINT16 options, const void*, const char* text,
                UINT16 count, const INT16* widths) {
    const Context* found = context(dc);
    // A raster takes precedence over the hook, so the hook sees only text for contexts that have
    // no bitmap of their own.
    if (found != nullptr && bitmapRaster(found->bitmap) != nullptr) {
        return drawText("ExtTextOut", dc, x, y, options, text, INT16(count));
    }
    if (found == nullptr || !state().textOut) {
        return 0;
    }
    return state().textOut(dc, static_cast<HFONT>(found->drawing.font), x, y, options, text, count,
                           widths)
               ? 1
               : 0;
}

void setTextOutHook(TextOutHook hook) {
    state().textOut = std::move(hook);
}

std::size_t liveFontCount() {
    // The two stock fonts cannot be deleted, so the difference does not fall below zero.
    return state().fonts.size() - 2;
}

std::size_t liveBitmapCount() {
    return state().bitmaps.size();
}

std::size_t liveContextCount() {
    return state().contexts.size();
}

namespace {

// A context of the window's client area drawing into the bitmap (none: nowhere), the client
// area's top-left at `at` of it, clipped to the client area.
HDC makeWindowContext(HANDLE16 window, HBITMAP bitmap, POINT at) {
    RECT client;
    GetClientRect(window, &client);
    const HDC dc = state().next++;
    Context& made = state().contexts[dc];
    made.window = true;
    made.windowHandle = window;
    made.bitmap = bitmap;
    made.deviceOrigin = at;
    // A client rectangle starts at (0, 0), so its right and bottom are sizes. Placed at (10, 20),
    // a client area of 100 by 50 is clipped to {10, 20, 110, 70}.
    made.clip = {at.x, at.y, INT16(at.x + client.right), INT16(at.y + client.bottom)};
    return dc;
}

} // namespace

HDC GetDC(HANDLE16 window) {
    if (window == 0) {
        // This context has no bitmap: it serves for fonts and measuring, while pixel calls on it
        // fail.
        const HDC dc = createApplicationDC();
        state().contexts[dc].screen = true;
        return dc;
    }
    if (!IsWindow(window)) {
        return 0;
    }
    const WindowSurface surface = windowSurface(window);
    // The surface stores only a handle, and its bitmap may have been deleted since. In that case
    // the context is still made, but it draws nowhere.
    const HDC dc =
        makeWindowContext(window, bitmapRaster(surface.bitmap) ? surface.bitmap : 0, surface.at);
    logCall("GetDC", {window}, dc);
    return dc;
}

HANDLE16 WindowFromDC(HDC dc) {
    const Context* found = context(dc);
    return found != nullptr && found->window ? found->windowHandle : HANDLE16{0};
}

void setWindowSurface(HANDLE16 window, WindowSurface surface) {
    // A surface without a bitmap withdraws the window's entry, and windowSurface then answers with
    // an empty one.
    if (surface.bitmap == 0) {
        state().surfaces.erase(window);
    } else {
        state().surfaces[window] = surface;
    }
}

WindowSurface windowSurface(HANDLE16 window) {
    auto found = state().surfaces.find(window);
    return found != state().surfaces.end() ? found->second : WindowSurface{};
}

INT16 ReleaseDC(HANDLE16, HDC dc) {
    auto found = state().contexts.find(dc);
    // Memory contexts are refused here because deleteMemoryDC ends them. The window argument plays
    // no part in the check.
    if (found == state().contexts.end() || (!found->second.screen && !found->second.window)) {
        return 0;
    }
    state().contexts.erase(found);
    return 1;
}

INT16 SaveDC(HDC dc) {
    Context* found = context(dc);
    if (found == nullptr) {
        return 0;
    }
    found->saved.push_back(found->drawing);
    // Levels count from 1, so the first save returns 1, and RestoreDC accepts that number.
    return static_cast<INT16>(found->saved.size());
}

BOOL RestoreDC(HDC dc, INT16 level) {
    Context* found = context(dc);
    if (found == nullptr || found->saved.empty()) {
        return 0;
    }
    const std::size_t count = found->saved.size();
    std::size_t keep = 0;
    // A negative level counts back from the newest save, a positive one names it. With three
    // saves, -1 gives keep 2 and restores the third; 1 gives keep 0 and restores the first. A
    // level out of range, or 0, changes nothing.
    if (level < 0 && static_cast<std::size_t>(-level) <= count) {
        keep = count - static_cast<std::size_t>(-level);
    } else if (level > 0 && static_cast<std::size_t>(level) <= count) {
        keep = static_cast<std::size_t>(level) - 1;
    } else {
        return 0;
    }
    // The state has to be copied out before the resize, which drops this entry together with all
    // newer ones.
    found->drawing = found->saved[keep];
    found->saved.resize(keep);
    return 1;
}

HGDIOBJ GetStockObject(INT16 object) {
    switch (object) {
    case ANSI_FIXED_FONT:
        return kAnsiFixedFont;
    case DEFAULT_GUI_FONT:
        return kStockFont;
    case WHITE_BRUSH:
        return kWhiteBrush;
    case BLACK_BRUSH:
        return kBlackBrush;
    case NULL_BRUSH:
        return kNullBrush;
    case WHITE_PEN:
        return kWhitePen;
    case BLACK_PEN:
        return kBlackPen;
    case NULL_PEN:
        return kNullPen;
    default:
        return 0;
    }
}

INT16 GetObject(HGDIOBJ object, INT16 size, BYTE* buffer) {
    const std::vector<BYTE>* logical = fontLogicalFont(object);
    if (logical == nullptr || buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::size_t count =
        std::min<std::size_t>(logical->size(), static_cast<std::size_t>(size));
    std::copy(logical->begin(), logical->begin() + static_cast<std::ptrdiff_t>(count), buffer);
    return static_cast<INT16>(count);
}

namespace {

EngineFont selectedFont(HDC dc) {
    const Context* found = context(dc);
    // An unknown context or font ends in an empty EngineFont, and the callers test its file before
    // they look at anything else in it.
    const std::vector<BYTE>* logical =
        found != nullptr ? fontLogicalFont(found->drawing.font) : nullptr;
    return logical != nullptr ? realiseLogicalFont(logical->data(), logical->size()) : EngineFont{};
}

} // namespace

DWORD GetFontData(HDC dc, DWORD tag, DWORD offset, BYTE* buffer, DWORD count) {
    const EngineFont font = selectedFont(dc);
    return font.file != nullptr && !font.entry->raster
               ? font.file->fontData(tag, offset, buffer, count)
               : kGdiError;
}

DWORD GetGlyphOutline(HDC dc, UINT16 code, UINT16 format, GLYPHMETRICS* metrics, DWORD size,
                      BYTE* buffer, const MAT2* matrix) {
    // Only the unscaled, unrotated matrix is accepted, and only the native outline format, with or
    // without the glyph index flag, which is masked out for the comparison.
    const bool identity = matrix != nullptr && matrix->eM11 == kFixedOne && matrix->eM12 == 0 &&
                          matrix->eM21 == 0 && matrix->eM22 == kFixedOne;
    if (metrics == nullptr || !identity || (format & ~GGO_GLYPH_INDEX) != GGO_NATIVE) {
        return kGdiError;
    }
    const EngineFont font = selectedFont(dc);
    const Context* found = context(dc);
    if (font.file == nullptr || font.entry->raster) {
        return kGdiError;
    }
    const bool byIndex = (format & GGO_GLYPH_INDEX) != 0;
    std::uint32_t character = code;
    // A character code has to be translated through the font's character set, byte 13 of the
    // logical font; a glyph index is used as it is. The context and its font exist here, since
    // otherwise font.file would have been null above.
    if (!byIndex &&
        !characterOfCode((*fontLogicalFont(found->drawing.font))[13], code, character)) {
        return kGdiError;
    }
    return font.file->outline(character, byIndex, font.emSize, *metrics, size, buffer);
}

COLORREF Raster::pixel(INT16 x, INT16 y) const {
    // Outside the raster the answer is black, not an error, so a caller that must tell the two
    // apart has to test the range first, as BitBlt does.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    // Rows are stored from the top without padding, three bytes to a pixel in the order red,
    // green, blue.
    const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    return RGB(rgb[at], rgb[at + 1], rgb[at + 2]);
}

COLORREF GetSysColor(INT16 index) {
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_BTNHIGHLIGHT:
        return 0xFFFFFF;
    case COLOR_HIGHLIGHT:
        return RGB(0, 0, 0x80);
    case COLOR_BTNFACE:
        return RGB(0xC0, 0xC0, 0xC0);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
        return RGB(0x80, 0x80, 0x80);
    case COLOR_INFOBK:
        return RGB(0xFF, 0xFF, 0xE1);
    default:
        return 0;
    }
}

HDC CreateCompatibleDC(HDC) {
    const HDC dc = state().next++;
    Context& made = state().contexts[dc];
    made.memory = true;
    // The default bitmap has no raster, so drawing into a new memory context fails until a real
    // bitmap is selected.
    made.bitmap = kDefaultBitmap;
    logCall("CreateCompatibleDC", {}, dc);
    return dc;
}

bool deleteMemoryDC(HDC dc) {
    auto found = state().contexts.find(dc);
    if (found == state().contexts.end() || !found->second.memory) {
        return false;
    }
    // This ends the context alone; a bitmap that was selected into it stays in the state until
    // DeleteObject.
    state().contexts.erase(found);
    logCall("DeleteDC", {dc});
    return true;
}

HBITMAP CreateCompatibleBitmap(HDC, INT16 width, INT16 height) {
    if (width <= 0 || height <= 0 || width > kLargestBitmap || height > kLargestBitmap) {
        return 0;
    }
    const HBITMAP bitmap = state().next++;
    Raster& raster = state().bitmaps[bitmap];
    raster.width = width;
    raster.height = height;
    // A colour bitmap starts white, whereas CreateBitmap starts its monochrome one black.
    raster.rgb.assign(std::size_t(width) * std::size_t(height) * 3, 0xFF);
    logCall("CreateCompatibleBitmap", {width, height}, bitmap);
    return bitmap;
}

HBITMAP CreateBitmap(INT16 width, INT16 height, BYTE planes, BYTE bitsPerPixel, const void* bits) {
    // Only an empty bitmap of one plane and one bit is made; a request for another depth or with
    // initial bits returns 0.
    if (planes != 1 || bitsPerPixel != 1 || bits != nullptr || width <= 0 || height <= 0 ||
        width > kLargestBitmap || height > kLargestBitmap) {
        return 0;
    }
    const HBITMAP bitmap = state().next++;
    Raster& raster = state().bitmaps[bitmap];
    raster.width = width;
    raster.height = height;
    raster.monochrome = true;
    // Monochrome pixels also take three bytes, so that all drawing shares one layout. The flag
    // makes Surface::set round colours to black or white.
    raster.rgb.assign(std::size_t(width) * std::size_t(height) * 3, 0);
    logCall("CreateBitmap", {width, height}, bitmap);
    return bitmap;
}

namespace {

std::uint32_t read32(const BYTE* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

std::uint16_t read16(const BYTE* at) {
    return std::uint16_t(at[0] | at[1] << 8);
}

// The pixels of a device-independent bitmap: its 40-byte (or longer) header, the colour table
// and the rows, bottom up (top down for a negative height), each a multiple of 4 bytes. False
// for anything else, or when a part lies outside the bytes.
bool decodeDib(const BYTE* bytes, std::size_t size, Raster& raster) {
    constexpr std::size_t kHeaderSize = 40;
    // The length is tested before the first read, and the header's own size must then fit into the
    // data as well.
    if (bytes == nullptr || size < kHeaderSize || read32(bytes) < kHeaderSize ||
        read32(bytes) > size) {
        return false;
    }
    const std::size_t headerSize = read32(bytes);
    const auto width = std::int32_t(read32(bytes + 4));
    const auto signedHeight = std::int32_t(read32(bytes + 8));
    const std::uint16_t planes = read16(bytes + 12);
    const std::uint16_t bitCount = read16(bytes + 14);
    const std::uint32_t compression = read32(bytes + 16);
    const std::uint32_t colorsUsed = read32(bytes + 32);
    // Widening comes before the negation, because -2147483648 has no positive counterpart in 32
    // bits.
    const std::int64_t height = signedHeight < 0 ? -std::int64_t(signedHeight) : signedHeight;
    const bool knownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
    if (planes != 1 || !knownDepth || compression != 0 || width <= 0 || width > kLargestBitmap ||
        height <= 0 || height > kLargestBitmap) {
        return false;
    }
    // A depth of 8 bits allows 256 entries, and a count of 0 means the full table. For 24 bits the
    // limit is 0, so a bitmap of that depth that brings a colour table is refused.
    const std::uint32_t tableLimit = bitCount <= 8 ? 1u << bitCount : 0;
    const std::uint32_t colors = colorsUsed != 0 ? colorsUsed : tableLimit;
    if (colors > tableLimit) {
        return false;
    }
    // Rows are padded to whole 32-bit groups: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 groups, so 32 bytes, of which 30 carry pixels.
    const std::size_t stride = (std::size_t(width) * bitCount + 31) / 32 * 4;
    const std::size_t bitsAt = headerSize + std::size_t(colors) * 4;
    // The first test guards the subtraction in the second, which would wrap to a huge number if
    // the pixels began past the end.
    if (bitsAt > size || stride * std::size_t(height) > size - bitsAt) {
        return false;
    }
    std::vector<COLORREF> table;
    for (std::uint32_t i = 0; i < colors; ++i) {
        const BYTE* entry = bytes + headerSize + i * 4;
        // Table entries are stored blue, green, red, so they are read in reverse.
        table.push_back(RGB(entry[2], entry[1], entry[0]));
    }
    raster.width = INT16(width);
    raster.height = INT16(height);
    raster.rgb.assign(std::size_t(width) * std::size_t(height) * 3, 0);
    // Only a table of exact black and white, in either order, counts as monochrome. Other
    // two-colour bitmaps stay colour ones, as BitBlt would otherwise replace their colours with
    // the target's text and background colours.
    raster.monochrome =
        bitCount == 1 && colors == 2 &&
        ((table[0] == 0 && table[1] == kWhiteColor) || (table[0] == kWhiteColor && table[1] == 0));
    for (std::int64_t row = 0; row < height; ++row) {
        const BYTE* line = bytes + bitsAt + stride * std::size_t(row);
        // With a positive height the first stored row is the lowest: of 3 rows, row 0 goes to y 2.
        const std::int64_t y = signedHeight < 0 ? row : height - 1 - row;
        for (std::int32_t x = 0; x < width; ++x) {
            COLORREF color = 0;
            if (bitCount == 24) {
                color = RGB(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]);
            } else {
                const std::size_t bit = std::size_t(x) * bitCount;
                // The leftmost pixel lies in the highest bits of its byte. At 4 bits, x 1 starts
                // at bit 4, so the shift is 8 - 4 - 4 = 0 and the mask 15 takes the lower half.
                const unsigned index =
                    (line[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                // A table may be shorter than its depth allows; an index past its end is drawn
                // black.
                color = index < table.size() ? table[index] : 0;
            }
            BYTE* at = raster.rgb.data() + (std::size_t(y) * std::size_t(width) + x) * 3;
            at[0] = BYTE(color);
            at[1] = BYTE(color >> 8);
            at[2] = BYTE(color >> 16);
        }
    }
    return true;
}

} // namespace

HBITMAP LoadBitmap(HANDLE16 instance, UINT id) {
    const HRSRC resource = FindResource(instance, id, RT_BITMAP);
    const HGLOBAL loaded = resource != 0 ? LoadResource(instance, resource) : HGLOBAL{0};
    Raster raster;
    if (loaded == 0 || !decodeDib(static_cast<const BYTE*>(LockResource(loaded)),
                                  SizeofResource(instance, resource), raster)) {
        return 0;
    }
    // The handle is taken only after decoding has succeeded, so a failed load leaves the state
    // unchanged.
    const HBITMAP bitmap = state().next++;
    state().bitmaps[bitmap] = std::move(raster);
    logCall("LoadBitmap", {instance, id}, bitmap);
    return bitmap;
}

INT16 GetObject(HGDIOBJ object, INT16 size, BITMAP* bitmap) {
    const Raster* raster = bitmapRaster(object);
    if (raster == nullptr || bitmap == nullptr || size < kBitmapRecordSize) {
        return 0;
    }
    // The row size reported from this depth is rounded up to 16-bit units: 10 monochrome pixels
    // give (10 + 15) / 16 * 2 = 2 bytes, and 10 colour pixels give 30. It describes the bitmap to
    // the caller, not how the raster is stored.
    const int bits = raster->monochrome ? 1 : 24;
    *bitmap = BITMAP{0,
                     raster->width,
                     raster->height,
                     INT16((raster->width * bits + 15) / 16 * 2),
                     1,
                     BYTE(bits),
                     0};
    return kBitmapRecordSize;
}

const Raster* bitmapRaster(HBITMAP bitmap) {
    auto found = state().bitmaps.find(bitmap);
    return found != state().bitmaps.end() ? &found->second : nullptr;
}

HDC windowDC(HANDLE16 window, HBITMAP bitmap, INT16 x, INT16 y) {
    if (bitmapRaster(bitmap) == nullptr) {
        return 0;
    }
    const HDC dc = makeWindowContext(window, bitmap, POINT{x, y});
    logCall("windowDC", {window, bitmap, x, y}, dc);
    return dc;
}

HPEN CreatePen(INT16 style, INT16 width, COLORREF color) {
    const HPEN pen = state().next++;
    // Styles other than null and dotted are drawn solid, and a width below 1 becomes 1. The log
    // keeps the values as they were passed.
    const INT16 known = style == PS_NULL || style == PS_DOT ? style : PS_SOLID;
    state().pens[pen] = Pen{known, std::max<INT16>(width, 1), color};
    if (state().logging) {
        state().log.push_back("CreatePen " + std::to_string(style) + ' ' + std::to_string(width) +
                              ' ' + hexColor(color) + " = " + std::to_string(pen));
    }
    return pen;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    const HBRUSH brush = state().next++;
    state().brushes[brush] = Brush{color, false};
    if (state().logging) {
        state().log.push_back("CreateSolidBrush " + hexColor(color) + " = " +
                              std::to_string(brush));
    }
    return brush;
}

namespace {

// Sets a member of the context's drawing state: the value before, or the fallback for an
// unknown context.
template <class Value>
Value swapDrawing(HDC dc, Value Drawing::*member, Value value, Value fallback) {
    Context* found = context(dc);
    if (found == nullptr) {
        return fallback;
    }
    const Value previous = found->drawing.*member;
    found->drawing.*member = value;
    return previous;
}

DWORD packPoint(POINT point) {
    return DWORD(WORD(point.x)) | (DWORD(WORD(point.y)) << 16);
}

// A logical point as a device point of the drawing state: through the extents (rounded as
// MulDiv) and the viewport origin. MM_TEXT maps 1:1.
POINT devicePoint(const Drawing& drawing, int x, int y) {
    // The same arithmetic as LPtoDP, for one point, so drawn shapes land where LPtoDP says they
    // will.
    return {INT16(MulDiv(x, drawing.viewportExtent.x, drawing.windowExtent.x) + drawing.origin.x),
            INT16(MulDiv(y, drawing.viewportExtent.y, drawing.windowExtent.y) + drawing.origin.y)};
}

// Pixels of a context: logical points through its mapping into its bitmap, within its clip.
// Pixels are addressed in device points; device() maps logical ones.
class Surface {
public:
    // The surface borrows the context and its raster, and works out its bounds once. It is meant
    // for a single drawing call: a clip or bitmap selected afterwards would not be noticed.
    explicit Surface(HDC dc) : found_(context(dc)) {
        if (found_ != nullptr) {
            // Dropping const is allowed because the rasters in the state are not const objects;
            // bitmapRaster merely hands them out as such.
            raster_ = const_cast<Raster*>(bitmapRaster(found_->bitmap));
        }
        if (raster_ != nullptr) {
            const RECT& clip = found_->clip;
            // A memory context may use its whole bitmap. A window's context shares the bitmap with
            // its surroundings, so it is held to the client area, and to the raster where the
            // window reaches beyond it.
            const bool whole = !found_->window;
            left_ = whole ? 0 : std::max<int>(clip.left, 0);
            top_ = whole ? 0 : std::max<int>(clip.top, 0);
            right_ = whole ? raster_->width : std::min<int>(clip.right, raster_->width);
            bottom_ = whole ? raster_->height : std::min<int>(clip.bottom, raster_->height);
            const Drawing& d = found_->drawing;
            if (d.clipped) {
                // The clip region is in device points while the bounds are bitmap pixels, so it is
                // shifted first. With the device origin at (10, 20), a region {0, 0, 5, 5} leaves
                // columns 10 to 14 and rows 20 to 24.
                const POINT at = found_->deviceOrigin;
                left_ = std::max(left_, at.x + d.clipRegion.left);
                top_ = std::max(top_, at.y + d.clipRegion.top);
                right_ = std::min(right_, at.x + d.clipRegion.right);
                bottom_ = std::min(bottom_, at.y + d.clipRegion.bottom);
            }
        }
    }
    bool drawable() const { return raster_ != nullptr; }
    const Drawing& drawing() const { return found_->drawing; }
    Drawing& drawing() { return found_->drawing; }
    bool monochrome() const { return raster_->monochrome; }
    POINT device(int x, int y) const { return devicePoint(found_->drawing, x, y); }
    // A logical rectangle in device points, left above right and top above bottom.
    RECT device(int left, int top, int right, int bottom) const {
        const POINT from = device(left, top);
        const POINT to = device(right, bottom);
        // A negative extent reverses an axis, so the mapped corners may come out swapped and are
        // put in order again.
        return {std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                std::max(from.y, to.y)};
    }
    // A pen's width in device pixels: through the x extents, at least one.
    int penWidth(int width) const {
        const Drawing& d = found_->drawing;
        // An extent can be negative, hence the absolute value. In MM_HIMETRIC a width of 1 scales
        // to 0 and is raised to 1, so that a thin pen stays visible.
        return std::max(1, std::abs(MulDiv(width, d.viewportExtent.x, d.windowExtent.x)));
    }
    void set(int x, int y, COLORREF color) {
        BYTE* at = pixelAt(x, y);
        if (at != nullptr) {
            // Rounding at this point keeps a monochrome raster to pure black and white, which
            // BitBlt and invert count on.
            if (raster_->monochrome) {
                color = nearestOfBlackAndWhite(color);
            }
            at[0] = BYTE(color);
            at[1] = BYTE(color >> 8);
            at[2] = BYTE(color >> 16);
        }
    }
    // The pixel's colour; CLR_INVALID outside.
    COLORREF get(int x, int y) {
        const BYTE* at = pixelAt(x, y);
        // A colour from RGB has a zero top byte, so no pixel can be mistaken for CLR_INVALID.
        return at != nullptr ? RGB(at[0], at[1], at[2]) : CLR_INVALID;
    }
    void invert(int x, int y) {
        if (BYTE* at = pixelAt(x, y)) {
            at[0] = BYTE(~at[0]);
            at[1] = BYTE(~at[1]);
            at[2] = BYTE(~at[2]);
        }
    }
    // Device right and bottom left out; only the part inside the surface is walked.
    void fill(int left, int top, int right, int bottom, COLORREF color) {
        const int x0 = found_->deviceOrigin.x;
        const int y0 = found_->deviceOrigin.y;
        // The bounds are bitmap pixels and are moved back into device points for the loop. Cutting
        // the range first keeps a huge rectangle from walking points that could not be drawn.
        for (int y = std::max(top, top_ - y0); y < std::min(bottom, bottom_ - y0); ++y) {
            for (int x = std::max(left, left_ - x0); x < std::min(right, right_ - x0); ++x) {
                set(x, y, color);
            }
        }
    }

private:
    BYTE* pixelAt(int x, int y) {
        // From here on x and y are bitmap pixels. The bounds lie within the raster, so passing
        // this test also makes the index below valid.
        x += found_->deviceOrigin.x;
        y += found_->deviceOrigin.y;
        if (x < left_ || y < top_ || x >= right_ || y >= bottom_) {
            return nullptr;
        }
        return raster_->rgb.data() +
               (std::size_t(y) * std::size_t(raster_->width) + std::size_t(x)) * 3;
    }

    Context* found_ = nullptr;
    Raster* raster_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
};

const Pen* selectedPen(const Drawing& drawing) {
    auto found = state().pens.find(drawing.pen);
    // The result is null for a null pen and for an unknown handle, so callers need one test to
    // skip the outline.
    return found != state().pens.end() && found->second.style != PS_NULL ? &found->second : nullptr;
}

const Brush* solidBrush(HBRUSH brush) {
    auto found = state().brushes.find(brush);
    // A hollow brush gives null just as an unknown one does; shapes then keep their interior as it
    // was.
    return found != state().brushes.end() && !found->second.hollow ? &found->second : nullptr;
}

// A line between device points with the pen (a square of its width at each point), the end
// point left out.
void drawLine(Surface& surface, const Pen& pen, POINT from, POINT to) {
    int x = from.x;
    int y = from.y;
    const int dx = std::abs(to.x - x);
    const int dy = -std::abs(to.y - y);
    const int stepX = x < to.x ? 1 : -1;
    const int stepY = y < to.y ? 1 : -1;
    // Integer line stepping: error tracks the distance from the ideal line, with dy held negative.
    // From (0, 0) to (3, 1) it starts at 2, and the points painted are (0, 0), (1, 0) and (2, 1).
    int error = dx + dy;
    const int width = surface.penWidth(pen.width);
    // Width 3 gives half 1 and covers x - 1 to x + 1; an even width leans right and down, so width
    // 2 covers x and x + 1.
    const int half = (width - 1) / 2;
    const Drawing& drawing = surface.drawing();
    for (int step = 0; x != to.x || y != to.y; ++step) {
        // A dotted pen: every other pixel, the gaps in the background colour when opaque.
        const bool gap = pen.style == PS_DOT && step % 2 != 0;
        if (!gap || drawing.backMode == OPAQUE) {
            surface.fill(x - half, y - half, x - half + width, y - half + width,
                         gap ? drawing.backColor : pen.color);
        }
        // Both tests use the value from before either change, so one step can move diagonally.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

struct TextFont {
    EngineFont font;
    BYTE charSet = 0;
    int height = 0;
    int ascent = 0;
};

// The selected font as text draws it: the cell's height from the file's cell, four fifths of
// it above the baseline.
TextFont textFont(HDC dc) {
    TextFont text;
    const Context* found = context(dc);
    const std::vector<BYTE>* logical =
        found != nullptr ? fontLogicalFont(found->drawing.font) : nullptr;
    if (logical == nullptr) {
        return text;
    }
    text.font = realiseLogicalFont(logical->data(), logical->size());
    text.charSet = (*logical)[13];
    if (text.font.file != nullptr && text.font.file->unitsPerEm() != 0) {
        // An em of 20 with a cell of 1200 units at 1000 units per em gives a height of 24 and an
        // ascent of 19. Without a usable font both stay 0, and no background is painted.
        text.height = int(std::lround(double(text.font.emSize) * text.font.file->cellUnits() /
                                      text.font.file->unitsPerEm()));
        text.ascent = int(std::lround(text.height * 0.8));
    }
    return text;
}

// Draws (or, with no surface, measures) the text; its width.
int layOutText(TextFont& text, const char* codes, INT16 count, Surface* surface, int x, int y,
               COLORREF color) {
    int width = 0;
    if (text.font.file == nullptr || codes == nullptr) {
        return 0;
    }
    for (INT16 i = 0; i < count; ++i) {
        std::uint32_t character = 0;
        // A code without a character in the set is skipped and takes no width; so is one whose
        // glyph cannot be had. Measuring and drawing skip alike, so their widths agree.
        if (!characterOfCode(text.charSet, BYTE(codes[i]), character)) {
            continue;
        }
        MonoGlyph glyph;
        if (!text.font.file->glyphBitmap(character, text.font.emSize, 1.0, surface != nullptr,
                                         glyph)) {
            continue;
        }
        if (surface != nullptr) {
            for (int row = 0; row < glyph.rows; ++row) {
                for (int column = 0; column < glyph.width; ++column) {
                    // Glyph rows take pitch bytes each, eight pixels to a byte, with the leftmost
                    // in the highest bit. Column 10 is found in the second byte under the mask
                    // 0x20.
                    const BYTE bits = glyph.bits[std::size_t(row * glyph.pitch + column / 8)];
                    if ((bits & (0x80 >> (column % 8))) != 0) {
                        surface->set(x + width + glyph.left + column,
                                     y + text.ascent - glyph.top + row, color);
                    }
                }
            }
        }
        width += glyph.advance;
    }
    return width;
}

} // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) {
    return swapDrawing(dc, &Drawing::textColor, color, CLR_INVALID);
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    return swapDrawing(dc, &Drawing::backColor, color, CLR_INVALID);
}

INT16 SetBkMode(HDC dc, INT16 mode) {
    return swapDrawing(dc, &Drawing::backMode, mode, INT16{0});
}

DWORD SetViewportOrg(HDC dc, INT16 x, INT16 y) {
    logCall("SetViewportOrg", {dc, x, y});
    return packPoint(swapDrawing(dc, &Drawing::origin, POINT{x, y}, POINT{}));
}

DWORD MoveTo(HDC dc, INT16 x, INT16 y) {
    logCall("MoveTo", {dc, x, y});
    return packPoint(swapDrawing(dc, &Drawing::position, POINT{x, y}, POINT{}));
}

BOOL LineTo(HDC dc, INT16 x, INT16 y) {
    Surface surface(dc);
    if (!surface.drawable()) {
        return 0;
    }
    logCall("LineTo", {dc, x, y});
    if (const Pen* pen = selectedPen(surface.drawing())) {
        // The stored position is logical, so it passes through the mapping in force now, not the
        // one in force at MoveTo.
        const POINT from = surface.drawing().position;
        drawLine(surface, *pen, surface.device(from.x, from.y), surface.device(x, y));
    }
    // The position moves on even when the pen draws nothing, so that a chain of lines continues
    // from the right place.
    surface.drawing().position = {x, y};
    return 1;
}

BOOL Rectangle(HDC dc, INT16 left, INT16 top, INT16 right, INT16 bottom) {
    Surface surface(dc);
    if (!surface.drawable()) {
        return 0;
    }
    logCall("Rectangle", {dc, left, top, right, bottom});
    const RECT r = surface.device(left, top, right, bottom);
    if (const Brush* brush = solidBrush(surface.drawing().brush)) {
        // The interior is painted first, and the outline then goes over its edge.
        surface.fill(r.left, r.top, r.right, r.bottom, brush->color);
    }
    const Pen* pen = selectedPen(surface.drawing());
    if (pen != nullptr && pen->style == PS_DOT && r.right > r.left && r.bottom > r.top) {
        // Right and bottom lie outside the rectangle, so the last column and row are one less.
        // Each side leaves out its end point and the next side starts there, so the closed outline
        // has no missing corner.
        const POINT corners[] = {{r.left, r.top},
                                 {INT16(r.right - 1), r.top},
                                 {INT16(r.right - 1), INT16(r.bottom - 1)},
                                 {r.left, INT16(r.bottom - 1)}};
        for (int k = 0; k < 4; ++k) {
            drawLine(surface, *pen, corners[k], corners[(k + 1) % 4]);
        }
    } else if (pen != nullptr) {
        // The border grows inwards: at width 3 the top side takes rows r.top to r.top + 2, and
        // nothing is painted outside the rectangle.
        const int w = surface.penWidth(pen->width);
        surface.fill(r.left, r.top, r.right, r.top + w, pen->color);
        surface.fill(r.left, r.bottom - w, r.right, r.bottom, pen->color);
        surface.fill(r.left, r.top, r.left + w, r.bottom, pen->color);
        surface.fill(r.right - w, r.top, r.right, r.bottom, pen->color);
    }
    return 1;
}

INT16 FillRect(HDC dc, const RECT* rectangle, HBRUSH brush) {
    Surface surface(dc);
    // The brush comes from the argument, and the selected one is not used. A hollow or unknown
    // brush makes the call return 0.
    const Brush* solid = solidBrush(brush);
    if (!surface.drawable() || rectangle == nullptr || solid == nullptr) {
        return 0;
    }
    logCall("FillRect",
            {dc, rectangle->left, rectangle->top, rectangle->right, rectangle->bottom, brush});
    const RECT r =
        surface.device(rectangle->left, rectangle->top, rectangle->right, rectangle->bottom);
    surface.fill(r.left, r.top, r.right, r.bottom, solid->color);
    return 1;
}

void DrawFocusRect(HDC dc, const RECT* rectangle) {
    Surface surface(dc);
    if (!surface.drawable() || rectangle == nullptr) {
        return;
    }
    logCall("DrawFocusRect",
            {dc, rectangle->left, rectangle->top, rectangle->right, rectangle->bottom});
    const RECT r =
        surface.device(rectangle->left, rectangle->top, rectangle->right, rectangle->bottom);
    // Every second pixel is inverted instead of painted, so a second call with the same rectangle
    // removes the frame again.
    for (int x = r.left; x < r.right; x += 2) {
        surface.invert(x, r.top);
        // In a rectangle one pixel high both rows are the same, and inverting it twice would undo
        // the mark. The columns below are guarded likewise.
        if (r.bottom - 1 > r.top) {
            surface.invert(x, r.bottom - 1);
        }
    }
    // The sides start two pixels down, because the row at the top has already inverted the left
    // corner.
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        surface.invert(r.left, y);
        if (r.right - 1 > r.left) {
            surface.invert(r.right - 1, y);
        }
    }
}

namespace {

// TextOut and ExtTextOut on a raster context; options -1: none logged.
BOOL drawText(const char* call, HDC dc, INT16 x, INT16 y, int options, const char* text,
              INT16 count) {
    Surface surface(dc);
    if (!surface.drawable() || count < 0) {
        return 0;
    }
    if (state().logging) {
        std::string entry = std::string(call) + ' ' + std::to_string(dc) + ' ' + std::to_string(x) +
                            ' ' + std::to_string(y) + ' ';
        if (options >= 0) {
            entry += std::to_string(options) + ' ';
        }
        state().log.push_back(entry + std::string(text != nullptr ? text : "",
                                                  text != nullptr ? std::size_t(count) : 0));
    }
    TextFont font = textFont(dc);
    const Drawing drawing = surface.drawing();
    // The text is measured before it is drawn, since both the right-aligned start and the
    // background need its width.
    const int width = layOutText(font, text, count, nullptr, 0, 0, 0);
    const POINT at = surface.device(x, y);
    // The shift happens in device pixels, after mapping: a right-aligned text 30 wide at device x
    // 100 starts at 70.
    const int left = (drawing.textAlign & TA_RIGHT) != 0 ? at.x - width : at.x;
    if (drawing.backMode == OPAQUE) {
        // The background has to come before the glyphs, or it would cover them.
        surface.fill(left, at.y, left + width, at.y + font.height, drawing.backColor);
    }
    layOutText(font, text, count, &surface, left, at.y, drawing.textColor);
    return 1;
}

} // namespace

BOOL TextOut(HDC dc, INT16 x, INT16 y, const char* text, INT16 count) {
    return drawText("TextOut", dc, x, y, -1, text, count);
}

UINT16 SetTextAlign(HDC dc, UINT16 alignment) {
    Context* found = context(dc);
    if (found == nullptr) {
        return TA_LEFT;
    }
    const UINT16 previous = found->drawing.textAlign;
    found->drawing.textAlign = alignment;
    logCall("SetTextAlign", {dc, alignment});
    return previous;
}

DWORD GetTextExtent(HDC dc, const char* text, INT16 count) {
    TextFont font = textFont(dc);
    // Measuring needs only a font, so it also works for a context without a bitmap. The width and
    // height are device pixels, and a count of 0 or less gives width 0 with the height still
    // filled in.
    const int width = count > 0 ? layOutText(font, text, count, nullptr, 0, 0, 0) : 0;
    return DWORD(WORD(width)) | (DWORD(WORD(font.height)) << 16);
}

namespace {

bool knownRasterOperation(DWORD operation) {
    return operation == SRCCOPY || operation == SRCPAINT || operation == SRCAND ||
           operation == SRCINVERT;
}

COLORREF combined(COLORREF target, COLORREF source, DWORD operation) {
    switch (operation) {
    case SRCPAINT:
        return target | source;
    case SRCAND:
        return target & source;
    case SRCINVERT:
        return (target ^ source) & kWhiteColor;
    default:
        // BitBlt has already refused unknown operations, so what arrives here is SRCCOPY.
        return source;
    }
}

} // namespace

BOOL BitBlt(HDC dc, INT16 x, INT16 y, INT16 width, INT16 height, HDC source, INT16 sourceX,
            INT16 sourceY, DWORD operation) {
    Surface target(dc);
    const Context* from = context(source);
    const Raster* raster = from != nullptr ? bitmapRaster(from->bitmap) : nullptr;
    if (!target.drawable() || raster == nullptr || !knownRasterOperation(operation)) {
        return 0;
    }
    if (operation == SRCCOPY) {
        logCall("BitBlt", {dc, x, y, width, height, source, sourceX, sourceY});
    } else {
        logCall("BitBlt", {dc, x, y, width, height, source, sourceX, sourceY, long(operation)});
    }
    const Raster copy = *raster; // the source may be the target
    // The block in device pixels of the target; the source's corner through its own mapping.
    const RECT to = target.device(x, y, x + width, y + height);
    // Only the corner passes through the source's mapping. The block's size comes from the target
    // alone, and pixels are copied one to one without stretching.
    const POINT corner = devicePoint(from->drawing, sourceX, sourceY);
    const POINT origin{INT16(from->deviceOrigin.x + corner.x),
                       INT16(from->deviceOrigin.y + corner.y)};
    const Drawing targetDrawing = target.drawing();
    const COLORREF sourceBackground = from->drawing.backColor & kWhiteColor;
    for (int row = 0; row < to.bottom - to.top; ++row) {
        for (int column = 0; column < to.right - to.left; ++column) {
            const int fromX = origin.x + column;
            const int fromY = origin.y + row;
            // Where the block reaches beyond the source, the target keeps its pixels.
            if (fromX < 0 || fromY < 0 || fromX >= copy.width || fromY >= copy.height) {
                continue;
            }
            COLORREF pixel = copy.pixel(INT16(fromX), INT16(fromY));
            if (copy.monochrome && !target.monochrome()) {
                // Going from monochrome to colour, black takes the target's text colour and white
                // its background colour. In the other direction, pixels equal to the source
                // context's background colour turn white and the rest black.
                pixel = pixel == 0 ? targetDrawing.textColor : targetDrawing.backColor;
            } else if (!copy.monochrome && target.monochrome()) {
                pixel = pixel == sourceBackground ? kWhiteColor : 0;
            }
            // Reading the target supplies the operand for the combination and at the same time
            // tells whether the point lies within the clip.
            const COLORREF under = target.get(to.left + column, to.top + row);
            if (under != CLR_INVALID) {
                target.set(to.left + column, to.top + row,
                           combined(under, pixel & kWhiteColor, operation));
            }
        }
    }
    return 1;
}

COLORREF GetPixel(HDC dc, INT16 x, INT16 y) {
    Surface surface(dc);
    if (!surface.drawable()) {
        return CLR_INVALID;
    }
    const POINT at = surface.device(x, y);
    return surface.get(at.x, at.y);
}

COLORREF SetPixel(HDC dc, INT16 x, INT16 y, COLORREF color) {
    Surface surface(dc);
    if (!surface.drawable()) {
        return CLR_INVALID;
    }
    const POINT at = surface.device(x, y);
    if (surface.get(at.x, at.y) == CLR_INVALID) {
        return CLR_INVALID;
    }
    surface.set(at.x, at.y, color & kWhiteColor);
    // The pixel is read back because the stored colour may differ from the requested one: 0x404040
    // on a monochrome bitmap returns 0.
    return surface.get(at.x, at.y);
}

BOOL ExtFloodFill(HDC dc, INT16 x, INT16 y, COLORREF color, UINT16 type) {
    Surface surface(dc);
    const Brush* brush = surface.drawable() ? solidBrush(surface.drawing().brush) : nullptr;
    const POINT at = surface.drawable() ? surface.device(x, y) : POINT{};
    const COLORREF start = surface.drawable() ? surface.get(at.x, at.y) : CLR_INVALID;
    color &= kWhiteColor;
    // For a surface fill the region is what has the given colour; otherwise it is what lacks it,
    // so the colour acts as the border. The clip edge reads as CLR_INVALID and ends the region in
    // both cases.
    const auto inside = [&](COLORREF pixel) {
        return pixel != CLR_INVALID && (type == FLOODFILLSURFACE ? pixel == color : pixel != color);
    };
    // A start point outside the region paints nothing and returns 0.
    if (brush == nullptr || !inside(start)) {
        return 0;
    }
    logCall("ExtFloodFill", {dc, x, y, long(color), type});
    // Every pixel of the region is taken once: the brush's colour may be the region's own.
    std::set<std::pair<int, int>> reached{{at.x, at.y}};
    std::vector<std::pair<int, int>> pending{{at.x, at.y}};
    while (!pending.empty()) {
        const auto [px, py] = pending.back();
        pending.pop_back();
        for (const auto& [nx, ny] : {std::pair{px + 1, py}, std::pair{px - 1, py},
                                     std::pair{px, py + 1}, std::pair{px, py - 1}}) {
            if (reached.count({nx, ny}) == 0 && inside(surface.get(nx, ny))) {
                // A pixel is marked when it is queued, not when it is taken out, so neighbours
                // cannot queue it again.
                reached.insert({nx, ny});
                pending.push_back({nx, ny});
            }
        }
    }
    // Painting waits for the search to end, so the test above has judged the original colours
    // only.
    for (const auto& [px, py] : reached) {
        surface.set(px, py, brush->color);
    }
    return 1;
}

BOOL Polygon(HDC dc, const POINT* points, INT16 count) {
    Surface surface(dc);
    if (!surface.drawable() || points == nullptr || count < 2) {
        return 0;
    }
    if (state().logging) {
        std::string entry = "Polygon " + std::to_string(dc);
        for (INT16 i = 0; i < count; ++i) {
            entry += ' ' + std::to_string(points[i].x) + ' ' + std::to_string(points[i].y);
        }
        state().log.push_back(entry);
    }
    std::vector<POINT> corners;
    for (INT16 i = 0; i < count; ++i) {
        corners.push_back(surface.device(points[i].x, points[i].y));
    }
    if (const Brush* brush = solidBrush(surface.drawing().brush)) {
        // Alternate filling: a pixel whose centre lies inside an odd number of edges' spans.
        int top = corners[0].y;
        int bottom = corners[0].y;
        for (const POINT& corner : corners) {
            top = std::min<int>(top, corner.y);
            bottom = std::max<int>(bottom, corner.y);
        }
        for (int y = top; y < bottom; ++y) {
            // Corners have whole coordinates, so a line through the pixel centres meets none of
            // them, and a horizontal edge never counts as crossed.
            const double centre = y + 0.5;
            std::vector<double> crossings;
            for (std::size_t k = 0; k < corners.size(); ++k) {
                const POINT a = corners[k];
                // The remainder leads from the last corner back to the first, which closes the
                // figure without a repeated point.
                const POINT b = corners[(k + 1) % corners.size()];
                if ((a.y <= centre) != (b.y <= centre)) {
                    crossings.push_back(a.x + (centre - a.y) * (b.x - a.x) / double(b.y - a.y));
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                // The span takes the pixels whose centres lie between two crossings: 0.75 and 5.25
                // give from 1 and to 5, so pixels 1 to 4. Shapes that share an edge do not both
                // paint its pixels.
                const int from = int(std::ceil(crossings[k] - 0.5));
                const int to = int(std::ceil(crossings[k + 1] - 0.5));
                surface.fill(from, y, to, y + 1, brush->color);
            }
        }
    }
    if (const Pen* pen = selectedPen(surface.drawing())) {
        for (std::size_t k = 0; k < corners.size(); ++k) {
            drawLine(surface, *pen, corners[k], corners[(k + 1) % corners.size()]);
        }
    }
    return 1;
}

HRGN CreateRectRgn(INT16 left, INT16 top, INT16 right, INT16 bottom) {
    const HRGN region = state().next++;
    // The sides are put in order, so swapped corners describe the same region and do not make an
    // empty one.
    state().regions[region] = RECT{std::min(left, right), std::min(top, bottom),
                                   std::max(left, right), std::max(top, bottom)};
    logCall("CreateRectRgn", {left, top, right, bottom}, region);
    return region;
}

INT16 SelectClipRgn(HDC dc, HRGN region) {
    Context* found = context(dc);
    const auto known = state().regions.find(region);
    // Handle 0 removes the clip and needs no entry. An unknown handle leaves the present clip in
    // place.
    if (found == nullptr || (region != 0 && known == state().regions.end())) {
        return ERROR;
    }
    logCall("SelectClipRgn", {dc, region});
    Drawing& drawing = found->drawing;
    drawing.clipped = region != 0;
    if (region == 0) {
        return SIMPLEREGION;
    }
    // The rectangle is copied, so the region may be deleted while the context goes on clipping to
    // it.
    drawing.clipRegion = known->second;
    const RECT& r = drawing.clipRegion;
    // An empty region is selected all the same, and from then on nothing is drawn into the
    // context.
    return r.right > r.left && r.bottom > r.top ? SIMPLEREGION : NULLREGION;
}

void setDCLogging(bool on) {
    state().logging = on;
    // Switching in either direction empties the log, so it has to be read before logging is turned
    // off.
    state().log.clear();
}

const std::vector<std::string>& dcLog() {
    return state().log;
}

void resetApplicationDCs() {
    // Hooks, window surfaces and the logging switch go too, and numbering restarts at 0x100. A
    // handle kept from before may therefore name a different object later.
    state() = DCState{};
}

} // namespace platform
