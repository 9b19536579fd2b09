// The scale in percent of the normal size (269) within the device data's scale range (200).
// While the document is printed on another paper (270), the scale the page shows is the one
// that paper implies.
#pragma once

#include "ui/GRangeFeature.h"

#include <cstdint>

class GScaleFeature : public GRangeFeature {
public:
    explicit GScaleFeature(GGuardian& owner);

    std::int16_t uiState() override;
    // The scale, the other paper, scale to fit or printing on the other paper changed.
    bool wasChanged() override;

    // Printing on another paper is on.
    bool fitActive();
    // The percentage printing on the other paper implies: 100 without scale to fit, else the
    // smaller of the two axes' target / document ratios. 100 too when a paper has no media or
    // the document paper has no extent, where the ratio means nothing.
    std::int16_t fitPercent();
};
