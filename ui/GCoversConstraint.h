// The back cover cannot be chosen on the Paper page's page-part list while booklet printing is
// on.
#pragma once

#include "ui/GConstraint.h"

class GCoversConstraint : public GConstraint {
public:
    static constexpr std::int16_t kBookletMessage = 5169;

    explicit GCoversConstraint(GGuardian& owner) : GConstraint(owner) {}

    void reset() override;
    // Every pass.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;
};
