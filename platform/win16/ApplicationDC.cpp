#include "platform/win16/ApplicationDC.h"

#include <algorithm>
#include <map>

namespace platform {
namespace {

constexpr HFONT kStockFont = 1;
constexpr HFONT kAnsiFixedFont = 2;
constexpr std::int32_t kFixedOne = 0x10000;

struct Saved {
    std::int16_t mapMode;
    HGDIOBJ font;
};

struct Context {
    std::int16_t mapMode = MM_TEXT;
    HGDIOBJ font = kStockFont;
    bool screen = false;
    std::vector<Saved> saved;
    INT16 horizontalPixels = 0;
    INT16 verticalPixels = 0;
    INT16 characterExtra = 0;
};

// The stock fonts' logical fonts: the default (height 0, weight 400, no face) and a
// fixed-pitch modern font.
std::vector<BYTE> stockLogicalFont(HFONT font) {
    std::vector<BYTE> bytes(kLogFontSize, 0);
    bytes[8] = 400 & 0xFF;
    bytes[9] = 400 >> 8;
    if (font == kAnsiFixedFont) {
        bytes[0] = 12;
        bytes[17] = 0x31; // FIXED_PITCH | FF_MODERN
        const char face[] = "Courier";
        std::copy(face, face + sizeof face - 1, bytes.begin() + kFaceNameOffset);
    }
    return bytes;
}

struct DCState {
    std::map<HDC, Context> contexts;
    std::map<HFONT, std::vector<BYTE>> fonts = {{kStockFont, stockLogicalFont(kStockFont)},
                                                {kAnsiFixedFont, stockLogicalFont(kAnsiFixedFont)}};
    HANDLE16 next = 0x100;
    std::function<bool(HDC, HFONT)> hook;
    TextOutHook textOut;
};

bool isStock(HGDIOBJ object) {
    return object == kStockFont || object == kAnsiFixedFont;
}

DCState& state() {
    static DCState dcs;
    return dcs;
}

Context* context(HDC dc) {
    auto found = state().contexts.find(dc);
    return found != state().contexts.end() ? &found->second : nullptr;
}

} // namespace

HDC createApplicationDC() {
    const HDC dc = state().next++;
    state().contexts[dc] = Context{};
    return dc;
}

std::int16_t GetMapMode(HDC dc) {
    const Context* found = context(dc);
    return found != nullptr ? found->mapMode : 0;
}

std::int16_t SetMapMode(HDC dc, std::int16_t mode) {
    Context* found = context(dc);
    if (found == nullptr) {
        return 0;
    }
    const std::int16_t previous = found->mapMode;
    found->mapMode = mode;
    return previous;
}

HFONT CreateFontIndirect(const BYTE* logicalFont, std::size_t size) {
    if (logicalFont == nullptr || size < kLogFontSize) {
        return 0;
    }
    const HFONT font = state().next++;
    state().fonts[font].assign(logicalFont, logicalFont + kLogFontSize);
    return font;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Context* found = context(dc);
    if (found == nullptr || state().fonts.count(object) == 0) {
        return 0;
    }
    if (!isStock(object) && !found->screen && state().hook && !state().hook(dc, object)) {
        return 0;
    }
    const HGDIOBJ previous = found->font;
    found->font = object;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    return !isStock(object) && state().fonts.erase(object) != 0 ? 1 : 0;
}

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

BOOL ExtTextOut(HDC dc, INT16 x, INT16 y, UINT16 options, const void*, const char* text,
                UINT16 count, const INT16* widths) {
    const Context* found = context(dc);
    if (found == nullptr || !state().textOut) {
        return 0;
    }
    return state().textOut(dc, static_cast<HFONT>(found->font), x, y, options, text, count, widths)
               ? 1
               : 0;
}

void setTextOutHook(TextOutHook hook) {
    state().textOut = std::move(hook);
}

std::size_t liveFontCount() {
    return state().fonts.size() - 2;
}

HDC GetDC(HANDLE16 window) {
    if (window != 0) {
        return 0;
    }
    const HDC dc = createApplicationDC();
    state().contexts[dc].screen = true;
    return dc;
}

INT16 ReleaseDC(HANDLE16, HDC dc) {
    auto found = state().contexts.find(dc);
    if (found == state().contexts.end() || !found->second.screen) {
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
    found->saved.push_back({found->mapMode, found->font});
    return static_cast<INT16>(found->saved.size());
}

BOOL RestoreDC(HDC dc, INT16 level) {
    Context* found = context(dc);
    if (found == nullptr || found->saved.empty()) {
        return 0;
    }
    const std::size_t count = found->saved.size();
    std::size_t keep = 0;
    if (level < 0 && static_cast<std::size_t>(-level) <= count) {
        keep = count - static_cast<std::size_t>(-level);
    } else if (level > 0 && static_cast<std::size_t>(level) <= count) {
        keep = static_cast<std::size_t>(level) - 1;
    } else {
        return 0;
    }
    found->mapMode = found->saved[keep].mapMode;
    found->font = found->saved[keep].font;
    found->saved.resize(keep);
    return 1;
}

HGDIOBJ GetStockObject(INT16 object) {
    return object == ANSI_FIXED_FONT ? kAnsiFixedFont : 0;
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
    const std::vector<BYTE>* logical = found != nullptr ? fontLogicalFont(found->font) : nullptr;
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
    if (!byIndex && !characterOfCode((*fontLogicalFont(found->font))[13], code, character)) {
        return kGdiError;
    }
    return font.file->outline(character, byIndex, font.emSize, *metrics, size, buffer);
}

void resetApplicationDCs() {
    state() = DCState{};
}

} // namespace platform
