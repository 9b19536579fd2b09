/*
 * Keeps an edit field and a scroll bar in step with one scale held by the feature. Input from
 * either control is clamped and stored in the feature first; after a focus loss or a scroll a
 * forced refresh then sets both controls from there, so neither is set directly from the other.
 */
#include "ui/GScaleWrapper.h"

#include "platform/win16/Controls.h"
#include "platform/win16/MessageRecords.h"
#include "ui/GScaleFeature.h"
#include "ui/NumberField.h"

#include <algorithm>

using namespace platform;

const GWrapper::ControlEntry GScaleWrapper::kControls[] = {
    {6021, 505}, {6022, 505}, {6023, 506}, {0, 0}};

namespace {

constexpr std::size_t kEdit = 0;
constexpr std::size_t kScrollBar = 2;
constexpr std::int16_t kThumbNearEnd = 390;

} // namespace

// The page step is computed from step_, which must stay declared before pageStep_, as members are
// initialised in declaration order. A step of 1 gives a page of 10.
GScaleWrapper::GScaleWrapper(GScaleFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature), maximum_(feature->maximum()),
      minimum_(feature->minimum()), step_(feature->step()),
      pageStep_(static_cast<std::int16_t>(10 * step_)) {}

GScaleWrapper::~GScaleWrapper() {
    delete feature_;
}

void GScaleWrapper::onAttached() {
    const HWND bar = controlWindow(kScrollBar);
    // The range goes first, because Windows keeps a scroll position within the current range.
    SetScrollRange(bar, SB_CTL, minimum_, maximum_, FALSE16);
    SetScrollPos(bar, SB_CTL, feature_->rangeValue(), FALSE16);
}

void GScaleWrapper::clampThumb(std::int16_t& value) {
    if (value > kThumbNearEnd) {
        value = maximum_;
    }
}

std::int16_t GScaleWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    switch (message) {
    case WM_NOTIFY:
        if (wParam == static_cast<WORD>(controlId(kEdit))) {
            return 0;
        }
        readControls();
        return 1;
    case WM_COMMAND:
        if (wParam == static_cast<WORD>(controlId(kEdit)) &&
            static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16) == EN_KILLFOCUS) {
            readControls();
            // Forced, so that a typed number outside the range is replaced in the field by the
            // clamped one.
            updateControls(1);
            return 1;
        }
        return 0;
    case WM_HSCROLL: {
        SendMessage(controlWindow(kEdit), EM_SETSEL, 0, 0);
        // Held in 32 bits so that a step past either end cannot wrap before the clamp below. With
        // a maximum of 400, a page of 10 added to 395 gives 405 and is stored as 400.
        std::int32_t value = feature_->value();
        // In Win16 the scroll code comes in wParam and the thumb position in the low word of
        // lParam.
        const auto thumb = static_cast<std::int16_t>(lParam & 0xFFFF);
        switch (wParam) {
        case SB_LINEUP:
            value -= step_;
            break;
        case SB_LINEDOWN:
            value += step_;
            break;
        case SB_PAGEUP:
            value -= pageStep_;
            break;
        case SB_PAGEDOWN:
            value += pageStep_;
            break;
        case SB_THUMBPOSITION: {
            std::int16_t position = thumb;
            clampThumb(position);
            value = position;
            break;
        }
        // While the thumb is dragged its position is taken as it is; clampThumb applies only on
        // release.
        case SB_THUMBTRACK:
            value = thumb;
            break;
        // Other codes, such as the end of a scroll, store the value unchanged and still refresh.
        default:
            break;
        }
        value = std::max<std::int32_t>(value, minimum_);
        value = std::min<std::int32_t>(value, maximum_);
        feature_->setValue(static_cast<std::int16_t>(value));
        updateControls(1);
        return 1;
    }
    default:
        return 0;
    }
}

void GScaleWrapper::readControls() {
    if (IsWindowEnabled(controlWindow(kEdit)) == FALSE16) {
        return;
    }
    std::int16_t typed = 0;
    // When no number can be read, the stored scale stays as it was.
    if (readClampedNumber(dialogWindow(), static_cast<INT16>(controlId(kEdit)), minimum_, maximum_,
                          typed)) {
        feature_->setValue(typed);
    }
}

std::int16_t GScaleWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    const INT16 edit = static_cast<INT16>(controlId(kEdit));
    const std::int16_t value = feature_->fitActive() ? feature_->fitPercent() : feature_->value();
    showNumberIfChanged(dialogWindow(), edit, value);
    // The thumb moves in any state, but the bar is redrawn at once only in state 0.
    SetScrollPos(controlWindow(kScrollBar), SB_CTL, value,
                 feature_->uiState() == 0 ? TRUE16 : FALSE16);
    return 1;
}

void GScaleWrapper::updateState() {
    applyState(feature_->uiState());
}
