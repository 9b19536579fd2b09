/*
 * Fills a combo box with the sizes the feature offers and carries the choice both ways by item
 * value, not by position in the list. onAttached must run first, since it binds the combo box that
 * the other methods use.
 */
#include "ui/GStlheadDWSWrapper.h"

#include "ui/ComboSelection.h"
#include "ui/GStlheadDWSFeature.h"
#include "ui/UIHelpers.h"

#include <string>

using namespace platform;

GStlheadDWSWrapper::GStlheadDWSWrapper(GStlheadDWSFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

// The wrapper owns the feature handed to its constructor.
GStlheadDWSWrapper::~GStlheadDWSWrapper() {
    delete feature_;
}

void GStlheadDWSWrapper::onAttached() {
    combo_.set(dialogWindow(), static_cast<INT16>(controlId(0)));
    combo_.comboResetContent();
    for (const GStlheadDWSFeature::Item& item : feature_->offeredItems()) {
        const std::string text = resourceString(item.stringId);
        // A size without a text is left out; as the data identify the items, the gap does not
        // shift the others.
        if (!text.empty()) {
            combo_.comboAddStringWithData(text, static_cast<DWORD>(item.item));
        }
    }
}

std::int16_t GStlheadDWSWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    combo_.comboSelectData(static_cast<DWORD>(feature_->item()));
    return 1;
}

void GStlheadDWSWrapper::readControls() {
    const LONG selected = combo_.comboSelectedData();
    // A negative result is no selection, and the stored work space then stays as it is.
    if (selected >= 0) {
        feature_->setItem(static_cast<std::int16_t>(selected));
    }
}

void GStlheadDWSWrapper::updateState() {
    applyState(feature_->uiState());
}

std::int16_t GStlheadDWSWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    // Even an answer of 0 ends the handling; only an empty optional passes the message on to the
    // base class.
    if (const std::optional<std::int16_t> answer =
            comboSelectionCommand(*this, 0, message, wParam, lParam)) {
        return *answer;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}
