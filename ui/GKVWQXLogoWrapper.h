// The small owner-drawn logo button in the lower left corner of every page: it draws the logo
// and opens the driver information dialog when clicked.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GKVWAboutFeature;

class GKVWQXLogoWrapper : public GWrapper {
public:
    static constexpr std::int32_t kButtonId = 11525;
    // The page's logo picture and its mask.
    static constexpr UINT kLogoPicture = 11251;
    static constexpr UINT kLogoMask = 11252;
    // The width of the focus rectangle from the button's left edge.
    static constexpr INT16 kFocusWidth = 40;
    // The button alone, the same table on every page.
    static const ControlEntry kControls[];

    // Adopts the feature.
    explicit GKVWQXLogoWrapper(GKVWAboutFeature* feature, const ControlEntry* controls = kControls);
    ~GKVWQXLogoWrapper() override;

    // Only the logo button's messages: the picture (answering 1 once drawn), the focus
    // rectangle, and a click that opens the dialog; 0 otherwise.
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    std::int16_t updateControls(std::int16_t) override { return 0; }
    void readControls() override {}
    // The logo is always there.
    void updateState() override {}

private:
    GKVWAboutFeature* feature_;
};
