// A clipping region of the inside (interior) or outside (exterior) of a path. The clip owns
// its path; a copy of the clip holds a copy of the path.
//
// Stored form after the clipping-region part: version 1, the path as an object reference
// (nil when there is none).
#pragma once

#include <cstdint>

#include "command/GClippingRegion.h"
#include "command/GPathGraphic.h"
#include "foundation/GCountedSmrtPtr.h"

class GClipToPath : public GClippingRegion {
public:
    static constexpr std::uint16_t kClassId = 502;
    static constexpr const char* kClassName = "GClipToPath";

    GClipToPath() = default;
    // Adopts the path (null: none).
    GClipToPath(GPathGraphic* path, std::int16_t clipRegion, std::int16_t clipMode,
                std::int32_t attributeId)
        : GClippingRegion(clipRegion, clipMode, attributeId), path_(path) {}
    GClipToPath(const GClipToPath& other);
    GClipToPath& operator=(const GClipToPath& other);

    GClipToPath* newSpecies() const override;
    GClipToPath* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // A reference to anything but a path leaves the path held; a path read before in the same
    // restore is copied.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The common test, and paths both absent or equal.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;
    // The path's bounding box; false without a path.
    bool bounds(GBox& out) const override;

    GPathGraphic* path() const { return path_.get(); }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    // Held alone but for a stream that names it again from elsewhere.
    GCountedSmrtPtr<GPathGraphic> path_;
};
