// One bitmap drawn from a source rectangle of its pixels into a destination rectangle of the
// page. The handles share the bitmap bodies, which may view the caller's bits until ownData.
// The extra bitmap is copied, compared and stored with the command; no writer reads it.
// GPreScaledRasterGraphic is the same command for pixels already at the device resolution.
//
// Stored form after the graphic-command part: version 1, the bitmap as an object, the source
// and the destination rectangle (left, top, right, bottom each), the extra bitmap as an
// object. A record whose rectangles are not normalised, or whose source lies outside its
// bitmap, keeps the defaults: empty bitmaps and zero rectangles, so nothing is drawn.
#pragma once

#include <cstdint>

#include "command/GClippingRegion.h"
#include "command/GGraphicCommand.h"
#include "foundation/GBox.h"
#include "image/GBitmap.h"

class GRasterGraphic : public GGraphicCommand {
public:
    static constexpr std::uint16_t kClassId = 604;
    static constexpr const char* kClassName = "GRasterGraphic";

    GRasterGraphic() = default;
    // Object id 0.
    GRasterGraphic(const GBitmap& bitmap, GGraphicBundle* state, const GBox& sourceRect,
                   const GBox& destinationRect, const GBitmap& extraBitmap);
    GRasterGraphic(const GBitmap& bitmap, const GBox& sourceRect, const GBox& destinationRect,
                   const GBitmap& extraBitmap, GGraphicBundle* state, std::int32_t objectId);
    // The command part's copy; the bitmap bodies shared.
    GRasterGraphic(const GRasterGraphic&) = default;
    GRasterGraphic& operator=(const GRasterGraphic&) = default;

    GRasterGraphic* newSpecies() const override;
    GRasterGraphic* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // A bitmap reference to anything but a bitmap leaves the defaults.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class, the command part, equal bitmaps, rectangles and extra bitmaps.
    bool isEqualTo(const MPersistent& other) const override;
    // Both bitmaps take private copies of their bits.
    std::int16_t ownData() override;
    // visitRasterGraphic, for both classes.
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;
    virtual bool isPreScaled() const { return false; }

    GBitmap bitmap() const { return bitmap_; }
    GBitmap extraBitmap() const { return extraBitmap_; }
    GBox sourceRect() const { return sourceRect_; }
    GBox destinationRect() const { return destinationRect_; }
    // clipRasterRects of the command's own rectangles.
    bool clipRects(const GClippingRegion* region, GBox& source, GBox& destination) const;

    // The source and destination parts that remain visible through an interior region: an
    // empty source or destination gives empty parts; no region, an exterior or unset region,
    // or one whose bounds (met with the destination) cover the destination pass both through.
    // Otherwise the visible part V of the destination is mapped with scaleClippedRects, or
    // gives empty parts when it is empty. True unless the mapped destination differs from V.
    static bool clipRasterRects(const GBox& source, const GBox& destination,
                                const GClippingRegion* region, GBox& outSource,
                                GBox& outDestination);
    // Maps the visible part V of the destination D back into source pixels of S (widened to
    // whole pixels, kept inside S) and forward again; true when the destination part is V
    // exactly. 16-bit values, products in 32 bits divided unsigned, quotients modulo 2^16.
    // An empty source or destination gives empty parts and true.
    static bool scaleClippedRects(const GBox& source, const GBox& destination, const GBox& visible,
                                  GBox& outSource, GBox& outDestination);

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    GBitmap bitmap_;
    GBox sourceRect_{};
    GBox destinationRect_{};
    GBitmap extraBitmap_;
};

class GPreScaledRasterGraphic : public GRasterGraphic {
public:
    static constexpr std::uint16_t kClassId = 609;
    static constexpr const char* kClassName = "GPreScaledRasterGraphic";

    using GRasterGraphic::GRasterGraphic;
    GPreScaledRasterGraphic(const GPreScaledRasterGraphic&) = default;

    GPreScaledRasterGraphic* newSpecies() const override;
    GPreScaledRasterGraphic* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;
    bool isPreScaled() const override { return true; }
};
