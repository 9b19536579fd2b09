// Sending the page or the graphics as raster excludes several pages per sheet, a watermark,
// scaling, booklet printing and fitting to another size, and interacts with printing all text
// in black. Its messages stay from the pass that posted them until the next reset.
#pragma once

#include "ui/GConstraint.h"

class GRasterConstraint : public GConstraint {
public:
    // The messages, by precedence of the option that excludes raster.
    static constexpr std::int16_t kPagesPerSheetMessage = 14122;
    static constexpr std::int16_t kWatermarkMessage = 14121;
    static constexpr std::int16_t kScaleMessage = 14124;
    static constexpr std::int16_t kBookletMessage = 5115;
    static constexpr std::int16_t kFitMessage = 5135;
    static constexpr std::int16_t kPageRasterMessage = 14123;
    static constexpr std::int16_t kTextAsBlackMessage = 14120;

    explicit GRasterConstraint(GGuardian& owner) : GConstraint(owner) {}

    void reset() override;
    // Only when forced or after a change of a watched setting.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;
};
