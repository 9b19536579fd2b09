// Resolution enhancement (REt): off, on, or levels between that the dialog shows as on. It
// counts as changed with the resolution, since 1200 by 1200 dpi shows it off.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GREtFeature : public GValueFeature {
public:
    // The setting's value for on.
    static constexpr std::int16_t kOn = 4;

    explicit GREtFeature(GGuardian& owner);

    std::int16_t uiState() override;
    // REt or one of the resolution group's values changed.
    bool wasChanged() override;
    // The resolution choice of the group's x, y and bits, a missing one taken as 600, 600 and
    // 1 bit.
    std::int16_t resolutionChoice();
};
