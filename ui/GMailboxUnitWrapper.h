// The optional output units the printer may have, "(Brak)" first, in a combo box. Each item's
// datum is the index of its unit's name in the wrapper's own list.
#pragma once

#include "ui/GWrapper.h"
#include "ui/UnitNameCombo.h"

#include <cstdint>

class GMailboxUnitFeature;

class GMailboxUnitWrapper : public GWrapper {
public:
    // Adopts the feature. Entry 0 is the combo box.
    GMailboxUnitWrapper(GMailboxUnitFeature* feature, const ControlEntry* controls);
    ~GMailboxUnitWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    // The selected unit's name; the empty name when nothing is selected.
    void readControls() override;
    void updateState() override;

private:
    GMailboxUnitFeature* feature_;
    UnitNameCombo combo_;
};
