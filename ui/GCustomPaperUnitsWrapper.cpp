/*
 * Switches the feature between inches and millimetres at a click and labels the button with the
 * unit the next click would bring. onMessage() changes the unit through readControls(), and
 * updateControls() sets the text later from the feature's current unit, so no copy of the unit is
 * kept here.
 */
#include "ui/GCustomPaperUnitsWrapper.h"

#include "media/GCustomMediaSize.h"
#include "ui/GCustomFeature.h"
#include "ui/UIHelpers.h"

using namespace platform;

const GWrapper::ControlEntry GCustomPaperUnitsWrapper::kControls[] = {{2052, 213}, {0, 0}};

namespace {

constexpr UINT kUseInchesText = 11002;
constexpr UINT kUseMillimetresText = 11003;

} // namespace

GCustomPaperUnitsWrapper::GCustomPaperUnitsWrapper(GCustomFeature* feature,
                                                   const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GCustomPaperUnitsWrapper::~GCustomPaperUnitsWrapper() = default;

std::int16_t GCustomPaperUnitsWrapper::onMessage(UINT message, WORD /*wParam*/, LONG /*lParam*/) {
    if (message != WM_COMMAND) {
        return 0;
    }
    readControls();
    SetFocus(controlWindow(0));
    return 1;
}

// This toggles instead of reading a control state, so two calls in a row cancel each other out and
// it must run once for each click.
void GCustomPaperUnitsWrapper::readControls() {
    feature_->setUnit(feature_->currentUnit() == GCustomMediaSize::kMicrometres
                          ? GCustomMediaSize::kHundredthsOfInch
                          : GCustomMediaSize::kMicrometres);
}

std::int16_t GCustomPaperUnitsWrapper::updateControls(std::int16_t force) {
    // Without force, an unchanged feature leaves the button's text alone.
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    const UINT text = feature_->currentUnit() == GCustomMediaSize::kMicrometres
                          ? kUseInchesText
                          : kUseMillimetresText;
    setDlgItemTextIfChanged(dialogWindow(), static_cast<INT16>(controlId(0)),
                            resourceString(text).c_str());
    return 1;
}

void GCustomPaperUnitsWrapper::updateState() {
    applyState(feature_->uiState());
}
