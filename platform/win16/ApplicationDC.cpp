#include "platform/win16/ApplicationDC.h"

#include <map>

namespace platform {
namespace {

constexpr HFONT kStockFont = 1;

struct Context {
    std::int16_t mapMode = MM_TEXT;
    HGDIOBJ font = kStockFont;
};

struct DCState {
    std::map<HDC, Context> contexts;
    std::map<HFONT, std::vector<BYTE>> fonts;
    HANDLE16 next = 0x100;
    std::function<bool(HDC, HFONT)> hook;
};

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
    if (found == nullptr || (object != kStockFont && state().fonts.count(object) == 0)) {
        return 0;
    }
    if (object != kStockFont && state().hook && !state().hook(dc, object)) {
        return 0;
    }
    const HGDIOBJ previous = found->font;
    found->font = object;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    return state().fonts.erase(object) != 0 ? 1 : 0;
}

const std::vector<BYTE>* fontLogicalFont(HFONT font) {
    auto found = state().fonts.find(font);
    return found != state().fonts.end() ? &found->second : nullptr;
}

void setFontSelectionHook(std::function<bool(HDC, HFONT)> hook) {
    state().hook = std::move(hook);
}

std::size_t liveFontCount() {
    return state().fonts.size();
}

void resetApplicationDCs() {
    state() = DCState{};
}

} // namespace platform
