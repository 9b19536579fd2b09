/*
 * Keeps three radio buttons, an angle edit and its up-down control in step with the orientation
 * mode and angle of the working copy. User input arrives in onMessage, which stores it through the
 * feature, directly for a scroll and through readControls otherwise, and then calls updateControls
 * with force so that the controls show what was really stored. The preview page supplies the
 * proportions from which the diagonal angle is computed.
 */
#include "dialogs/GWMLocationWrapper.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace platform;

namespace {

constexpr std::int16_t kDiagonalHelpId = 513;
constexpr std::int16_t kHorizontalHelpId = 514;
constexpr std::int16_t kAngledHelpId = 519;
constexpr std::int16_t kAngleHelpId = 520;
constexpr std::int16_t kUpDownHelpId = 524;

// Positions in kControls. The three radio buttons come first, in the order updateControls and
// readControls expect.
constexpr std::size_t kDiagonal = 0;
constexpr std::size_t kHorizontal = 1;
constexpr std::size_t kAngled = 2;
constexpr std::size_t kEdit = 3;
constexpr std::size_t kUpDown = 4;

} // namespace

const GWrapper::ControlEntry GWMLocationWrapper::kControls[] = {{kDiagonalId, kDiagonalHelpId},
                                                                {kHorizontalId, kHorizontalHelpId},
                                                                {kAngledId, kAngledHelpId},
                                                                {kAngleEditId, kAngleHelpId},
                                                                {kUpDownId, kUpDownHelpId},
                                                                {kGroupId, 0},
                                                                {0, 0}};

GWMLocationWrapper::GWMLocationWrapper(GGuardian& owner, MPreviewPageSize* page)
    : GWrapper(&feature_, kControls), feature_(owner), page_(page) {}

void GWMLocationWrapper::onAttached() {
    const HWND upDown = controlWindow(kUpDown);
    // The upper limit in the low word, the lower one in the high word.
    SendMessage(upDown, UDM_SETRANGE, 0,
                static_cast<LONG>(std::uint32_t(std::uint16_t(maximum_)) |
                                  std::uint32_t(std::uint16_t(minimum_)) << 16));
    SendMessage(upDown, UDM_SETBUDDY, static_cast<WORD>(controlWindow(kEdit)), 0);
}

// Callers must handle the empty result, which stands for no page or a width of zero or less; the
// width check also keeps the division valid. A page 300 wide and 400 high gives atan(1.333), about
// 53.13 degrees, hence 53.
std::optional<std::int16_t> GWMLocationWrapper::diagonalAngle() const {
    if (page_ == nullptr) {
        return std::nullopt;
    }
    const std::int32_t width = page_->previewPageWidth();
    if (width <= 0) {
        return std::nullopt;
    }
    const double degrees =
        std::atan(static_cast<double>(page_->previewPageHeight()) / width) * 180 / std::numbers::pi;
    return static_cast<std::int16_t>(degrees);
}

// The angle comes in as 32 bits so that it is limited before it is narrowed: 400 becomes 360 and
// -5 becomes 0.
std::int16_t GWMLocationWrapper::clamped(std::int32_t angle) const {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(angle, minimum_, maximum_));
}

void GWMLocationWrapper::readControls() {
    const HWND dialog = dialogWindow();
    if (IsDlgButtonChecked(dialog, static_cast<INT16>(controlId(kDiagonal))) != 0) {
        feature_.setOrientationMode(GWatermarkFeature::kDiagonal);
        // Without a usable page the mode still changes, while the angle stored before stays.
        if (const std::optional<std::int16_t> diagonal = diagonalAngle()) {
            feature_.setAngle(*diagonal);
        }
    } else if (IsDlgButtonChecked(dialog, static_cast<INT16>(controlId(kHorizontal))) != 0) {
        feature_.setOrientationMode(GWatermarkFeature::kHorizontal);
        feature_.setAngle(0);
    } else {
        BOOL translated = FALSE16;
        const UINT typed =
            GetDlgItemInt(dialog, static_cast<INT16>(controlId(kEdit)), &translated, FALSE16);
        // Text that is no number leaves translated at zero; the stored angle is then used again,
        // and the forced update that follows in onMessage puts it back into the edit.
        value_ =
            translated != FALSE16 ? clamped(static_cast<std::int32_t>(typed)) : feature_.angle();
        feature_.setOrientationMode(GWatermarkFeature::kAtAngle);
        feature_.setAngle(value_);
    }
}

std::int16_t GWMLocationWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_.anyWatermarkKeyChanged()) {
        return 1;
    }
    const HWND dialog = dialogWindow();
    const auto first = static_cast<INT16>(controlId(kDiagonal));
    const auto last = static_cast<INT16>(controlId(kAngled));
    // Starts from the stored angle, which the diagonal and horizontal cases replace only when the
    // page yields a diagonal. Here only the display changes; the working copy is not written.
    std::int16_t shown = feature_.angle();
    switch (feature_.orientationMode()) {
    case GWatermarkFeature::kDiagonal:
        CheckRadioButton(dialog, first, last, first);
        enableControl(kEdit, 0);
        enableControl(kUpDown, 0);
        shown = diagonalAngle().value_or(shown);
        break;
    case GWatermarkFeature::kHorizontal:
        CheckRadioButton(dialog, first, last, static_cast<INT16>(controlId(kHorizontal)));
        enableControl(kEdit, 0);
        enableControl(kUpDown, 0);
        shown = diagonalAngle() ? 0 : shown;
        break;
    default:
        CheckRadioButton(dialog, first, last, last);
        enableControl(kEdit, 1);
        enableControl(kUpDown, 1);
        // The up-down is given the current angle, so that its next step starts from the value in
        // the edit.
        SendMessage(controlWindow(kUpDown), UDM_SETPOS, 0, shown);
        break;
    }
    SetDlgItemInt(dialog, static_cast<INT16>(controlId(kEdit)),
                  static_cast<UINT>(static_cast<std::uint16_t>(shown)), FALSE16);
    return 1;
}

std::int16_t GWMLocationWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    const WORD edit = static_cast<WORD>(controlId(kEdit));
    switch (message) {
    // A step of the up-down sets both the angle and the at-angle mode. The position is read as a
    // signed word, so a value below zero is clamped to 0 and not taken for a large one.
    case WM_VSCROLL: {
        SendMessage(controlWindow(kEdit), EM_SETSEL, 0, 0);
        value_ = clamped(static_cast<std::int16_t>(static_cast<DWORD>(lParam) & 0xFFFF));
        feature_.setAngle(value_);
        feature_.setOrientationMode(GWatermarkFeature::kAtAngle);
        updateControls(1);
        return 1;
    }
    case WM_COMMAND:
        // The edit is read only when it loses the focus. Acting on each keystroke would clamp and
        // rewrite a number while it is still being typed.
        if (!hasControlId(static_cast<std::int16_t>(wParam)) ||
            (wParam == edit &&
             static_cast<WORD>(static_cast<DWORD>(lParam) >> 16) != EN_KILLFOCUS)) {
            return 0;
        }
        readControls();
        updateControls(1);
        return 1;
    case WM_NOTIFY:
        if (!hasControlId(static_cast<std::int16_t>(wParam)) || wParam == edit) {
            return 0;
        }
        readControls();
        updateControls(1);
        return 1;
    default:
        return 0;
    }
}

void GWMLocationWrapper::updateState() {
    applyState(feature_.dialogRestriction());
}
