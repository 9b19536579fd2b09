// Booklet printing needs two-sided printing and excludes scaling, stapling, several pages per
// sheet, TrueType bitmaps on printers without them, fitting to another size, papers other than
// Letter, Legal and A4, and a back cover; a conflict switches booklet printing off. Without a
// duplex unit or printing by hand the option is hidden. Also derives the booklet page filter's
// flag from the output bin.
#pragma once

#include "ui/GConstraint.h"

class GBookletConstraint : public GConstraint {
public:
    // The option is disabled without a help button.
    static constexpr std::int16_t kNoHelpMessage = 11902;

    explicit GBookletConstraint(GGuardian& owner) : GConstraint(owner) {}

    void reset() override;
    // Every pass.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;

    // The first reason booklet printing is not possible, 0 for none.
    std::int16_t conflictMessage();

private:
    // The state raised to the level; booklet printing switched off, and two-sided printing
    // then bound at the long edge.
    void restrict(std::int16_t level);
};
