/*
 * Translates between an angle of 0, 90, 180 or 270 and two radio buttons plus a turn box.
 * readControls builds the angle from the buttons, corrects it against the old one and adjusts the
 * duplex binding; updateControls shows the stored angle and decides whether the turn box can be
 * used.
 */
#include "ui/GOrientationWrapper.h"

#include "ui/GOrientationFeature.h"

using namespace platform;

const GWrapper::ControlEntry GOrientationWrapper::kControls[] = {
    {1031, 102}, {1032, 103}, {1033, 104}, {1030, -1}, {0, 0}};

namespace {

constexpr std::size_t kPortrait = 0;
constexpr std::size_t kLandscape = 1;
constexpr std::size_t kTurnBox = 2;

bool isUpright(std::int16_t angle) {
    return angle == 0 || angle == 180;
}
bool isSideways(std::int16_t angle) {
    return angle == 90 || angle == 270;
}

} // namespace

GOrientationWrapper::GOrientationWrapper(GOrientationFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GOrientationWrapper::~GOrientationWrapper() {
    delete feature_;
}

void GOrientationWrapper::readControls() {
    // The old angle must be fetched before setValue, because both the correction and the binding
    // test compare with it.
    const std::int16_t old = feature_->value();
    std::int16_t angle = 0;
    // Landscape takes the turn box at its word, while portrait first needs media at 180 degrees
    // and is otherwise stored as 0.
    if (isChecked(kLandscape)) {
        angle = isChecked(kTurnBox) ? 270 : 90;
    } else if (feature_->supportsAngle(180)) {
        angle = isChecked(kTurnBox) ? 180 : 0;
    }
    // Changing only between portrait and landscape drops the half turn.
    if (old == 270 && angle == 180) {
        angle = 0;
    } else if (old == 180 && angle == 270) {
        angle = 90;
    }
    feature_->setValue(angle);
    // From 0 to 90 the edges are exchanged; from 0 to 180 or from 90 to 270 the page keeps its
    // direction and they stay.
    if ((isUpright(old) && isSideways(angle)) || (isSideways(old) && isUpright(angle))) {
        feature_->swapDuplexBinding();
    }
}

std::int16_t GOrientationWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    const std::int16_t angle = feature_->value();
    bool landscape = false;
    bool turned = false;
    if (feature_->supportsAngle(180)) {
        enableControl(kTurnBox, 1);
        landscape = isSideways(angle);
        turned = angle == 180 || angle == 270;
    } else if (angle == 0) {
        enableControl(kTurnBox, 0);
    } else {
        enableControl(kTurnBox, 1);
        landscape = true;
        turned = angle == 270;
    }
    // CheckRadioButton clears the whole id range from first to last, so the portrait id must not
    // be above the landscape id and no foreign button may lie between them.
    CheckRadioButton(dialogWindow(), static_cast<INT16>(controlId(kPortrait)),
                     static_cast<INT16>(controlId(kLandscape)),
                     static_cast<INT16>(controlId(landscape ? kLandscape : kPortrait)));
    check(kTurnBox, turned);
    return 1;
}

void GOrientationWrapper::updateState() {
    applyState(feature_->uiState());
}

bool GOrientationWrapper::isChecked(std::size_t index) const {
    return IsDlgButtonChecked(dialogWindow(), static_cast<INT16>(controlId(index))) != 0;
}

void GOrientationWrapper::check(std::size_t index, bool checked) const {
    CheckDlgButton(dialogWindow(), static_cast<INT16>(controlId(index)), checked ? 1 : 0);
}
