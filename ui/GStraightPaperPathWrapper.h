// The straight-paper-path box of "Wykończenie": ticked while the two-sided feature's paper path
// is the straight one; a click sets the path (and the output bin it needs) at once, a refresh
// never writes. Its state is the constraints' own for the box, and states 0 and 1 bring it back
// after state 2 hid it.
#pragma once

#include "ui/GCheckBoxWrapper.h"

#include <cstdint>

class GManlDuplexFeature;

class GStraightPaperPathWrapper : public GCheckBoxWrapper {
public:
    // Entry 0: the box.
    static const ControlEntry kControls[];

    // Adopts the feature.
    GStraightPaperPathWrapper(GManlDuplexFeature* feature, const ControlEntry* controls);

    // A click of the box writes the path and answers 1; anything else 0.
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    // The click writes; reading the controls does nothing.
    void readControls() override {}
    void updateState() override;

protected:
    bool isTicked() override;

private:
    GManlDuplexFeature* feature_;
};
