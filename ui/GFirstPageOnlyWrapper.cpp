/*
 * Carries a three-valued setting through one check box. The third value, no watermark, cannot be
 * shown by a tick, so both directions ask the feature about the watermark first, and the box is
 * disabled without one.
 */
#include "ui/GFirstPageOnlyWrapper.h"

#include "ui/GFirstPageOnlyFeature.h"

using namespace platform;

const GWrapper::ControlEntry GFirstPageOnlyWrapper::kControls[] = {{6012, 503}, {0, 0}};

namespace {

constexpr std::int16_t kEveryPage = 0;
constexpr std::int16_t kFirstPage = 1;
constexpr std::int16_t kNoWatermark = 2;

} // namespace

GFirstPageOnlyWrapper::GFirstPageOnlyWrapper(GFirstPageOnlyFeature* feature,
                                             const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GFirstPageOnlyWrapper::~GFirstPageOnlyWrapper() {
    // The wrapper deletes the feature, so it must come from new and have no other owner.
    delete feature_;
}

void GFirstPageOnlyWrapper::readControls() {
    std::int16_t value = kNoWatermark;
    if (feature_->hasWatermark()) {
        value =
            IsDlgButtonChecked(dialogWindow(), INT16(controlId(0))) != 0 ? kFirstPage : kEveryPage;
    }
    feature_->setValue(value);
}

std::int16_t GFirstPageOnlyWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    CheckDlgButton(dialogWindow(), INT16(controlId(0)), feature_->value() == kFirstPage ? 1 : 0);
    return 1;
}

void GFirstPageOnlyWrapper::updateState() {
    if (feature_->hasWatermark()) {
        // Forced, because the tick may have been cleared while no watermark was chosen, without
        // the feature's value having changed.
        updateControls(1);
        enableControl(0, 1);
    } else {
        CheckDlgButton(dialogWindow(), INT16(controlId(0)), 0);
        enableControl(0, 0);
    }
}
