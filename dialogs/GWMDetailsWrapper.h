// The page's "&Edytuj..." button: opens the watermark details over the working copy of the
// selected watermark, without a transaction (what the dialog did to the collection stays even
// when it is cancelled); OK stores a pending change and sets the print mode, Cancel selects the
// old watermark again when it still exists.
#pragma once

#include "dialogs/GWatermarkFeature.h"
#include "ui/GModalRunner.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GGuardian;

class GWMDetailsWrapper : public GWrapper {
public:
    static constexpr std::int32_t kButtonId = 6013;
    static const ControlEntry kControls[];

    // The dialog stays the caller's.
    GWMDetailsWrapper(GGuardian& owner, GModalRunner* details);

    std::int16_t updateControls(std::int16_t) override { return 1; }
    void readControls() override {}
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    // Disabled unless the details may be edited.
    void updateState() override;

    GWatermarkFeature& watermarks() { return feature_; }

private:
    std::int16_t runDetails();

    GModalRunner* details_;
    GWatermarkFeature feature_;
};
