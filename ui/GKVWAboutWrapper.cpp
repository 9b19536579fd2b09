/*
 * Turns a click on its one button into a showing of the driver information dialog, which runs to
 * its end inside onMessage.
 */
#include "ui/GKVWAboutWrapper.h"

#include "ui/GKVWAboutFeature.h"

using namespace platform;

const GWrapper::ControlEntry GKVWAboutWrapper::kControls[] = {{kButtonId, 105}, {0, 0}};

GKVWAboutWrapper::GKVWAboutWrapper(GKVWAboutFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GKVWAboutWrapper::~GKVWAboutWrapper() {
    delete feature_;
}

std::int16_t GKVWAboutWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    // The high word of lParam is the notification code, and 0 is BN_CLICKED; other notifications
    // from the button are ignored.
    if (message == WM_COMMAND && wParam == static_cast<WORD>(controlId(0)) &&
        static_cast<DWORD>(lParam) >> 16 == 0) {
        feature_->showDialog(dialogWindow(), GKVWAboutFeature::kDialogId);
        SetFocus(controlWindow(0));
    }
    return 0;
}

void GKVWAboutWrapper::updateState() {
    applyState(feature_->uiState());
}
