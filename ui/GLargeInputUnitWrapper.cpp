/*
 * Joins a combo box of unit names to the feature. Attaching fills the box, a refresh selects the
 * stored name, and readControls writes the selected name back.
 */
#include "ui/GLargeInputUnitWrapper.h"
#include "ui/ComboSelection.h"

#include "ui/GLargeInputUnitFeature.h"

#include <string>
#include <vector>

using namespace platform;

const GWrapper::ControlEntry GLargeInputUnitWrapper::kControls[] = {
    {7037, 604}, {7038, 604}, {0, 0}};

GLargeInputUnitWrapper::GLargeInputUnitWrapper(GLargeInputUnitFeature* feature,
                                               const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GLargeInputUnitWrapper::~GLargeInputUnitWrapper() {
    delete feature_;
}

void GLargeInputUnitWrapper::onAttached() {
    std::vector<std::string> texts;
    std::vector<std::string> names;
    feature_->unitList(texts, names);
    // The names are moved into combo_, which later selects and answers by name, so this must come
    // before updateControls and readControls.
    combo_.fill(dialogWindow(), static_cast<INT16>(controlId(0)), texts, std::move(names));
}

std::int16_t GLargeInputUnitWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    enableControl(0, 1);
    combo_.select(feature_->unitName());
    return 1;
}

void GLargeInputUnitWrapper::readControls() {
    if (const std::optional<std::string> name = combo_.selectedName()) {
        // Without a selection the stored name is left alone.
        feature_->setUnitName(*name);
    }
}

void GLargeInputUnitWrapper::updateState() {
    applyState(feature_->uiState());
}

std::int16_t GLargeInputUnitWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    // The base class sees the message only when this gives no answer.
    if (const std::optional<std::int16_t> answer =
            comboSelectionCommand(*this, 0, message, wParam, lParam)) {
        return *answer;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}
