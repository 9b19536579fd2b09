/*
 * Runs the quality details dialog when its button is clicked and reports whether it ended with OK.
 * Both wrappers share runQualityDetails; the XL one adds a step that stores the settings as the
 * user's own choice.
 */
#include "ui/GPQDetailsWrapper.h"

#include "ui/GKVWPrintQualityFeature.h"
#include "ui/GModalRunner.h"

using namespace platform;

const GWrapper::ControlEntry GPQDetailsWrapperXL::kControls[] = {{3034, 321}, {0, 0}};
const GWrapper::ControlEntry GPQDetailsWrapperPCL5::kControls[] = {{3034, 321}, {0, 0}};

std::int16_t runQualityDetails(GWrapper& wrapper, GModalRunner* dialog, UINT message, WORD wParam,
                               LONG lParam) {
    if (message != WM_COMMAND || wParam != static_cast<WORD>(wrapper.controlId(0)) ||
        highWord(lParam) != BN_CLICKED || dialog == nullptr) {
        // 0 covers a foreign message, a missing dialog and, below, a cancelled one; callers cannot
        // tell them apart and need not.
        return 0;
    }
    return dialog->doModal(wrapper.dialogWindow(), 1) == IDOK ? 1 : 0;
}

GPQDetailsWrapperXL::GPQDetailsWrapperXL(GKVWPrintQualityFeature* feature, GModalRunner* dialog,
                                         const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature), dialog_(dialog) {}

// Defined here because the unique_ptr members need the complete feature and dialog types, which
// the header merely declares.
GPQDetailsWrapperXL::~GPQDetailsWrapperXL() = default;

std::int16_t GPQDetailsWrapperXL::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (runQualityDetails(*this, dialog_.get(), message, wParam, lParam) == 0) {
        return 0;
    }
    // Asked after the dialog has closed, so the choice reflects what OK left behind. The answer is
    // 1 whether or not the custom profile is saved.
    if (feature_->currentChoice() == 2) {
        feature_->saveCustom();
    }
    return 1;
}

GPQDetailsWrapperPCL5::GPQDetailsWrapperPCL5(GKVWDefCustPrintQualityFeature* feature,
                                             GModalRunner* dialog, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature), dialog_(dialog) {}

GPQDetailsWrapperPCL5::~GPQDetailsWrapperPCL5() = default;

std::int16_t GPQDetailsWrapperPCL5::onMessage(UINT message, WORD wParam, LONG lParam) {
    return runQualityDetails(*this, dialog_.get(), message, wParam, lParam);
}
