// A pen that draws dashes: lengths that alternate between drawn and skipped, in device units,
// and the offset into that pattern at which a line starts. The pen owns its array; a copy
// gets an array of its own.
//
// Stored form after the whole pen form: version 1, the 16-bit offset, the 16-bit count, then
// that many 16-bit lengths. A count above 32767 fails the input.
#pragma once

#include <cstdint>
#include <vector>

#include "command/GPen.h"

class GDashedPen : public GPen {
public:
    static constexpr std::uint16_t kClassId = 203;
    static constexpr const char* kClassName = "GDashedPen";
    // The array's byte size is a 16-bit quantity.
    static constexpr std::uint16_t kMaxDashCount = 32767;

    // Width 0, no paint, no dashes.
    GDashedPen() : GPen(0, nullptr, 0) {}
    // Copies count lengths of the array; a null array gives no dashes whatever the count.
    GDashedPen(const std::int16_t* dashArray, std::uint16_t dashCount, std::int16_t width,
               GPaint* paint, std::int16_t dashOffset, std::int32_t attributeId);
    GDashedPen(const GDashedPen&) = default;
    GDashedPen& operator=(const GDashedPen&) = default;

    GDashedPen* newSpecies() const override;
    GDashedPen* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The pen's test, the same offset and the same lengths.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    // The lengths, null when there are none.
    const std::int16_t* dashArray() const { return dashes_.empty() ? nullptr : dashes_.data(); }
    std::uint16_t dashCount() const { return static_cast<std::uint16_t>(dashes_.size()); }
    std::int16_t dashOffset() const { return dashOffset_; }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    std::vector<std::int16_t> dashes_;
    std::int16_t dashOffset_ = 0;
};
