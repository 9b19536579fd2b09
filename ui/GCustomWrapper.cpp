/*
 * Opens the custom size dialog from a button and keeps that button's state in line with the
 * feature.
 */
#include "ui/GCustomWrapper.h"

#include "ui/GCustomFeature.h"
#include "ui/GModalRunner.h"

using namespace platform;

const GWrapper::ControlEntry GCustomWrapper::kControls[] = {{2016, 206}, {0, 0}};

GCustomWrapper::GCustomWrapper(GCustomFeature* feature, GModalRunner* dialog,
                               const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature), dialog_(dialog) {}

GCustomWrapper::~GCustomWrapper() = default;

std::int16_t GCustomWrapper::onMessage(UINT message, WORD wParam, LONG /*lParam*/) {
    if (message != WM_COMMAND || wParam != static_cast<WORD>(controlId(0))) {
        return 0;
    }
    // The working size is loaded first, so that the dialog starts from the current paper.
    feature_->loadWorkingSize(feature_->value());
    if (dialog_ != nullptr) {
        dialog_->doModal(dialogWindow(), 1);
    }
    SetFocus(controlWindow(0));
    return 1;
}

void GCustomWrapper::updateState() {
    applyState(feature_->uiState());
    // This must follow applyState(), whose result it overrides when the feature is disabled.
    if (!feature_->isEnabled()) {
        enableControl(0, 0);
    }
}
