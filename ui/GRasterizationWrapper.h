// The "Tryb interpretowania:" radio buttons of the print-quality dialog, hidden (the group box
// stays) when the printer does not offer the choice. The two raster buttons are enabled each by
// its own state, past the wrapper's remembered state; a read-only sheet keeps all of them
// disabled.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

class GRasterizationFeature;

class GRasterizationWrapper : public GWrapper {
public:
    // Entries: 0 the label, 1 automatic, 2 vectors, 3 graphics as raster, 4 the page as raster,
    // 5 the group box.
    static const ControlEntry kControls[];

    // Owns the feature.
    GRasterizationWrapper(GRasterizationFeature* feature, const ControlEntry* controls);
    ~GRasterizationWrapper() override;

    std::int16_t updateControls(std::int16_t force) override;
    // The first checked of the automatic, vector and raster buttons gives 0, 1 or 2; none 3.
    void readControls() override;
    void updateState() override;

private:
    std::unique_ptr<GRasterizationFeature> feature_;
};
