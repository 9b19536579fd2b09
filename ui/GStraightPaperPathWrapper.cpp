/*
 * Ties a check box to the paper path of the two-sided feature. A click goes straight from
 * onMessage to the feature, while isTicked reads the path back for display.
 */
#include "ui/GStraightPaperPathWrapper.h"

#include "ui/GManlDuplexFeature.h"

using namespace platform;

const GWrapper::ControlEntry GStraightPaperPathWrapper::kControls[] = {{3042, 353}, {0, 0}};

GStraightPaperPathWrapper::GStraightPaperPathWrapper(GManlDuplexFeature* feature,
                                                     const ControlEntry* controls)
    : GCheckBoxWrapper(feature, controls), feature_(feature) {}

std::int16_t GStraightPaperPathWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    // Win16 packs the notification code in the high word of lParam and the control's id in wParam.
    const WORD code = static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16);
    if (message != WM_COMMAND || wParam != static_cast<WORD>(controlId(0)) || code != BN_CLICKED) {
        return 0;
    }
    feature_->setStraightPath(boxTicked() ? 1 : 0);
    return 1;
}

void GStraightPaperPathWrapper::onAttached() {
    showControl(0, 1);
}

void GStraightPaperPathWrapper::updateState() {
    // The common states: showing marks the wrapper visible again, so that the box comes back
    // once it was hidden.
    applyState(feature_->straightPathState());
}

bool GStraightPaperPathWrapper::isTicked() {
    // Only a path of exactly 1 ticks the box, matching the 1 that a click writes.
    return feature_->straightPath() == 1;
}
