/*
 * Shows the cover choice as a two-state check box: 2 is checked, anything else is unchecked. A
 * click is read into the feature and then shown again from the feature, so the box reflects what
 * was really stored. updateState redraws the box as well, since the value depends on the page kind
 * selected elsewhere.
 */
#include "ui/GCoversWrapper.h"

#include "ui/GCoversFeature.h"

using namespace platform;

const GWrapper::ControlEntry GCoversWrapper::kControls[] = {{11554, 706}, {0, 0}};

namespace {

constexpr std::int16_t kAddedCover = 2;
constexpr std::int16_t kTrayCover = 1;

} // namespace

GCoversWrapper::GCoversWrapper(GCoversFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GCoversWrapper::~GCoversWrapper() {
    delete feature_;
}

void GCoversWrapper::onAttached() {
    // Converted before the refresh, so a 2 that became 1 is shown unchecked.
    if (feature_->hasFormToTrayAssignments() && feature_->value() == kAddedCover) {
        feature_->setValue(kTrayCover);
    }
    updateControls(1);
}

void GCoversWrapper::readControls() {
    feature_->setValue(IsDlgButtonChecked(dialogWindow(), INT16(controlId(0))) != 0 ? kAddedCover
                                                                                    : 0);
}

void GCoversWrapper::showChoice() {
    CheckDlgButton(dialogWindow(), INT16(controlId(0)), feature_->value() == kAddedCover ? 1 : 0);
}

std::int16_t GCoversWrapper::updateControls(std::int16_t force) {
    const bool changed = force != 0 || feature_->wasChanged();
    if (changed) {
        showChoice();
    }
    afterUpdate();
    return changed ? 1 : 0;
}

void GCoversWrapper::updateState() {
    showChoice();
    applyState(feature_->uiState());
}

std::int16_t GCoversWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if ((feature_->accessFlags() & 1) == 0 && message == WM_COMMAND &&
        wParam == static_cast<WORD>(controlId(0))) {
        if (static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16) == BN_CLICKED) {
            readControls();
            // For a page kind without a cover the write is dropped and the value reads 0, so this
            // clears the tick again.
            updateControls(1);
        }
        return 1;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}
