/*
 * Moves the number of copies between the edit field and the feature. Leaving the edit, leaving the
 * page and pressing an arrow all go through readControls, which stores a number only when one
 * could be read. updateControls goes the other way, writing the stored value to the edit and
 * choosing the label. The constructor already asks the feature for its limits, so the feature must
 * not be null.
 */
#include "ui/GCopiesWrapper.h"

#include "platform/win16/MessageRecords.h"
#include "ui/GCopiesFeature.h"
#include "ui/NumberField.h"

#include <algorithm>

using namespace platform;

const GWrapper::ControlEntry GCopiesWrapper::kControls[] = {{1021, 101}, {1022, 101}, {1024, 101},
                                                            {1023, 101}, {1020, -1},  {0, 0}};

namespace {

constexpr std::size_t kEdit = 0;
constexpr std::size_t kUpDown = 1;
constexpr std::size_t kSingularLabel = 2;
constexpr std::size_t kPluralLabel = 3;

} // namespace

GCopiesWrapper::GCopiesWrapper(GCopiesFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature), maximum_(feature->maximum()),
      minimum_(feature->minimum()), step_(feature->step()) {}

GCopiesWrapper::~GCopiesWrapper() {
    delete feature_;
}

void GCopiesWrapper::onAttached() {
    const HWND upDown = controlWindow(kUpDown);
    // The upper limit in the low word, the lower one in the high word.
    const auto limits = static_cast<LONG>(static_cast<std::uint32_t>(std::uint16_t(maximum_)) |
                                          (std::uint32_t(std::uint16_t(minimum_)) << 16));
    // The range goes first, since the control limits a position to its current range. The casts
    // through 16 bits keep a negative limit out of the other word; 1 to 999 packs as 0x000103E7.
    SendMessage(upDown, UDM_SETRANGE, 0, limits);
    SendMessage(upDown, UDM_SETPOS, 0, feature_->rangeValue());
}

std::int16_t GCopiesWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    switch (message) {
    case WM_NOTIFY: {
        if (wParam == static_cast<WORD>(controlId(kUpDown))) {
            const std::optional<UpDownNotify> notify = upDownNotifyOf(lParam);
            if (notify && notify->header.code == UDN_DELTAPOS) {
                // Only the sign of the notified delta counts; the distance is the feature's own
                // step.
                stepBy(notify->delta > 0 ? step_ : static_cast<std::int16_t>(-step_));
            }
            return 1;
        }
        const std::optional<NotifyHeader> header = notifyHeaderOf(lParam);
        if (header && header->code == PSN_KILLACTIVE) {
            readControls();
            return 1;
        }
        return 0;
    }
    case WM_COMMAND:
        if (wParam == static_cast<WORD>(controlId(kEdit)) &&
            static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16) == EN_KILLFOCUS) {
            readControls();
            // Forced, so that a number that was clamped replaces what was typed: 1200 with a
            // maximum of 999 shows as 999.
            updateControls(1);
            return 1;
        }
        return 0;
    case WM_VSCROLL:
        // The up-down control moved: caret at the start, nothing selected.
        SendMessage(controlWindow(kEdit), EM_SETSEL, 0, 0);
        return 0;
    default:
        return 0;
    }
}

void GCopiesWrapper::readControls() {
    std::int16_t typed = 0;
    if (readClampedNumber(dialogWindow(), static_cast<INT16>(controlId(kEdit)), minimum_, maximum_,
                          typed)) {
        feature_->setValue(typed);
    }
}

void GCopiesWrapper::stepBy(std::int16_t delta) {
    readControls();
    // Added in 32 bits, so 32767 plus 1 is clamped as 32768 instead of wrapping negative.
    std::int32_t value = feature_->value() + delta;
    value = std::max<std::int32_t>(value, minimum_);
    value = std::min<std::int32_t>(value, maximum_);
    feature_->setValue(static_cast<std::int16_t>(value));
}

std::int16_t GCopiesWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    const INT16 edit = static_cast<INT16>(controlId(kEdit));
    const std::int16_t value = feature_->value();
    showNumberIfChanged(dialogWindow(), edit, value);
    showCountLabel(value);
    return 1;
}

void GCopiesWrapper::showCountLabel(std::int16_t count) {
    const bool one = count == 1;
    // The old label is hidden first because both sit at one place. A count of 0 takes the plural.
    showControl(one ? kPluralLabel : kSingularLabel, 0);
    showControl(one ? kSingularLabel : kPluralLabel, 1);
}

void GCopiesWrapper::updateState() {
    applyState(feature_->uiState());
}
