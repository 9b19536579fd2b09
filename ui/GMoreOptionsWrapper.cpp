/*
 * Turns a click on the button at entry 0 into a modal run of the dialog and reports a change just
 * for IDOK; other messages, and a missing dialog, are answered with 0.
 */
#include "ui/GMoreOptionsWrapper.h"

#include "ui/GFeature.h"
#include "ui/GModalRunner.h"

using namespace platform;

const GWrapper::ControlEntry GMoreOptionsWrapper::kControls[] = {{7049, 6180}, {7045, -1}, {0, 0}};

GMoreOptionsWrapper::GMoreOptionsWrapper(GModalRunner* dialog, GFeature* feature,
                                         const ControlEntry* controls)
    : GWrapper(feature, controls), dialog_(dialog), feature_(feature) {}

GMoreOptionsWrapper::~GMoreOptionsWrapper() = default;

std::int16_t GMoreOptionsWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (message != WM_COMMAND || wParam != static_cast<WORD>(controlId(0)) ||
        static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16) != BN_CLICKED ||
        dialog_ == nullptr) {
        return 0;
    }
    const std::int16_t answer = dialog_->doModal(dialogWindow(), 1) == IDOK ? 1 : 0;
    // The focus goes back to the button after OK and Cancel alike.
    SetFocus(controlWindow(0));
    return answer;
}
