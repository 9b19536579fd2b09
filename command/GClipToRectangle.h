// A clipping region made of rectangles, kept in insertion order. The list grows by 64 boxes
// when it is full; a clip made from one box starts with room for one. A list holds fewer than
// 8192 boxes (its storage has a 16-bit byte size).
//
// Stored form after the clipping-region part: version 1, the 16-bit box count, then each box
// as left, top, right, bottom. A count of 8192 or more fails the input.
#pragma once

#include <cstdint>
#include <vector>

#include "command/GClippingRegion.h"

class GClipToRectangle : public GClippingRegion {
public:
    static constexpr std::uint16_t kClassId = 501;
    static constexpr const char* kClassName = "GClipToRectangle";
    static constexpr std::uint16_t kMaxBoxes = 8191;

    GClipToRectangle() = default;
    GClipToRectangle(const GBox& box, std::int16_t clipRegion, std::int16_t clipMode,
                     std::int32_t attributeId);
    GClipToRectangle(const std::vector<GBox>& boxes, std::int16_t clipRegion, std::int16_t clipMode,
                     std::int32_t attributeId);
    GClipToRectangle(const GClipToRectangle&) = default;
    GClipToRectangle& operator=(const GClipToRectangle&) = default;

    GClipToRectangle* newSpecies() const override;
    GClipToRectangle* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The common test and equal boxes position by position.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;
    // The union of the boxes; false for a list without boxes.
    bool bounds(GBox& out) const override;

    std::uint16_t rectangleCount() const { return static_cast<std::uint16_t>(boxes_.size()); }
    // The box at the index, or the all-zero box at or past the count.
    GBox rectangleAt(std::uint16_t index) const;

private:
    static constexpr std::size_t kGrowth = 64;

    void append(const GBox& box);
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    std::vector<GBox> boxes_;
};
