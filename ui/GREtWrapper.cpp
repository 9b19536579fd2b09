/*
 * Moves a pair of radio buttons to and from the enhancement value. Reading looks at the on button
 * alone and stores 4 or 0, so a level such as 2 shows as off and becomes 0 once the buttons are
 * read.
 */
#include "ui/GREtWrapper.h"

#include "ui/GREtFeature.h"
#include "ui/GResolutionFeature.h"

using namespace platform;

const GWrapper::ControlEntry GREtWrapper::kControls[] = {
    {9013, 329}, {9014, 330}, {9012, 329}, {0, 0}};

namespace {

constexpr std::size_t kOnButton = 0;
constexpr std::size_t kOffButton = 1;

} // namespace

GREtWrapper::GREtWrapper(GREtFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GREtWrapper::~GREtWrapper() = default;

void GREtWrapper::readControls() {
    const bool on =
        IsDlgButtonChecked(dialogWindow(), static_cast<INT16>(controlId(kOnButton))) != 0;
    feature_->setValue(on ? GREtFeature::kOn : 0);
}

std::int16_t GREtWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    // Value 4 shows on at 600 by 600 but off at 1200 by 1200; the stored 4 is not changed.
    const bool on = feature_->value() == GREtFeature::kOn &&
                    feature_->resolutionChoice() != GResolutionFeature::kCrispel1200;
    const auto first = static_cast<INT16>(controlId(kOnButton));
    const auto last = static_cast<INT16>(controlId(kOffButton));
    // Clears all buttons with ids from first to last, so the on id must stay below the off id.
    CheckRadioButton(dialogWindow(), first, last, on ? first : last);
    return 1;
}

void GREtWrapper::updateState() {
    applyState(feature_->uiState());
}
