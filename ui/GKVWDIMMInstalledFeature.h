// Whether font DIMMs are installed (317), on the models that take them while the device data
// says the printer has DIMM slots. Switching them changes the state of the DIMM storage slots
// 6 to 9: on, each slot naming a font data file is used and the others are empty; off, every
// slot is switched off, and the writer leaves their fonts out.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GKVWDIMMInstalledFeature : public GValueFeature {
public:
    explicit GKVWDIMMInstalledFeature(GGuardian& owner);

    std::int16_t isSupported() override;
    // 0 where supported, else hidden (2).
    std::int16_t uiState() override;
    // A new value sets the slots' states first; then the value is written.
    bool setValue(std::int16_t value) override;
};
