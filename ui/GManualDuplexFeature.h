// Manual two-sided printing allowed (245: 0 no, 3 yes), on "Konfiguruj". Forbidding it on a
// printer without duplex unit leaves no two-sided printing, so the job's two-sided choice goes
// too; every change reaches the printer's configuration at once.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GManualDuplexFeature : public GValueFeature {
public:
    explicit GManualDuplexFeature(GGuardian& owner);

    bool setValue(std::int16_t value) override;
};
