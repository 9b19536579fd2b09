// Fitting to another size excludes several pages per sheet, TrueType bitmaps on printers
// without them, booklet printing and scaling, and is always on for a paper the printer cannot
// feed.
#pragma once

#include "ui/GConstraint.h"

class GFitToLetterConstraint : public GConstraint {
public:
    explicit GFitToLetterConstraint(GGuardian& owner) : GConstraint(owner) {}

    void reset() override;
    // Every pass: the first conflict's message, which stays until the next reset.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;
};
