/*
 * Links a combo box to the output unit feature: the list is filled on attaching, the stored name
 * is selected on update, and the selection is written back on reading.
 */
#include "ui/GMailboxUnitWrapper.h"

#include "ui/ComboSelection.h"
#include "ui/GMailboxUnitFeature.h"

#include <string>
#include <vector>

using namespace platform;

GMailboxUnitWrapper::GMailboxUnitWrapper(GMailboxUnitFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GMailboxUnitWrapper::~GMailboxUnitWrapper() {
    // The wrapper owns the feature passed to its constructor.
    delete feature_;
}

void GMailboxUnitWrapper::onAttached() {
    std::vector<std::string> texts;
    std::vector<std::string> names;
    feature_->unitList(texts, names);
    combo_.fill(dialogWindow(), static_cast<INT16>(controlId(0)), texts, std::move(names));
}

std::int16_t GMailboxUnitWrapper::updateControls(std::int16_t force) {
    // Without force, the selection is touched only after the unit's name was changed.
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    combo_.select(feature_->unitName());
    return 1;
}

void GMailboxUnitWrapper::readControls() {
    // No selection counts as the empty name, so it removes a unit that was set.
    feature_->setUnitName(combo_.selectedName().value_or(std::string()));
}

void GMailboxUnitWrapper::updateState() {
    applyState(feature_->uiState());
}

std::int16_t GMailboxUnitWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    // Messages the combo helper gives no answer to go on to the base class.
    if (const std::optional<std::int16_t> answer =
            comboSelectionCommand(*this, 0, message, wParam, lParam)) {
        return *answer;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}
