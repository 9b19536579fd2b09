/*
 * Maps four radio buttons to the modes 0 to 3 and back by their place in the control table.
 * updateControls hides and checks the buttons, updateState enables them, and readControls stores
 * the mode.
 */
#include "ui/GRasterizationWrapper.h"

#include "ui/GRasterizationFeature.h"

using namespace platform;

// The radio ids 9021 to 9024 must stay consecutive and in mode order: CheckRadioButton treats them
// as one range, and readControls takes the mode from the entry's place.
const GWrapper::ControlEntry GRasterizationWrapper::kControls[] = {
    {9020, 334}, {9021, 335}, {9022, 336}, {9023, 337}, {9024, 338}, {9004, -1}, {0, 0}};

namespace {

constexpr std::size_t kAutomatic = 1;
constexpr std::size_t kRasterGraphics = 3;
constexpr std::size_t kRasterPage = 4;

} // namespace

GRasterizationWrapper::GRasterizationWrapper(GRasterizationFeature* feature,
                                             const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GRasterizationWrapper::~GRasterizationWrapper() = default;

void GRasterizationWrapper::readControls() {
    // The whole-page button is not tested; 3 is what remains when the loop finds nothing. Entry 2
    // checked gives mode 1.
    std::int16_t mode = 3;
    for (std::size_t entry = kAutomatic; entry <= kRasterGraphics; ++entry) {
        if (IsDlgButtonChecked(dialogWindow(), static_cast<INT16>(controlId(entry))) != 0) {
            mode = static_cast<std::int16_t>(entry - kAutomatic);
            break;
        }
    }
    feature_->setValue(mode);
}

std::int16_t GRasterizationWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    // Hidden buttons are still checked below, so a later readControls gives back the stored mode.
    if (feature_->isOffered() == 0) {
        for (std::size_t entry = 0; entry <= kRasterPage; ++entry) {
            showControl(entry, 0);
        }
    }
    const std::int16_t mode = feature_->value();
    // Mode 1 checks entry 2; a value out of range, such as -1 or 7, checks the whole-page button
    // like 3.
    const std::size_t checked =
        mode >= 0 && mode <= 2 ? kAutomatic + std::size_t(mode) : kRasterPage;
    CheckRadioButton(dialogWindow(), static_cast<INT16>(controlId(kAutomatic)),
                     static_cast<INT16>(controlId(kRasterPage)),
                     static_cast<INT16>(controlId(checked)));
    return 1;
}

void GRasterizationWrapper::updateState() {
    // A read-only sheet: no button may change the mode.
    if ((feature_->accessFlags() & 1) != 0) {
        for (std::size_t entry = kAutomatic; entry <= kRasterPage; ++entry) {
            EnableWindow(controlWindow(entry), FALSE16);
        }
        return;
    }
    // Only state 1 disables; the automatic and vector buttons are not touched on this path.
    EnableWindow(controlWindow(kRasterGraphics),
                 feature_->rasterGraphicsState() == 1 ? FALSE16 : TRUE16);
    EnableWindow(controlWindow(kRasterPage), feature_->uiState() == 1 ? FALSE16 : TRUE16);
}
