/*
 * Keeps what a clickable printer picture needs between draws. The origin and overlay size belong
 * to one feature object, while the bitmap handles, memory context, use count and drawn state go
 * through the UI state and so are shared by the features of a sheet. sharedValue() creates an
 * entry on first reading, and setHandle() stores a handle as two neighbouring entries.
 */
#include "ui/GClikmapFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <string>

namespace {

// The highlight's colour, matched in the palette of the button's context.
constexpr platform::COLORREF kHighlightColor = platform::PALETTERGB(0, 255, 0);

} // namespace

std::int16_t GClikmapFeature::pictureState() {
    std::string name;
    owner().settingsAccessor().getString(kTrayDeviceNameId, name);
    return name == kLowerSourceName ? kLowerSource : 0;
}

std::int16_t GClikmapFeature::setting213() {
    return static_cast<std::int16_t>(owner().settingsAccessor().getIntOr(kOutputBinOptionId, 2));
}

DWORD GClikmapFeature::origin() {
    // Casting through WORD keeps a negative x from spreading its sign bits into y's half: x = -30
    // and y = 4 give 0x0004FFE2. The reader must cast each half back to a signed 16-bit value.
    return DWORD(WORD(originX_)) | (DWORD(WORD(originY_)) << 16);
}

void GClikmapFeature::setOrigin(std::int16_t x, std::int16_t y) {
    originX_ = x;
    originY_ = y;
}

void GClikmapFeature::highlightSelection(const platform::DrawItem& item) {
    platform::POINT seed;
    regionSeedPoint(selectedRegion(), seed);
    if (seed.x == 0 && seed.y == 0) {
        return;
    }
    // The seed point is relative to the picture, so the origin is added to reach the button's
    // coordinates.
    fillRegionFrom(item.dc,
                   {static_cast<INT16>(originX_ + seed.x), static_cast<INT16>(originY_ + seed.y)},
                   kHighlightColor);
}

std::int16_t GClikmapFeature::sharedValue(std::int32_t key, std::int16_t fallback, bool pair) {
    GSettingsAccessor state = owner().uiStateAccessor();
    // The default is written only where no entry exists, so a value stored by another page's
    // feature survives.
    state.addIntIfMissing(key, fallback);
    if (pair) {
        state.addIntIfMissing(key + 1, fallback);
    }
    return static_cast<std::int16_t>(state.getIntOr(key, 0));
}

// The 16-bit handle's 32-bit form has an upper half of 0; nothing reads it back.
void GClikmapFeature::setHandle(std::int32_t key, HANDLE16 handle) {
    GSettingsAccessor state = owner().uiStateAccessor();
    // A handle such as 0x8A3C is stored as -30148; the getters cast it back to the same 16 bits.
    state.setInt(key, static_cast<std::int16_t>(handle));
    state.setInt(key + 1, 0);
}

platform::HBITMAP GClikmapFeature::pictureBitmap() {
    return static_cast<platform::HBITMAP>(sharedValue(kPictureBitmapKey, 0, true));
}

void GClikmapFeature::setPictureBitmap(platform::HBITMAP bitmap) {
    setHandle(kPictureBitmapKey, bitmap);
}

platform::HBITMAP GClikmapFeature::savedBitmap() {
    return static_cast<platform::HBITMAP>(sharedValue(kSavedBitmapKey, 0, true));
}

void GClikmapFeature::setSavedBitmap(platform::HBITMAP bitmap) {
    setHandle(kSavedBitmapKey, bitmap);
}

platform::HDC GClikmapFeature::memoryContext() {
    return static_cast<platform::HDC>(sharedValue(kMemoryContextKey, 0, true));
}

void GClikmapFeature::setMemoryContext(platform::HDC context) {
    setHandle(kMemoryContextKey, context);
}

std::int16_t GClikmapFeature::useCount() {
    return sharedValue(kUseCountKey, 0, false);
}

void GClikmapFeature::setUseCount(std::int16_t count) {
    owner().uiStateAccessor().setInt(kUseCountKey, count);
}

std::int16_t GClikmapFeature::drawnState() {
    // Picture states here are 0 or kLowerSource, so the default -1 matches neither and makes the
    // first draw build the picture.
    return sharedValue(kDrawnStateKey, -1, false);
}

void GClikmapFeature::setDrawnState(std::int16_t state) {
    owner().uiStateAccessor().setInt(kDrawnStateKey, state);
}

void GClikmapFeature::drawOverlay(UINT bitmapId) {
    platform::RECT size;
    bitmapResourceSize(kPrinterPicture, size);
    overlayWidth_ = size.right;
    overlayHeight_ = size.bottom;
    // Drawn at (0, 0) because the off-screen picture has its own coordinates; the origin counts
    // only when it is copied to the button.
    drawMaskedBitmap(memoryContext(), 0, 0, bitmapId, 0);
}
