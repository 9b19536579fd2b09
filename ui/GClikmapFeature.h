// The model of a clickable printer picture in an owner-drawn button: the picture's regions, the
// points their highlight is filled from and the settings a region selects come from the
// derived maps; this base keeps the picture's place in the button and the off-screen picture
// that every page of one sheet shares. That picture (its memory context, the bitmap drawn and
// the bitmap it displaced), the number of wrappers using it and the picture state it was built
// for live as 16-bit values in the sheet's UI-state subtree, each made with its default when
// first read or written.
#pragma once

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/MessageRecords.h"
#include "ui/GFeature.h"

#include <cstdint>

class GClikmapFeature : public GFeature {
public:
    // The picture-state flag of the optional lower paper source.
    static constexpr std::int16_t kLowerSource = 2;
    // The name setting 315 holds while the lower source is installed.
    static constexpr char kLowerSourceName[] = "XXXX1";
    static constexpr UINT kPrinterPicture = 12014;
    static constexpr UINT kLowerSourcePicture = 12016;
    // The shared values: three handles, each with the upper half of its 32-bit form after it.
    static constexpr std::int32_t kPictureBitmapKey = 0x4000004A;
    static constexpr std::int32_t kSavedBitmapKey = 0x4000004C;
    static constexpr std::int32_t kMemoryContextKey = 0x4000004E;
    static constexpr std::int32_t kUseCountKey = 0x40000050;
    static constexpr std::int32_t kDrawnStateKey = 0x40000051;

    explicit GClikmapFeature(GGuardian& owner) : GFeature(owner) {}

    // 1 when a setting the picture or its selection depends on changed in the current batch.
    virtual std::int16_t hasChanged() = 0;
    // kLowerSource while setting 315 names the lower source exactly, else 0.
    virtual std::int16_t pictureState();
    // Setting 213; 2 when absent.
    virtual std::int16_t setting213();
    // The region's seed point relative to the origin; (0, 0): the region is never highlighted.
    virtual void regionSeedPoint(std::int16_t region, platform::POINT& seed) = 0;
    // The region under the point of the button's client area, or -1.
    virtual std::int16_t hitTest(platform::POINT point) = 0;
    // x in the low half, y in the high half.
    virtual DWORD origin();
    virtual std::int16_t selectedRegion() = 0;
    // Fills the selected region green from its seed point on the record's context only: the
    // off-screen picture stays as built.
    virtual void highlightSelection(const platform::DrawItem& item);
    virtual platform::HBITMAP pictureBitmap();
    virtual void setPictureBitmap(platform::HBITMAP bitmap);
    virtual platform::HBITMAP savedBitmap();
    virtual void setSavedBitmap(platform::HBITMAP bitmap);
    virtual platform::HDC memoryContext();
    virtual void setMemoryContext(platform::HDC context);
    virtual std::int16_t useCount();
    virtual void setUseCount(std::int16_t count);
    // The picture state the off-screen picture was built for; -1 before the first build.
    virtual std::int16_t drawnState();
    virtual void setDrawnState(std::int16_t state);
    virtual void setOrigin(std::int16_t x, std::int16_t y);
    // Writes the settings that select the region.
    virtual void selectRegion(std::int16_t region) = 0;
    // Draws the bitmap over the off-screen picture where it is not its own background (the
    // region of its corner pixel's colour connected to the corner).
    virtual void drawOverlay(UINT bitmapId);

    // Every model of the family shows the same printer.
    UINT baseBitmapId() const { return kPrinterPicture; }
    std::int16_t overlayWidth() const { return overlayWidth_; }
    std::int16_t overlayHeight() const { return overlayHeight_; }

private:
    // The first key of a pair or a single key: its value, made with the default when missing.
    std::int16_t sharedValue(std::int32_t key, std::int16_t fallback, bool pair);
    void setHandle(std::int32_t key, HANDLE16 handle);

    std::int16_t originX_ = 0;
    std::int16_t originY_ = 0;
    std::int16_t overlayWidth_ = 0;
    std::int16_t overlayHeight_ = 0;
};
