// The box "allow manual two-sided printing" of "Konfiguruj": ticked while the setting is not 0,
// writing 3 when ticked.
#pragma once

#include "ui/GCheckBoxWrapper.h"

class GManualDuplexFeature;

class GManualDuplexWrapper : public GCheckBoxWrapper {
public:
    // Entry 0: the box.
    static const ControlEntry kControls[];
    // The value that allows it.
    static constexpr std::int16_t kAllowed = 3;

    // Adopts the feature.
    GManualDuplexWrapper(GManualDuplexFeature* feature, const ControlEntry* controls);

    // Shows the setting at once.
    void onAttached() override { updateControls(1); }

protected:
    bool isTicked() override;

private:
    GManualDuplexFeature* feature_;
};
