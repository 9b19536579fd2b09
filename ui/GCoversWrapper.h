// The covers box of "Papier": checked for a blank or preprinted cover (2) of the page kind
// selected, unchecked for none. Where forms are assigned to trays, a cover is taken from its
// tray rather than added blank: attaching turns choice 2 into 1.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GCoversFeature;

class GCoversWrapper : public GWrapper {
public:
    static const ControlEntry kControls[];

    // Adopts the feature.
    GCoversWrapper(GCoversFeature* feature, const ControlEntry* controls);
    ~GCoversWrapper() override;

    // Clicks are taken only while the sheet is not read-only.
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;
    // After every refresh of the box; nothing here.
    virtual void afterUpdate() {}

private:
    void showChoice();

    GCoversFeature* feature_;
};
