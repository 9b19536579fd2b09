// The clipping region of the whole page: clipping is reset. It has no bounds of its own.
//
// Stored form after the clipping-region part: version 1.
#pragma once

#include <cstdint>

#include "command/GClippingRegion.h"
#include "foundation/SettingIds.h"

class GClipToPage : public GClippingRegion {
public:
    static constexpr std::uint16_t kClassId = 503;
    static constexpr const char* kClassName = "GClipToPage";

    // Interior, non-zero winding.
    explicit GClipToPage(std::int32_t attributeId = kClipId)
        : GClippingRegion(kInterior, kWinding, attributeId) {}
    GClipToPage(const GClipToPage&) = default;
    GClipToPage& operator=(const GClipToPage&) = default;

    GClipToPage* newSpecies() const override;
    GClipToPage* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override {
        return GClippingRegion::binaryStoreSize() + 4;
    }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;
    bool bounds(GBox&) const override { return false; }
};
