// The push button "&Informacje..." of the basic page: it opens the driver information dialog
// and gives the focus back to itself.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GKVWAboutFeature;

class GKVWAboutWrapper : public GWrapper {
public:
    static constexpr std::int32_t kButtonId = 1050;
    // The button alone.
    static const ControlEntry kControls[];

    // Adopts the feature.
    GKVWAboutWrapper(GKVWAboutFeature* feature, const ControlEntry* controls);
    ~GKVWAboutWrapper() override;

    // A click opens the dialog; always 0 (nothing of the settings changes).
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    std::int16_t updateControls(std::int16_t) override { return 0; }
    void readControls() override {}
    void updateState() override;

private:
    GKVWAboutFeature* feature_;
};
