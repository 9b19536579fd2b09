/*
 * Ties a check box to a value feature. Input goes to the feature and is read back, and the box is
 * redrawn when the two differ.
 */
#include "ui/GVerifiedCheckWrapper.h"

#include "ui/GValueFeature.h"

using namespace platform;

const GWrapper::ControlEntry GLargePapersizeWrapper::kControls[] = {{7025, 627}, {0, 0}};
const GWrapper::ControlEntry GEnablePaperTypeWrapper::kControls[] = {
    {7077, 633}, {7076, -1}, {0, 0}};

GVerifiedCheckWrapper::GVerifiedCheckWrapper(GValueFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GVerifiedCheckWrapper::~GVerifiedCheckWrapper() {
    // The base holds the same pointer but does not delete it, so this is the one delete.
    delete feature_;
}

void GVerifiedCheckWrapper::readControls() {
    const std::int16_t checked =
        IsDlgButtonChecked(dialogWindow(), INT16(controlId(0))) != 0 ? 1 : 0;
    feature_->setValue(checked);
    // Redrawing is forced because a refused write may not count as a change, and updateControls(0)
    // would then do nothing.
    if (feature_->value() != checked) {
        updateControls(1);
    }
}

std::int16_t GVerifiedCheckWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    CheckDlgButton(dialogWindow(), INT16(controlId(0)),
                   static_cast<UINT>(static_cast<std::uint16_t>(feature_->value())));
    return 1;
}

void GVerifiedCheckWrapper::updateState() {
    applyState(feature_->uiState());
}
