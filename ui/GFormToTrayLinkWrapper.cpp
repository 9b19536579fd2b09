/*
 * Connects three combo boxes and a reset button of a dialog to the table that assigns forms and
 * media types to trays. onAttached fills the tray and form lists once. The media list depends on
 * the tray being set up, so updateControls rebuilds it on each refresh. A user's choice travels
 * through onMessage into the feature, which holds the state, and the controls pick up the result
 * at the next updateControls. The item data of the boxes carries the ids, so list positions have
 * no meaning here.
 */
#include "ui/GFormToTrayLinkWrapper.h"

#include "media/GFormToTrayDatabase.h"
#include "ui/GFormToTrayLinkFeature.h"
#include "ui/UIHelpers.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr std::size_t kTrayBox = 0;
constexpr std::size_t kFormBox = 1;
constexpr std::size_t kMediaBox = 2;
constexpr std::size_t kResetButton = 3;

} // namespace

GFormToTrayLinkWrapper::GFormToTrayLinkWrapper(GFormToTrayLinkFeature* feature,
                                               const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GFormToTrayLinkWrapper::~GFormToTrayLinkWrapper() {
    delete feature_;
}

void GFormToTrayLinkWrapper::onAttached() {
    trays_.set(dialogWindow(), static_cast<INT16>(controlId(kTrayBox)));
    forms_.set(dialogWindow(), static_cast<INT16>(controlId(kFormBox)));
    media_.set(dialogWindow(), static_cast<INT16>(controlId(kMediaBox)));
    std::vector<std::int16_t> trays;
    std::vector<std::string> names;
    feature_->trayList(trays, names);
    trays_.comboResetContent();
    for (std::size_t i = 0; i < trays.size(); ++i) {
        trays_.comboAddStringWithData(names[i], static_cast<DWORD>(static_cast<WORD>(trays[i])));
    }
    std::vector<std::int16_t> forms;
    // The vector still holds the tray names, and the loop below pairs names with forms by index.
    names.clear();
    feature_->formList(forms, names);
    forms_.comboResetContent();
    // The entry for no form borrows the text of the unspecified media type, but its data is
    // kNoForm.
    forms_.comboAddStringWithData(resourceString(GFormToTrayDatabase::kUnspecifiedMediaType),
                                  GFormToTrayLinkFeature::kNoForm);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        forms_.comboAddStringWithData(names[i], static_cast<DWORD>(static_cast<WORD>(forms[i])));
    }
}

void GFormToTrayLinkWrapper::fillMedia() {
    std::vector<std::int16_t> ids;
    std::vector<std::string> texts;
    feature_->mediaList(ids, texts);
    media_.comboResetContent();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        media_.comboAddStringWithData(texts[i], static_cast<DWORD>(static_cast<WORD>(ids[i])));
    }
}

std::int16_t GFormToTrayLinkWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    const std::int16_t tray = feature_->editedTray();
    trays_.comboSelectData(static_cast<DWORD>(tray));
    forms_.comboSelectData(static_cast<DWORD>(static_cast<WORD>(feature_->formForTray(tray))));
    // The list must be rebuilt before the selection below, because its contents depend on the
    // edited tray and the reset drops any earlier selection.
    fillMedia();
    media_.comboSelectData(static_cast<DWORD>(static_cast<WORD>(feature_->mediaTypeForTray(tray))));
    return 1;
}

std::int16_t GFormToTrayLinkWrapper::selected(const GDlgItem& box, std::int16_t fallback) const {
    const LONG data = box.comboSelectedData();
    // A negative answer means no usable selection. Form and media ids were stored through WORD, so
    // an id of -1 sits in the list as 65535, passes this test and narrows back to -1.
    return data < 0 ? fallback : static_cast<std::int16_t>(data);
}

void GFormToTrayLinkWrapper::readControls() {
    // Both boxes are read whichever one changed, so choosing a form keeps the media type shown,
    // and the other way round.
    feature_->assign(feature_->editedTray(), selected(forms_, GFormToTrayLinkFeature::kNoForm),
                     selected(media_, GFormToTrayDatabase::kUnspecifiedMediaType));
}

void GFormToTrayLinkWrapper::updateState() {
    applyState(feature_->uiState());
}

std::int16_t GFormToTrayLinkWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (message != WM_COMMAND) {
        return 0;
    }
    // In the 16-bit WM_COMMAND layout wParam is the control id and the high word of lParam the
    // notification: 0x00011234 gives code 1, CBN_SELCHANGE.
    const WORD code = static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16);
    if (wParam == static_cast<WORD>(controlId(kResetButton)) && code == BN_CLICKED) {
        feature_->resetTable();
        return 1;
    }
    if (code != CBN_SELCHANGE) {
        return 0;
    }
    if (wParam == static_cast<WORD>(controlId(kTrayBox))) {
        feature_->setEditedTray(selected(trays_, GFormToTrayLinkFeature::kFallbackTray));
        return 1;
    }
    if (wParam == static_cast<WORD>(controlId(kFormBox)) ||
        wParam == static_cast<WORD>(controlId(kMediaBox))) {
        readControls();
        return 1;
    }
    return 0;
}
