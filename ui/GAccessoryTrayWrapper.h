// The accessory tray's box and its two kinds (radio buttons): the box says whether a tray is
// fitted, the radios which kind, and they are disabled while no tray is.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GAccessoryTrayFeature;

class GAccessoryTrayWrapper : public GWrapper {
public:
    // Adopts the feature. Entries: 0 the box, 1 the first kind's radio, 2 the second's.
    GAccessoryTrayWrapper(GAccessoryTrayFeature* feature, const ControlEntry* controls);
    ~GAccessoryTrayWrapper() override;

    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    // Clear box: kind 0; ticked: the kind of the radio selected, else the last choice.
    void readControls() override;
    void updateState() override;

private:
    bool checked(std::size_t index) const;
    void check(std::size_t index, bool on) const;

    GAccessoryTrayFeature* feature_;
};
