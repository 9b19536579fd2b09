// "Opcjonalne źród&ła papieru:" of "Konfiguruj": the optional input units the printer may have,
// "(Brak)" first. Each item's datum is the index of its unit's name in the wrapper's own list.
#pragma once

#include "ui/GWrapper.h"
#include "ui/UnitNameCombo.h"

#include <cstdint>

class GLargeInputUnitFeature;

class GLargeInputUnitWrapper : public GWrapper {
public:
    // Entries: 0 the combo box, 1 its label.
    static const ControlEntry kControls[];

    // Adopts the feature.
    GLargeInputUnitWrapper(GLargeInputUnitFeature* feature, const ControlEntry* controls);
    ~GLargeInputUnitWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

private:
    GLargeInputUnitFeature* feature_;
    UnitNameCombo combo_;
};
