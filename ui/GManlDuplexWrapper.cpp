/*
 * Shows the two-sided choice in two check boxes and turns them back into the feature's single
 * value. Updating splits that value into "two-sided" and "flip", and reading joins them again,
 * adding the straight path as the feature stores it. The caption is worked out separately from the
 * boxes.
 */
#include "ui/GManlDuplexWrapper.h"

#include "ui/GManlDuplexFeature.h"
#include "ui/UIHelpers.h"

#include <string>

using namespace platform;

const GWrapper::ControlEntry GManlDuplexWrapper::kControls[] = {{3011, 302}, {3012, 303}, {0, 0}};

namespace {

constexpr std::size_t kTwoSided = 0;
constexpr std::size_t kFlip = 1;

} // namespace

GManlDuplexWrapper::GManlDuplexWrapper(GManlDuplexFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GManlDuplexWrapper::~GManlDuplexWrapper() {
    // The wrapper owns the feature passed to its constructor.
    delete feature_;
}

bool GManlDuplexWrapper::ticked(std::size_t index) const {
    return IsDlgButtonChecked(dialogWindow(), static_cast<INT16>(controlId(index))) != 0;
}

void GManlDuplexWrapper::tick(std::size_t index, bool on) {
    CheckDlgButton(dialogWindow(), static_cast<INT16>(controlId(index)), on ? 1 : 0);
}

std::int16_t GManlDuplexWrapper::updateControls(std::int16_t force) {
    std::int16_t updated = 0;
    if (force != 0 || feature_->wasChanged()) {
        const std::int16_t shown = feature_->value();
        tick(kTwoSided, shown != 0);
        // The flip box is cleared as well as greyed, so no old tick shows while printing is
        // one-sided.
        if (shown == 0) {
            tick(kFlip, false);
            enableControl(kFlip, 0);
        } else if (feature_->bookletValue() == 0) {
            enableControl(kFlip, 1);
            // 2 and 4 are the flipped values off and on the straight path.
            tick(kFlip, shown == 2 || shown == 4);
        } else {
            // The booklet's binding decides: flipped exactly in landscape.
            enableControl(kFlip, 0);
            tick(kFlip, !feature_->isPortrait());
        }
        updated = 1;
    }
    // Done on every call, because the answer also depends on media types and paper, whose changes
    // need not show in wasChanged().
    const std::string text =
        resourceString(feature_->needsManualDuplex() == 1 ? kManualTextId : kTwoSidedTextId);
    setDlgItemTextIfChanged(dialogWindow(), static_cast<INT16>(controlId(kTwoSided)), text.c_str());
    return updated;
}

void GManlDuplexWrapper::readControls() {
    std::int16_t shown = 0;
    if (ticked(kTwoSided)) {
        // With both boxes ticked on the straight path this gives 2 + 2 = 4, which the feature
        // stores as 2. With the first box clear, the flip box is ignored and 0 is written.
        shown = static_cast<std::int16_t>((ticked(kFlip) ? 2 : 1) +
                                          (feature_->straightPath() != 0 ? 2 : 0));
    }
    feature_->setValue(shown);
}

void GManlDuplexWrapper::updateState() {
    applyState(feature_->uiState());
}
