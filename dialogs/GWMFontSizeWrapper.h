// The watermark size of the details dialog: an edit in points and an up-down control that
// steps it by one within the printer's range (the up-down's own range is 0 to 1: the wrapper
// steps the value itself).
#pragma once

#include "dialogs/GWatermarkFeature.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GGuardian;

class GWMFontSizeWrapper : public GWrapper {
public:
    static constexpr std::int32_t kEditId = 5016;
    static constexpr std::int32_t kUpDownId = 5017;
    static constexpr std::int32_t kLabelId = 5015;
    static const ControlEntry kControls[];

    explicit GWMFontSizeWrapper(GGuardian& owner);

    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    // A size from 1 to the maximum, raised to the minimum; anything else is ignored.
    void readControls() override;
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void updateState() override;

    GWatermarkFeature& watermarks() { return feature_; }

private:
    void show();
    void stepBy(std::int16_t delta);

    GWatermarkFeature feature_;
    std::int16_t maximum_;
    std::int16_t minimum_;
};
