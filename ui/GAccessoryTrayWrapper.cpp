/*
 * Translates between one kind number and a check box with two radio buttons. updateControls shows
 * the feature's kind, and readControls works out a kind from the buttons and gives it back to the
 * feature, which the wrapper owns.
 */
#include "ui/GAccessoryTrayWrapper.h"

#include "ui/GAccessoryTrayFeature.h"

using namespace platform;

GAccessoryTrayWrapper::GAccessoryTrayWrapper(GAccessoryTrayFeature* feature,
                                             const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GAccessoryTrayWrapper::~GAccessoryTrayWrapper() {
    delete feature_;
}

// Gives readControls a usable fallback: a ticked box with neither radio selected then reads as
// kind 4.
void GAccessoryTrayWrapper::onAttached() {
    feature_->resetLastChoice();
}

bool GAccessoryTrayWrapper::checked(std::size_t index) const {
    return IsDlgButtonChecked(dialogWindow(), static_cast<INT16>(controlId(index))) != 0;
}

void GAccessoryTrayWrapper::check(std::size_t index, bool on) const {
    CheckDlgButton(dialogWindow(), static_cast<INT16>(controlId(index)), on ? 1 : 0);
}

// Answers 1 when the controls were rewritten and 0 when an unforced call found no change.
std::int16_t GAccessoryTrayWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    const std::int16_t kind = feature_->trayKind();
    check(0, kind != 0);
    check(1, kind == GAccessoryTrayFeature::kFirstKind);
    check(2, kind == GAccessoryTrayFeature::kSecondKind);
    enableControl(1, kind != 0 ? 1 : 0);
    enableControl(2, kind != 0 ? 1 : 0);
    return 1;
}

// The box decides first: while it is clear, a radio still marked is ignored and the kind is 0.
void GAccessoryTrayWrapper::readControls() {
    std::int16_t kind = 0;
    if (checked(0)) {
        kind = checked(1)   ? GAccessoryTrayFeature::kFirstKind
               : checked(2) ? GAccessoryTrayFeature::kSecondKind
                            : feature_->lastChoice();
    }
    feature_->setTrayKind(kind);
}

void GAccessoryTrayWrapper::updateState() {
    applyState(feature_->uiState());
}
