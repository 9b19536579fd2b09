// The unit button of the custom paper size dialog: each click switches the custom sizes between
// inches and millimetres; its text offers the other unit.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

class GCustomFeature;

class GCustomPaperUnitsWrapper : public GWrapper {
public:
    // The button.
    static const ControlEntry kControls[];

    // Owns the feature.
    GCustomPaperUnitsWrapper(GCustomFeature* feature, const ControlEntry* controls);
    ~GCustomPaperUnitsWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    std::int16_t updateControls(std::int16_t force) override;
    // Millimetres become inches, anything else millimetres.
    void readControls() override;
    void updateState() override;

private:
    std::unique_ptr<GCustomFeature> feature_;
};
