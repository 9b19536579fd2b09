/*
 * Carries one check box to two settings: reading it writes both the option and collate, while
 * showing it looks at the option alone. updateState can change a setting as well as the window, so
 * it is more than a redraw.
 */
#include "ui/GQuorixWrapper.h"

#include "ui/GQuorixFeature.h"

using namespace platform;

const GWrapper::ControlEntry GQuorixWrapper::kControls[] = {{7024, 609}, {0, 0}};

GQuorixWrapper::GQuorixWrapper(GQuorixFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GQuorixWrapper::~GQuorixWrapper() {
    delete feature_;
}

void GQuorixWrapper::readControls() {
    const std::int16_t checked =
        IsDlgButtonChecked(dialogWindow(), INT16(controlId(0))) != 0 ? 1 : 0;
    feature_->setValue(checked);
    feature_->setCollate(checked);
}

std::int16_t GQuorixWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    // Only a value of exactly 1 shows as checked.
    CheckDlgButton(dialogWindow(), INT16(controlId(0)), feature_->value() == 1 ? 1 : 0);
    return 1;
}

void GQuorixWrapper::updateState() {
    applyState(feature_->uiState());
    if (feature_->uiState() == 1) {
        // The option is cleared along with the box, so that a later updateControls does not check
        // it again.
        feature_->setValue(0);
        CheckDlgButton(dialogWindow(), INT16(controlId(0)), 0);
        applyState(feature_->uiState());
    }
}
