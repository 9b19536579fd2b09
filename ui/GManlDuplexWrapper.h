// The two-sided boxes of "Wykończenie": "print on both sides" and under it "flip pages up".
// The flip box is greyed while one-sided, and while booklets are printed, when the booklet's
// binding decides the flip (ticked exactly in landscape). The first box names manual printing
// whenever the job will have to be turned by hand.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GManlDuplexFeature;

class GManlDuplexWrapper : public GWrapper {
public:
    // Entries: 0 two-sided printing, 1 flip pages up.
    static const ControlEntry kControls[];
    // The first box's texts: two-sided printing, and by hand.
    static constexpr UINT kTwoSidedTextId = 11550;
    static constexpr UINT kManualTextId = 11551;

    // Adopts the feature.
    GManlDuplexWrapper(GManlDuplexFeature* feature, const ControlEntry* controls);
    ~GManlDuplexWrapper() override;

    // The boxes with force or after a change; the first box's text always (sent only when it
    // differs). 1 when the boxes were set.
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    // The common states (showing marks the wrapper visible again) of the feature's state.
    void updateState() override;

private:
    bool ticked(std::size_t index) const;
    void tick(std::size_t index, bool on);

    GManlDuplexFeature* feature_;
};
