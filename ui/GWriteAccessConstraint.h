// On a sheet that may not store system settings, the options that store them (the paper
// page's own, the first page part's, the quick sets) are marked as unavailable with a message.
#pragma once

#include "ui/GConstraint.h"

class GWriteAccessConstraint : public GConstraint {
public:
    static constexpr std::int16_t kMessage = 5137;

    explicit GWriteAccessConstraint(GGuardian& owner) : GConstraint(owner) {}

    void reset() override;
    // On every pass, by the sheet mode and, for the quick sets, the effective sheet mode.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;
};
