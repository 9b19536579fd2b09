// The REt pair of radio buttons of the print-quality dialog: on stores the setting's on value,
// off stores 0; any level but on, and any value at the Crispel 1200 resolution, shows off.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

class GREtFeature;

class GREtWrapper : public GWrapper {
public:
    // Entries: 0 on, 1 off, 2 the label.
    static const ControlEntry kControls[];

    // Owns the feature.
    GREtWrapper(GREtFeature* feature, const ControlEntry* controls);
    ~GREtWrapper() override;

    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

private:
    std::unique_ptr<GREtFeature> feature_;
};
