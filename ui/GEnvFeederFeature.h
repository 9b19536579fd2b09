// The envelope feeder (275, 1 installed): installing or removing it changes the paper sources,
// so every write goes on to the host at once.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GEnvFeederFeature : public GValueFeature {
public:
    explicit GEnvFeederFeature(GGuardian& owner);

    // Writes the value, then hands the settings to the host; whether the value was written.
    bool setValue(std::int16_t value) override;
};
