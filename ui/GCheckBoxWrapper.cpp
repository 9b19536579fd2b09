#include "ui/GCheckBoxWrapper.h"

#include "ui/GValueFeature.h"

using namespace platform;

GCheckBoxWrapper::GCheckBoxWrapper(GValueFeature* feature, const ControlEntry* controls,
                                   std::int16_t tickedValue)
    : GWrapper(feature, controls), feature_(feature), tickedValue_(tickedValue) {}

GCheckBoxWrapper::~GCheckBoxWrapper() {
    delete feature_;
}

std::int16_t GCheckBoxWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    CheckDlgButton(dialogWindow(), static_cast<INT16>(controlId(0)), isTicked() ? 1 : 0);
    return 1;
}

void GCheckBoxWrapper::readControls() {
    feature_->setValue(boxTicked() ? tickedValue_ : 0);
}

void GCheckBoxWrapper::updateState() {
    applyState(feature_->uiState());
}

bool GCheckBoxWrapper::isTicked() {
    return feature_->value() == tickedValue_;
}

bool GCheckBoxWrapper::boxTicked() const {
    return IsDlgButtonChecked(dialogWindow(), static_cast<INT16>(controlId(0))) != 0;
}
