// Resolution enhancement is not offered at 1200 by 1200 dots per inch.
#pragma once

#include "ui/GConstraint.h"

class GREtConstraint : public GConstraint {
public:
    static constexpr std::int16_t kMessage = 5152;

    explicit GREtConstraint(GGuardian& owner) : GConstraint(owner) {}

    void reset() override;
    // On every pass: the resolution composite's two resolutions; without the composite (or
    // with a member of another kind under its id) no message.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;
};
