/*
 * Connects the booklet feature to a label and a drop-down list. A new selection in the list goes
 * through readControls() into the feature, and a changed feature comes back through
 * updateControls(), which rebuilds the list and selects the current choice.
 */
#include "ui/GBookletWrapper.h"

#include "ui/ChoiceLabels.h"
#include "ui/ChoiceListFill.h"
#include "ui/GBookletFeature.h"

#include <vector>

using namespace platform;

const GWrapper::ControlEntry GBookletWrapper::kControls[] = {{3024, 301}, {3025, 301}, {0, 0}};

namespace {

constexpr std::size_t kList = 1;

} // namespace

GBookletWrapper::GBookletWrapper(GBookletFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GBookletWrapper::~GBookletWrapper() {
    // The base class destructor runs after this, when the feature is already gone.
    delete feature_;
}

void GBookletWrapper::onAttached() {
    list_.set(dialogWindow(), static_cast<INT16>(controlId(kList)));
    fillList();
}

void GBookletWrapper::fillList() {
    std::vector<std::int16_t> choices;
    feature_->availableChoices(choices);
    fillChoiceList(list_, choices, bookletLabelId);
}

std::int16_t GBookletWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (message == WM_COMMAND && wParam == static_cast<WORD>(controlId(kList))) {
        // The notification code sits in the upper half of lParam. Other notifications from the
        // list end here and do not reach the base class.
        if (static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16) != CBN_SELCHANGE) {
            return 0;
        }
        readControls();
        return 1;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}

std::int16_t GBookletWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    const std::int16_t choice = feature_->value();
    // The list must be refilled before the selection, which is looked up by choice number among
    // the entries present.
    fillList();
    list_.comboSelectData(static_cast<DWORD>(static_cast<std::int32_t>(choice)));
    return 1;
}

void GBookletWrapper::readControls() {
    const LONG choice = list_.comboSelectedData();
    // With nothing selected the list reports -1, which is stored as choice 0, no booklet.
    feature_->setValue(static_cast<std::int16_t>(choice == -1 ? 0 : choice));
}

void GBookletWrapper::updateState() {
    applyState(feature_->uiState());
}
