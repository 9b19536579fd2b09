/*
 * Shows the feature's resolution choices in a combo box and writes the user's pick back through
 * the feature. Each item carries its choice number as item data, so selecting and reading go by
 * number, not by position or text. A refresh runs from the feature to the list, a selection change
 * from the list to the feature.
 */
#include "ui/GResolutionWrapper.h"

#include "ui/GResolutionFeature.h"
#include "ui/UIHelpers.h"

#include <string>
#include <vector>

using namespace platform;

const GWrapper::ControlEntry GResolutionWrapper::kControls[] = {{9008, 326}, {9009, 326}, {0, 0}};

namespace {

constexpr std::size_t kList = 1;

} // namespace

GResolutionWrapper::GResolutionWrapper(GResolutionFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

// Defaulted here because the owning pointer needs the complete feature type, which the header only
// forward-declares.
GResolutionWrapper::~GResolutionWrapper() = default;

void GResolutionWrapper::onAttached() {
    list_.set(dialogWindow(), static_cast<INT16>(controlId(kList)));
    fillList();
}

void GResolutionWrapper::fillList() {
    std::vector<std::int16_t> choices;
    feature_->availableChoices(choices);
    list_.comboResetContent();
    for (const std::int16_t choice : choices) {
        const std::int32_t label = GResolutionFeature::labelId(choice);
        std::string text;
        // Skipped choices make list positions differ from choice numbers, hence the item data.
        if (label > 0 && loadResourceString(static_cast<UINT>(label), text) > 0) {
            list_.comboAddStringWithData(text, static_cast<DWORD>(choice));
        }
    }
}

std::int16_t GResolutionWrapper::updateControls(std::int16_t /*force*/) {
    const std::int16_t choice = feature_->currentChoice();
    fillList();
    // The selection must follow the refill, which empties the list and drops its selection.
    list_.comboSelectData(static_cast<DWORD>(choice));
    return 1;
}

void GResolutionWrapper::readControls() {
    const auto choice = static_cast<std::int16_t>(list_.comboSelectedData());
    if (feature_->isExtended()) {
        feature_->writeChoiceExtended(choice);
    } else {
        feature_->writeChoice(choice);
    }
}

std::int16_t GResolutionWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (message == WM_COMMAND && wParam == static_cast<WORD>(controlId(kList))) {
        // Win16 passes the notification code in the high word of lParam.
        if (highWord(lParam) != CBN_SELCHANGE) {
            return 0;
        }
        readControls();
        return 1;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}

void GResolutionWrapper::updateState() {
    applyState(feature_->uiState());
}
