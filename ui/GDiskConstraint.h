// Job retention follows the installed hard disk: installing it offers what the printer's
// defaults offer, removing it switches retention off where the defaults allow that.
#pragma once

#include "ui/GConstraint.h"

class GDiskConstraint : public GConstraint {
public:
    explicit GDiskConstraint(GGuardian& owner) : GConstraint(owner) {}

    // Only when forced or after the disk or the retention offer changed.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;
};
