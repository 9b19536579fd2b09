/*
 * Keeps a size edit and its up-down control in step with the feature's size. Typed text is read,
 * checked against the limits taken at construction and stored; show then writes the stored size
 * back, so a rejected entry gives way to the last accepted one. Up-down notifications and
 * WM_VSCROLL both lead to stepBy.
 */
#include "dialogs/GWMFontSizeWrapper.h"

#include "platform/win16/MessageRecords.h"
#include "ui/GDlgItem.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

using namespace platform;

namespace {

constexpr std::int16_t kSizeHelpId = 518;
constexpr std::size_t kEdit = 0;
constexpr std::size_t kUpDown = 1;
// The most characters of the edit read.
constexpr std::size_t kReadLength = 16;
constexpr WORD kLineUp = 0;
constexpr WORD kLineDown = 1;

} // namespace

const GWrapper::ControlEntry GWMFontSizeWrapper::kControls[] = {
    {kEditId, kSizeHelpId}, {kUpDownId, kSizeHelpId}, {kLabelId, kSizeHelpId}, {0, 0}};

GWMFontSizeWrapper::GWMFontSizeWrapper(GGuardian& owner)
    : GWrapper(&feature_, kControls), feature_(owner), maximum_(feature_.sizeMaximum()),
      minimum_(feature_.sizeMinimum()) {}

void GWMFontSizeWrapper::onAttached() {
    // The range set below is only 0 to 1: the control supplies a direction, and the limits of the
    // size are kept by stepBy.
    show();
    // The upper limit in the low word, the lower one in the high word.
    SendMessage(controlWindow(kUpDown), UDM_SETRANGE, 0, 1);
}

void GWMFontSizeWrapper::show() {
    std::array<char, 8> text{};
    // As an unsigned short the size has at most five digits (65535), so eight bytes hold it with
    // its terminator.
    std::snprintf(text.data(), text.size(), "%hu", static_cast<unsigned short>(feature_.size()));
    GDlgItem(dialogWindow(), static_cast<INT16>(controlId(kEdit))).setTextIfChanged(text.data());
}

std::int16_t GWMFontSizeWrapper::updateControls(std::int16_t force) {
    if (force != 0 || feature_.anyWatermarkKeyChanged()) {
        show();
    }
    return 1;
}

void GWMFontSizeWrapper::readControls() {
    std::array<char, kReadLength + 1> text{};
    GetDlgItemText(dialogWindow(), static_cast<INT16>(controlId(kEdit)), text.data(),
                   static_cast<INT16>(text.size()));
    unsigned long value = 0;
    std::size_t digits = 0;
    // Reading stops at the first character that is not a digit: "12pt" gives 12, while "pt" gives
    // no digits and leaves the size unchanged.
    while (digits < kReadLength && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + static_cast<unsigned long>(text[digits] - '0');
        ++digits;
    }
    // Too large is rejected, too small is raised. With limits of 8 and 72, for example, 100 leaves
    // the old size and 5 stores 8. A negative maximum counts as 0, so no value passes.
    if (digits == 0 || value < 1 ||
        value > static_cast<unsigned long>(std::max<std::int16_t>(maximum_, 0))) {
        return;
    }
    feature_.setSize(std::max<std::int16_t>(static_cast<std::int16_t>(value), minimum_));
}

void GWMFontSizeWrapper::stepBy(std::int16_t delta) {
    // Typed text counts before the step: with 12 stored and 20 in the edit, a step up gives 21, if
    // the limits allow both.
    readControls();
    // The sum is formed in 32 bits, so it cannot overflow the 16-bit size. The upper bound is
    // never below the minimum, because std::clamp is undefined for reversed bounds.
    const std::int32_t value =
        std::clamp<std::int32_t>(feature_.size() + delta, minimum_, std::max(minimum_, maximum_));
    feature_.setSize(static_cast<std::int16_t>(value));
    show();
}

std::int16_t GWMFontSizeWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    switch (message) {
    case WM_NOTIFY:
        if (wParam == static_cast<WORD>(controlId(kUpDown))) {
            const std::optional<UpDownNotify> notify = upDownNotifyOf(lParam);
            if (notify && notify->header.code == UDN_DELTAPOS) {
                // The sign alone counts: a delta of 5 still moves the size by 1.
                stepBy(notify->delta > 0 ? 1 : -1);
                return 1;
            }
        }
        return 0;
    case WM_COMMAND:
        // Text set by the program clears the edit's modify flag, so leaving the edit without
        // typing changes nothing.
        if (wParam == static_cast<WORD>(controlId(kEdit)) &&
            static_cast<WORD>(static_cast<DWORD>(lParam) >> 16) == EN_KILLFOCUS &&
            SendMessage(controlWindow(kEdit), EM_GETMODIFY, 0, 0) != 0) {
            readControls();
            show();
            return 1;
        }
        return 0;
    case WM_VSCROLL:
        // Here wParam is the scroll code: line up raises the size and line down lowers it, while
        // other codes go unanswered.
        if (wParam == kLineUp || wParam == kLineDown) {
            stepBy(wParam == kLineUp ? 1 : -1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void GWMFontSizeWrapper::updateState() {
    applyState(feature_.dialogRestriction());
}
