// A check box over a value feature: ticked exactly while the value is 1; a click stores 1 or 0.
// Entry 0 is the box; further entries (its group, a help button) only follow its state.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

class GValueFeature;

class GCheckBoxWrapper : public GWrapper {
public:
    // Owns the feature.
    GCheckBoxWrapper(GValueFeature* feature, const ControlEntry* controls);
    ~GCheckBoxWrapper() override;

    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

    GValueFeature& valueFeature() const { return *feature_; }

private:
    std::unique_ptr<GValueFeature> feature_;
};
