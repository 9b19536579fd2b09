// A changed installed option turns the chosen printer variant into the user's own
// configuration, unless the variant itself was chosen in the same pass.
#pragma once

#include "ui/GConstraint.h"

class GBundleConstraint : public GConstraint {
public:
    // The user's own configuration (the string id of its name).
    static constexpr std::int16_t kUserConfiguration = 14118;

    explicit GBundleConstraint(GGuardian& owner) : GConstraint(owner) {}

    // The force is not looked at: only changes count.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;
};
