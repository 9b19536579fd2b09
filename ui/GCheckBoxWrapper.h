// The binding of a value feature to one check box (entry 0 of its table): the box shows whether
// the feature holds its ticked value, a click on it writes that value or 0, and the feature's
// state shows, greys or hides it. Options whose box follows another rule, or writes otherwise,
// change isTicked and readControls.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GValueFeature;

class GCheckBoxWrapper : public GWrapper {
public:
    // Adopts the feature; the box writes the ticked value when ticked.
    GCheckBoxWrapper(GValueFeature* feature, const ControlEntry* controls,
                     std::int16_t tickedValue = 1);
    ~GCheckBoxWrapper() override;

    // With force, or after a change of the feature: ticks the box exactly while isTicked. 1
    // when the box was set, else 0.
    std::int16_t updateControls(std::int16_t force) override;
    // The ticked value when the box is ticked, else 0.
    void readControls() override;
    void updateState() override;

    GValueFeature& valueFeature() const { return *feature_; }

protected:
    // Whether the box shows ticked: the feature's value is the ticked value.
    virtual bool isTicked();
    bool boxTicked() const;

private:
    GValueFeature* feature_;
    std::int16_t tickedValue_;
};
