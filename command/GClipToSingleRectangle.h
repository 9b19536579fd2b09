// A clipping region of one rectangle.
//
// Stored form after the clipping-region part: version 1, left, top, right, bottom.
#pragma once

#include <cstdint>

#include "command/GClippingRegion.h"

// Holds its one box by value, so the default copy and assignment are enough. The box can be
// replaced through setRectangle without touching the fill rule or the region selector.
class GClipToSingleRectangle : public GClippingRegion {
public:
    // Answered by isA; classId is not overridden here and still answers the base's 756.
    static constexpr std::uint16_t kClassId = 504;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GClipToSingleRectangle";

    // Starts with region selector and fill rule both not set (2), attribute id 0 and an all-zero
    // box.
    GClipToSingleRectangle() = default;
    GClipToSingleRectangle(const GBox& box, std::int16_t clipRegion, std::int16_t clipMode,
                           std::int32_t attributeId)
        : GClippingRegion(clipRegion, clipMode, attributeId), box_(box) {}
    GClipToSingleRectangle(const GClipToSingleRectangle&) = default;
    GClipToSingleRectangle& operator=(const GClipToSingleRectangle&) = default;

    GClipToSingleRectangle* newSpecies() const override;
    GClipToSingleRectangle* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The common test and equal boxes.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;
    // Its box.
    bool bounds(GBox& out) const override;

    // Returned by value: changing the result does not change the clip.
    GBox rectangle() const { return box_; }
    void setRectangle(const GBox& box) { box_ = box; }

private:
    // Defined in the .cpp file, so the restoreGuts overloads that use it have to stay there as
    // well.
    template <class In> bool restorePart(In& in);

    GBox box_{};
};
