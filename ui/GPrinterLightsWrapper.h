// The printer-lights help button: a click opens the help page beside the driver module in the
// shell's viewer; when the shell cannot, a warning over the page says so.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GPrinterLightsFeature;

class GPrinterLightsWrapper : public GWrapper {
public:
    static constexpr char kHelpPage[] = "\\qxcK2238w.htm";

    // Adopts the feature. Entry 0 is the button.
    GPrinterLightsWrapper(GPrinterLightsFeature* feature, const ControlEntry* controls);
    ~GPrinterLightsWrapper() override;

    // 1 for every message.
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    std::int16_t updateControls(std::int16_t) override { return 0; }
    void readControls() override {}
    void updateState() override;

private:
    GPrinterLightsFeature* feature_;
};
