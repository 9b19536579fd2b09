/*
 * Shows the installed state of the duplex unit in a check box and writes the box back to the
 * feature, which may then reset the two-sided choice.
 */
#include "ui/GMarbonisDuplexerUnitWrapper.h"

#include "ui/GMarbonisDuplexerUnitFeature.h"

using namespace platform;

const GWrapper::ControlEntry GMarbonisDuplexerUnitWrapper::kControls[] = {
    {7039, 607}, {7020, 607}, {0, 0}};

GMarbonisDuplexerUnitWrapper::GMarbonisDuplexerUnitWrapper(GMarbonisDuplexerUnitFeature* feature,
                                                           const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GMarbonisDuplexerUnitWrapper::~GMarbonisDuplexerUnitWrapper() {
    // The wrapper owns the feature passed to its constructor.
    delete feature_;
}

std::int16_t GMarbonisDuplexerUnitWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    // Only the value 1 ticks the box; any other value shows it clear.
    CheckDlgButton(dialogWindow(), INT16(controlId(0)), feature_->value() == 1 ? 1 : 0);
    return 1;
}

void GMarbonisDuplexerUnitWrapper::readControls() {
    // The box is reduced to 1 or 0, the values the feature's tests rely on.
    feature_->setValue(IsDlgButtonChecked(dialogWindow(), INT16(controlId(0))) != 0 ? 1 : 0);
}

void GMarbonisDuplexerUnitWrapper::updateState() {
    applyState(feature_->uiState());
}
