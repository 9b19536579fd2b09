// The manual two-sided printing instructions: three owner-drawn picture buttons, each with its
// text beside it, for taking the printed sheets out, feeding them again and going on, drawn
// for the paper path in use. Nothing else of the dialog changes: its controls keep the
// template's state and nothing is written.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GImageDisplayFeature;

class GImageDisplayWrapper : public GWrapper {
public:
    // Entries: 0-2 the picture buttons, 3-5 their texts, 6 OK, 7 help.
    static const ControlEntry kControls[];
    static constexpr std::size_t kPictureCount = 3;

    // Adopts the feature.
    GImageDisplayWrapper(GImageDisplayFeature* feature, const ControlEntry* controls);
    ~GImageDisplayWrapper() override;

    // Drawing a picture button whole sets its text, then centres its picture in it. Always 0.
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    std::int16_t updateControls(std::int16_t) override { return 0; }
    void readControls() override {}
    void updateState() override {}

private:
    GImageDisplayFeature* feature_;
};
