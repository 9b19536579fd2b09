// A pattern paint: a handle onto a body (GRasterPaintImp) that copies of the paint share, so
// they share the pattern and the tag. The resolution-scaled flag asks a writer to enlarge the
// pattern with the device resolution; the driver-pattern flag marks patterns the driver made.
//
// Stored form after the paint part: version 1, the body as an object reference (nil when
// there is none), the 16-bit resolution-scaled flag, the 16-bit driver-pattern flag.
#pragma once

#include <cstdint>

#include "command/GPaint.h"
#include "command/GRasterPaintImp.h"
#include "foundation/GCountedSmrtPtr.h"
#include "image/GBitmap.h"

class GRasterPaint : public GPaint {
public:
    static constexpr std::uint16_t kClassId = 153;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GRasterPaint";

    // No body, both flags 0.
    GRasterPaint() = default;
    // A new body sharing the pattern's bitmap; the driver-pattern flag is driver OR scaled.
    GRasterPaint(const GBitmap& pattern, std::int16_t scaled, std::int16_t driver);
    // Shares the body, copies both flags.
    GRasterPaint(const GRasterPaint&) = default;
    GRasterPaint& operator=(const GRasterPaint&) = default;

    GRasterPaint* newSpecies() const override;
    GRasterPaint* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // A reference to anything but a body leaves the body held.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class, and bodies both absent or equal; flags and object id are not compared.
    bool isEqualTo(const MPersistent& other) const override;

    // setPenRaster and setBrushRaster of the writer.
    std::int16_t applyAsPen(MPaintWriter& writer) override { return writer.setPenRaster(*this); }
    std::int16_t applyAsBrush(MPaintWriter& writer) override {
        return writer.setBrushRaster(*this);
    }
    // 0 without a body.
    virtual std::int16_t tag() const { return body_.isNull() ? 0 : body_->tag(); }
    // The body's bitmap handle; a paint without body first gets one with an empty bitmap.
    virtual GBitmap pattern();
    virtual bool isResolutionScaled() const { return scaled_ != 0; }
    virtual bool isDriverPattern() const { return driver_ != 0; }
    // Seen by every copy; nothing happens without a body.
    virtual void setTag(std::int16_t tag);

    // The body, or null.
    const GRasterPaintImp* body() const { return body_.get(); }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    GCountedSmrtPtr<GRasterPaintImp> body_;
    std::int16_t scaled_ = 0;
    std::int16_t driver_ = 0;
};
