#include "ui/GLargeInputUnitWrapper.h"
#include "ui/ComboSelection.h"

#include "ui/GLargeInputUnitFeature.h"

#include <algorithm>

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
    names_.clear();
    std::vector<std::string> texts;
    feature_->unitList(texts, names_);
    combo_.set(dialogWindow(), static_cast<INT16>(controlId(0)));
    combo_.comboResetContent();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        combo_.comboAddStringWithData(texts[i], static_cast<DWORD>(i));
    }
}

std::int16_t GLargeInputUnitWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    enableControl(0, 1);
    const auto found = std::find(names_.begin(), names_.end(), feature_->unitName());
    if (found != names_.end()) {
        combo_.comboSelectData(static_cast<DWORD>(found - names_.begin()));
    }
    return 1;
}

void GLargeInputUnitWrapper::readControls() {
    const LONG selected = combo_.comboSelectedData();
    if (selected >= 0 && static_cast<std::size_t>(selected) < names_.size()) {
        feature_->setUnitName(names_[static_cast<std::size_t>(selected)]);
    }
}

void GLargeInputUnitWrapper::updateState() {
    applyState(feature_->uiState());
}

std::int16_t GLargeInputUnitWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (const std::optional<std::int16_t> answer =
            comboSelectionCommand(*this, 0, message, wParam, lParam)) {
        return *answer;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}
