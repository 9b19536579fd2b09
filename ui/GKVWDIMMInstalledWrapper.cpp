/*
 * Keeps a check box, a push button and the feature's on/off value in step. A refresh copies the
 * value into the box and notes in pending_ whether it was off. A click on the box first writes the
 * value through the feature, then uses that note to decide whether the dialog opens by itself.
 */
#include "ui/GKVWDIMMInstalledWrapper.h"

#include "ui/GKVWDIMMInstalledFeature.h"
#include "ui/GModalRunner.h"

using namespace platform;

namespace {

constexpr std::size_t kBox = 1;
constexpr std::size_t kButton = 2;

} // namespace

GKVWDIMMInstalledWrapper::GKVWDIMMInstalledWrapper(GKVWDIMMInstalledFeature* feature,
                                                   GModalRunner* dialog,
                                                   const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature), dialog_(dialog) {}

GKVWDIMMInstalledWrapper::~GKVWDIMMInstalledWrapper() = default;

bool GKVWDIMMInstalledWrapper::boxTicked() const {
    return IsDlgButtonChecked(dialogWindow(), static_cast<INT16>(controlId(kBox))) != 0;
}

void GKVWDIMMInstalledWrapper::runDialog() {
    if (dialog_ != nullptr) {
        dialog_->doModal(dialogWindow(), 1);
    }
}

std::int16_t GKVWDIMMInstalledWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    // Only 1 counts as on; another value clears the box, disables the button and arms pending_.
    const bool on = feature_->value() == 1;
    pending_ = on ? 0 : 1;
    CheckDlgButton(dialogWindow(), static_cast<INT16>(controlId(kBox)), on ? 1 : 0);
    enableControl(kButton, on ? 1 : 0);
    return 1;
}

void GKVWDIMMInstalledWrapper::readControls() {
    feature_->setValue(boxTicked() ? 1 : 0);
}

void GKVWDIMMInstalledWrapper::updateState() {
    applyState(feature_->uiState());
    enableControl(kButton, boxTicked() ? 1 : 0);
}

std::int16_t GKVWDIMMInstalledWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    // Win16 packs the notification code into the high word of lParam and the control id into
    // wParam.
    if (message != WM_COMMAND ||
        static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16) != BN_CLICKED) {
        return 0;
    }
    if (wParam == static_cast<WORD>(controlId(kBox))) {
        readControls();
        enableControl(kButton, boxTicked() ? 1 : 0);
        if (boxTicked() && pending_ != 0) {
            // Cleared before the dialog runs, so ticking again does not reopen it until a refresh
            // finds the value off.
            pending_ = 0;
            runDialog();
        }
        return 1;
    }
    if (wParam == static_cast<WORD>(controlId(kButton))) {
        runDialog();
        return 1;
    }
    return 0;
}
