// The watermark details share the paper page's access restriction (and the host's watermark
// restriction) until a watermark dialog lifts it with the watermark flag.
#pragma once

#include "ui/GConstraint.h"

class GWatermarkFontConstraint : public GConstraint {
public:
    // The text of the access message, under the watermark dialog's own id.
    static constexpr std::int16_t kMessage = 7416;

    explicit GWatermarkFontConstraint(GGuardian& owner) : GConstraint(owner) {}

    void reset() override;
    // On every pass, after the access rule of the same pass has set the paper page's state.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;
};
