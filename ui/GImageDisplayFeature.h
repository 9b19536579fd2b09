// The model of the manual two-sided printing instructions: only whether the straight paper
// path is on, which decides how the sheets are taken out and fed again.
#pragma once

#include "ui/GFeature.h"

#include <cstdint>

class GImageDisplayFeature : public GFeature {
public:
    explicit GImageDisplayFeature(GGuardian& owner) : GFeature(owner) {}

    std::int16_t straightPath() const;
};
