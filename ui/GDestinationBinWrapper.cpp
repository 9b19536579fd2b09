/*
 * Shows the feature's bins in one combo box and a single fixed text in another. fill rebuilds
 * values_ and the box together, since each item's datum is an index into values_. updateControls
 * goes from the stored value to that index, and readControls goes back from the index to the
 * value. onAttached has to bind both boxes before the first fill.
 */
#include "ui/GDestinationBinWrapper.h"

#include "ui/ComboSelection.h"
#include "ui/GDestinationBinFeature.h"
#include "ui/UIHelpers.h"

#include <algorithm>
#include <string>

using namespace platform;

namespace {

constexpr std::size_t kBinBox = 2;
constexpr std::size_t kSecondBox = 4;
constexpr UINT kNoneText = 11150;
constexpr std::int16_t kTopBin = 1;

} // namespace

GDestinationBinWrapper::GDestinationBinWrapper(GDestinationBinFeature* feature,
                                               const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GDestinationBinWrapper::~GDestinationBinWrapper() {
    delete feature_;
}

void GDestinationBinWrapper::fill() {
    values_.clear();
    std::vector<std::string> names;
    feature_->binList(values_, names);
    bins_.comboResetContent();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The datum travels with its item, so the link to values_ does not depend on the item's
        // position in the box.
        bins_.comboAddStringWithData(names[i], static_cast<DWORD>(i));
    }
    second_.comboResetContent();
    second_.comboAddString(resourceString(kNoneText));
}

void GDestinationBinWrapper::onAttached() {
    bins_.set(dialogWindow(), static_cast<INT16>(controlId(kBinBox)));
    second_.set(dialogWindow(), static_cast<INT16>(controlId(kSecondBox)));
    fill();
}

std::int16_t GDestinationBinWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    fill();
    const auto found = std::find(values_.begin(), values_.end(), feature_->value());
    // A stored value that is no longer listed leaves the freshly filled box without a selection;
    // readControls would then store bin 1.
    if (found != values_.end()) {
        bins_.comboSelectData(static_cast<DWORD>(found - values_.begin()));
    }
    second_.comboSetCurSel(0);
    return 1;
}

void GDestinationBinWrapper::readControls() {
    const LONG selected = bins_.comboSelectedData();
    // The sign is tested first, because CB_ERR is -1 and would become a huge index as an unsigned
    // number.
    const bool listed = selected >= 0 && static_cast<std::size_t>(selected) < values_.size();
    feature_->setValue(listed ? values_[static_cast<std::size_t>(selected)] : kTopBin);
}

void GDestinationBinWrapper::updateState() {
    applyState(feature_->uiState());
    // Comes after applyState, so the second box ends up disabled whatever state was applied.
    enableControl(kSecondBox, 0);
}

std::int16_t GDestinationBinWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (const std::optional<std::int16_t> answer =
            comboSelectionCommand(*this, kBinBox, message, wParam, lParam)) {
        return *answer;
    }
    if (message == WM_COMMAND && wParam == static_cast<WORD>(controlId(kSecondBox))) {
        // The notification code is in the high word of lParam, as 16-bit Windows packs WM_COMMAND.
        const WORD code = static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16);
        return code == CBN_SELCHANGE ? 1 : 0;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}
