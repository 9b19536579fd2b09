/*
 * Shows as text which quality choice the current settings match. On a forced or needed refresh
 * updateControls asks the feature for its choice, picks a string id and hands it to showText,
 * which fills the control at entry 0. The two wrappers differ in how many choices they can name:
 * three in the first, two in the PCL5 one.
 */
#include "ui/GPQLabelWrapper.h"

#include "ui/GKVWPrintQualityFeature.h"
#include "ui/UIHelpers.h"

#include <string>

using namespace platform;

const GWrapper::ControlEntry GPQLabelWrapper::kControls[] = {{9002, -1}, {9001, -1}, {0, 0}};
const GWrapper::ControlEntry GPQLabelWrapperPCL5::kControls[] = {{9002, -1}, {9001, -1}, {0, 0}};

namespace {

constexpr UINT kBestText = 11903;
constexpr UINT kCustomText = 11908;
constexpr UINT kDefaultText = 8008;
constexpr std::size_t kTextLimit = 127;

// The string (empty when it has none) becomes the text of the wrapper's first control.
void showText(GWrapper& wrapper, UINT id) {
    std::string text;
    loadResourceString(id, text);
    // Longer strings are cut to 127 characters; an empty string clears the control.
    SetDlgItemText(wrapper.dialogWindow(), static_cast<INT16>(wrapper.controlId(0)),
                   text.substr(0, kTextLimit).c_str());
}

} // namespace

GPQLabelWrapper::GPQLabelWrapper(GKVWPrintQualityFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GPQLabelWrapper::~GPQLabelWrapper() = default;

std::int16_t GPQLabelWrapper::updateControls(std::int16_t force) {
    // settingsChanged is not asked when the refresh is forced, as when the text has to be shown
    // without a change.
    if (force == 0 && feature_->settingsChanged() == 0) {
        return 0;
    }
    const std::int16_t choice = feature_->currentChoice();
    // The custom text is the fallback for each choice other than 0 and 1.
    UINT text = kCustomText;
    if (choice == 0) {
        text = kBestText;
    } else if (choice == 1) {
        // Passing through uint16_t keeps the id within 0 to 65535, so one with its top bit set is
        // not sign-extended.
        text = static_cast<UINT>(static_cast<std::uint16_t>(feature_->profileTextId()));
    }
    showText(*this, text);
    return 1;
}

void GPQLabelWrapper::updateState() {
    applyState(feature_->uiState());
}

GPQLabelWrapperPCL5::GPQLabelWrapperPCL5(GKVWDefCustPrintQualityFeature* feature,
                                         const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GPQLabelWrapperPCL5::~GPQLabelWrapperPCL5() = default;

std::int16_t GPQLabelWrapperPCL5::updateControls(std::int16_t force) {
    if (force == 0 && feature_->settingsChanged() == 0) {
        return 0;
    }
    showText(*this, feature_->currentChoice() == 0 ? kDefaultText : kCustomText);
    return 1;
}

void GPQLabelWrapperPCL5::updateState() {
    applyState(feature_->uiState());
}
