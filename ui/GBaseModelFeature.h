// The printer model (927): the variant of the printer family installed, named by the string id
// of its name, or the user's own configuration (14118). Choosing one copies its bundle of
// installed options into the settings: the bundles of the variants are the device data's
// (369), the user's are the settings' status entries (1120).
#pragma once

#include "ui/GUpdateFeature.h"
#include "ui/GValueFeature.h"

#include <cstdint>

class GBaseModelFeature : public GValueFeature {
public:
    explicit GBaseModelFeature(GGuardian& owner);

    // The model (and, for 8001 and 8010, the preset choice 1243), manual two-sided printing
    // allowed, the bundle, then the settings to the host.
    bool setValue(std::int16_t value) override;
    // The bundle of the model: each option only when the bundle holds it. Nothing for a model
    // without one.
    void applyBundle(std::int16_t model);

    GUpdateFeature& update() { return update_; }

private:
    GUpdateFeature update_;
};
