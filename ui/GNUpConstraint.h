// Several pages per sheet exclude scaling, TrueType bitmaps on printers without them, booklet
// printing and fitting to another size.
#pragma once

#include "ui/GConstraint.h"

class GNUpConstraint : public GConstraint {
public:
    explicit GNUpConstraint(GGuardian& owner) : GConstraint(owner) {}

    void reset() override;
    // Every pass: the first conflict's message, which stays until the next reset.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;
};
