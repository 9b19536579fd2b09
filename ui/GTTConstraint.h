// Sending TrueType fonts as bitmaps excludes, on printers without the TrueType-bitmap
// capability, scaling, several pages per sheet, fitting to another size and booklet printing;
// on printers with it, sending the page as raster. The TrueType choice itself keeps its value
// and is only disabled; the custom print-quality profile's copy of it is switched off.
#pragma once

#include "ui/GConstraint.h"

class GTTConstraint : public GConstraint {
public:
    static constexpr std::int16_t kPageRasterMessage = 5153;
    static constexpr std::int16_t kScaleMessage = 5108;
    static constexpr std::int16_t kPagesPerSheetMessage = 5109;
    static constexpr std::int16_t kFitMessage = 5135;
    static constexpr std::int16_t kBookletMessage = 5115;

    explicit GTTConstraint(GGuardian& owner) : GConstraint(owner) {}

    void reset() override;
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;

    // Bit 0 of the printer's paper-change capability set; false without the set or host.
    bool hasBitmapCapability() const;
};
