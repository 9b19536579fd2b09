// A solid colour paint. It owns its colour (a copy of the paint holds a copy of the colour).
//
// Stored form after the paint part: version 1, the colour as an object reference (nil when
// there is none).
#pragma once

#include <cstdint>

#include "command/GPaint.h"
#include "foundation/GCountedSmrtPtr.h"
#include "image/GColor.h"

class GColorPaint : public GPaint {
public:
    static constexpr std::uint16_t kClassId = 152;
    static constexpr const char* kClassName = "GColorPaint";

    GColorPaint() = default;
    // Adopts the colour (null: none).
    explicit GColorPaint(GColor* color) : color_(color) {}
    // Holds a copy of the other's colour.
    GColorPaint(const GColorPaint& other);
    GColorPaint& operator=(const GColorPaint& other);

    GColorPaint* newSpecies() const override;
    GColorPaint* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // A reference to anything but a colour leaves the colour held; a colour read before in
    // the same restore is copied.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class and object id, and equal colours when both hold one.
    bool isEqualTo(const MPersistent& other) const override;

    // setPenColor and setBrushColor of the writer.
    std::int16_t applyAsPen(MPaintWriter& writer) override { return writer.setPenColor(*this); }
    std::int16_t applyAsBrush(MPaintWriter& writer) override { return writer.setBrushColor(*this); }
    // Deletes the colour held and adopts the given one; the colour held already is kept.
    virtual void setColor(GColor* color) { color_.reset(color); }
    virtual GColor* color() const { return color_.get(); }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    // Held alone but for a stream that names it again from elsewhere.
    GCountedSmrtPtr<GColor> color_;
};
