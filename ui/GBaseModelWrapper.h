// "Mod&el drukarki" of "Konfiguruj": the variants of the printer family the device data bundle
// (five of six listed: the last is reached only as a stored value), then the user's own
// configurations that have a text. Choosing one copies its options into the settings.
#pragma once

#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GBaseModelFeature;

class GBaseModelWrapper : public GWrapper {
public:
    // Entries: 0 the combo box, 1 the group box.
    static const ControlEntry kControls[];

    // Adopts the feature.
    GBaseModelWrapper(GBaseModelFeature* feature, const ControlEntry* controls);
    ~GBaseModelWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override { fillModels(); }
    // While the user's own configuration is chosen, the current options are recorded into it
    // first.
    std::int16_t updateControls(std::int16_t force) override;
    // No selection chooses 7, which no bundle names.
    void readControls() override;
    void updateState() override;
    virtual void fillModels();

private:
    GBaseModelFeature* feature_;
    GDlgItem combo_;
};
