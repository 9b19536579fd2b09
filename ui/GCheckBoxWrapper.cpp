/*
 * Ties one check box to a value feature: updateControls() copies the value to the box,
 * readControls() writes the box back as 1 or 0, and updateState() applies the feature's state.
 */
#include "ui/GCheckBoxWrapper.h"

#include "ui/GValueFeature.h"

using namespace platform;

GCheckBoxWrapper::GCheckBoxWrapper(GValueFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GCheckBoxWrapper::~GCheckBoxWrapper() = default;

std::int16_t GCheckBoxWrapper::updateControls(std::int16_t force) {
    // Without force, an unchanged feature leaves the box untouched.
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    CheckDlgButton(dialogWindow(), static_cast<INT16>(controlId(0)),
                   feature_->value() == 1 ? 1 : 0);
    return 1;
}

void GCheckBoxWrapper::readControls() {
    feature_->setValue(
        IsDlgButtonChecked(dialogWindow(), static_cast<INT16>(controlId(0))) != 0 ? 1 : 0);
}

void GCheckBoxWrapper::updateState() {
    applyState(feature_->uiState());
}
