/*
 * Opens the details dialog on a button click and settles the watermark feature afterwards. Editing
 * begins and the selected name is noted before the dialog runs, so that a cancelled run can return
 * to it. An accepted run commits pending work and sets the print mode from the name selected by
 * then.
 */
#include "dialogs/GWMDetailsWrapper.h"

#include <string>

using namespace platform;

namespace {

constexpr std::int16_t kButtonHelpId = 502;

} // namespace

const GWrapper::ControlEntry GWMDetailsWrapper::kControls[] = {{kButtonId, kButtonHelpId}, {0, 0}};

GWMDetailsWrapper::GWMDetailsWrapper(GGuardian& owner, GModalRunner* details)
    : GWrapper(&feature_, kControls), details_(details), feature_(owner) {}

std::int16_t GWMDetailsWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    // In Win16 WM_COMMAND carries the control id in wParam and the notification code in the high
    // word of lParam.
    if (message == WM_COMMAND && wParam == static_cast<WORD>(controlId(0)) &&
        static_cast<WORD>(static_cast<DWORD>(lParam) >> 16) == BN_CLICKED) {
        return runDetails();
    }
    return 0;
}

std::int16_t GWMDetailsWrapper::runDetails() {
    feature_.beginEditing();
    std::string before;
    feature_.selectedName(before);
    // With no runner the result is 0, which takes the cancel path below.
    const std::int16_t result = details_ != nullptr ? details_->doModal(dialogWindow(), 0) : 0;
    if (result == IDOK) {
        const std::int16_t state = feature_.editState();
        if (state == 1 || state == 2 || state == 4) {
            feature_.commitWorkingCopy();
        }
        feature_.setDialogRefreshFlag(0);
        std::string selected;
        feature_.selectedName(selected);
        feature_.updatePrintMode(selected);
    } else {
        if (feature_.findByName(before) != nullptr) {
            feature_.selectWatermark(before);
        }
        // No name goes with state 0, a name with 3; neither is a state that the OK path commits.
        feature_.setEditState(before.empty() ? 0 : 3);
        feature_.setDialogRefreshFlag(0);
    }
    return 1;
}

void GWMDetailsWrapper::updateState() {
    applyState(0);
    // Done after applyState, so that the general state cannot undo this disabling.
    if (feature_.canEditDetails() == 0) {
        enableControl(0, 0);
    }
}
