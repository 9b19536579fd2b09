// The printer memory sizes in a combo box; each item's datum is its item value.
#pragma once

#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GStlheadDWSFeature;

class GStlheadDWSWrapper : public GWrapper {
public:
    // Adopts the feature. Entry 0 is the combo box.
    GStlheadDWSWrapper(GStlheadDWSFeature* feature, const ControlEntry* controls);
    ~GStlheadDWSWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    // Lists the sizes offered whose strings have a text.
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

private:
    GStlheadDWSFeature* feature_;
    GDlgItem combo_;
};
