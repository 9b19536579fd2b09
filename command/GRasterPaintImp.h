// The shared body of raster paints: the pattern bitmap and a free 16-bit tag (a writer's
// pattern-cache key). Raster paints hold it through counted pointers, so the count word
// counts its holders, those reached through back-references of one stream included.
//
// Stored form after the root part: version 1, the pattern bitmap in place (its class tag and
// the bitmap's form), the 16-bit tag.
#pragma once

#include <cstdint>

#include "foundation/MPersistent.h"
#include "image/GBitmap.h"

class GRasterPaintImp : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 154;
    static constexpr const char* kClassName = "GRasterPaintImp";

    // An empty bitmap handle, tag 0.
    GRasterPaintImp() = default;
    // Shares the pattern's bitmap body; tag 0.
    explicit GRasterPaintImp(const GBitmap& pattern) : pattern_(pattern) {}
    // Shares the bitmap, copies the tag; held by no one.
    GRasterPaintImp(const GRasterPaintImp&) = default;

    GRasterPaintImp* newSpecies() const override;
    GRasterPaintImp* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class and tag and equal pattern bitmaps.
    bool isEqualTo(const MPersistent& other) const override;

    // A copy of the handle.
    GBitmap pattern() const { return pattern_; }
    std::int16_t tag() const { return tag_; }
    void setTag(std::int16_t tag) { tag_ = tag; }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    GBitmap pattern_;
    std::int16_t tag_ = 0;
};
