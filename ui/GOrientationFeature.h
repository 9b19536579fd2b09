// The page orientation in degrees (265): 0 portrait, 90 landscape, 180 and 270 the same turned
// by half a turn. Also made on its own by the parts that need the current orientation.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GOrientationFeature : public GValueFeature {
public:
    explicit GOrientationFeature(GGuardian& owner);

    // True when the device data holds media for the current paper at that angle and at the
    // sheet's media resolution.
    bool supportsAngle(std::int16_t angle);
    // Exchanges the duplex binding edges 1 and 2 (a reported write); other values stay.
    void swapDuplexBinding();
};
