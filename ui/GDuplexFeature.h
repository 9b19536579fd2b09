// Two-sided printing (253: 0 one-sided, 1 and 2 the binding edges) as the page shows it: the
// stored binding is relative to the paper, the shown one relative to the page, so 1 and 2 are
// exchanged while the page stands upright. One-sided printing switches booklets off.
#pragma once

#include "ui/GBookletFeature.h"
#include "ui/GValueFeature.h"

#include <cstdint>

class GDuplexFeature : public GValueFeature {
public:
    explicit GDuplexFeature(GGuardian& owner);

    // The UI-state entry of the duplex option, 0 when absent.
    std::int16_t uiState() override;
    bool setValue(std::int16_t value) override;
    // Its own key or the booklet binding changed.
    bool wasChanged() override;
    std::int16_t value() override;

    // The orientation is 0 or 180.
    bool isPortrait() const;
    std::int16_t bookletValue() { return booklet_.value(); }

private:
    GBookletFeature booklet_;
};
