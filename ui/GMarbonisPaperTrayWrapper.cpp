/*
 * Ties the paper source combo box to the tray feature. Tray ids travel as item data: fillCombo
 * stores them, updateControls finds the current tray by them, and readControls hands the chosen
 * one to setValue. onAttached binds and fills the combo box but selects nothing; the selection is
 * made by updateControls.
 */
#include "ui/GMarbonisPaperTrayWrapper.h"

#include "ui/GMarbonisFirstOtherAndCoverPagesFeature.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr std::int16_t kSourceHelpId = 205;

} // namespace

const GWrapper::ControlEntry GMarbonisPaperTrayWrapper::kControls[] = {
    {kComboId, kSourceHelpId}, {kLabelId, kSourceHelpId}, {0, 0}};

GMarbonisPaperTrayWrapper::GMarbonisPaperTrayWrapper(GGuardian& owner)
    : GWrapper(&feature_, kControls), feature_(owner) {}

void GMarbonisPaperTrayWrapper::onAttached() {
    combo_.set(dialogWindow(), static_cast<INT16>(controlId(0)));
    fillCombo();
}

std::int16_t GMarbonisPaperTrayWrapper::updateControls(std::int16_t force) {
    if (force != 0 || feature_.wasChanged()) {
        fillCombo();
    }
    // The selection is set even without a refill. The tray is widened through LONG exactly as in
    // fillCombo, so the two values compare equal.
    combo_.comboSelectData(static_cast<DWORD>(static_cast<LONG>(feature_.value())));
    return 1;
}

void GMarbonisPaperTrayWrapper::readControls() {
    feature_.setValue(combo_.comboGetCurSel() == CB_ERR
                          ? GMarbonisFirstOtherAndCoverPagesFeature::kAutomaticTray
                          : static_cast<std::int16_t>(combo_.comboSelectedData()));
}

std::int16_t GMarbonisPaperTrayWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (message == WM_COMMAND && wParam == static_cast<WORD>(kComboId)) {
        if (static_cast<WORD>(static_cast<DWORD>(lParam) >> 16) == CBN_SELCHANGE) {
            readControls();
            return 1;
        }
        // Other notifications of this combo box end here; messages of other controls go on to the
        // base class.
        return 0;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}

void GMarbonisPaperTrayWrapper::updateState() {
    applyState(feature_.uiState());
}

void GMarbonisPaperTrayWrapper::fillCombo() {
    combo_.comboResetContent();
    std::vector<std::int16_t> ids;
    std::vector<std::string> names;
    // The answer can be ignored: on false both lists are empty and the loop adds nothing.
    // Otherwise names[i] belongs to ids[i].
    feature_.trayList(ids, &names);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        combo_.comboAddStringWithData(names[i], static_cast<DWORD>(static_cast<LONG>(ids[i])));
    }
}
