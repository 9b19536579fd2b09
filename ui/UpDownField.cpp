/*
 * Handles an edit field and its up-down control, both named by their index in a GWrapper, which
 * supplies the dialog window and the control ids. attachUpDownField sets the limits once,
 * upDownFieldEvent sorts later messages into events without changing anything, and the text
 * helpers read and write the field.
 */
#include "ui/UpDownField.h"

#include "platform/win16/MessageRecords.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"
#include "ui/GWrapper.h"

#include <array>

using namespace platform;

namespace {

constexpr WORD kFieldLength = 7;

HWND windowOf(const GWrapper& wrapper, std::size_t index) {
    return GetDlgItem(wrapper.dialogWindow(), static_cast<INT16>(wrapper.controlId(index)));
}

} // namespace

void attachUpDownField(GWrapper& wrapper, std::size_t edit, std::size_t upDown,
                       std::int16_t minimum, std::int16_t maximum) {
    // Going through 16-bit unsigned values keeps a negative limit from spreading its sign into the
    // other word: minimum -1 and maximum 10 give 0xFFFF000A.
    const auto limits = static_cast<LONG>(static_cast<std::uint32_t>(std::uint16_t(maximum)) |
                                          (std::uint32_t(std::uint16_t(minimum)) << 16));
    SendMessage(windowOf(wrapper, upDown), UDM_SETRANGE, 0, limits);
    SendMessage(windowOf(wrapper, edit), EM_LIMITTEXT, kFieldLength, 0);
}

UpDownFieldEvent upDownFieldEvent(const GWrapper& wrapper, std::size_t edit, std::size_t upDown,
                                  UINT message, WORD wParam, LONG lParam) {
    switch (message) {
    case WM_NOTIFY: {
        if (wParam != static_cast<WORD>(wrapper.controlId(upDown))) {
            return UpDownFieldEvent::None;
        }
        const std::optional<UpDownNotify> notify = upDownNotifyOf(lParam);
        if (notify && notify->header.code == UDN_DELTAPOS) {
            return notify->delta >= 0 ? UpDownFieldEvent::StepUp : UpDownFieldEvent::StepDown;
        }
        // A notification that cannot be decoded also ends here.
        return UpDownFieldEvent::UpDownOther;
    }
    case WM_COMMAND:
        // In the 16-bit WM_COMMAND, wParam is the control id and the high word of lParam the
        // notification code.
        return wParam == static_cast<WORD>(wrapper.controlId(edit)) &&
                       static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16) == EN_KILLFOCUS
                   ? UpDownFieldEvent::EditLeft
                   : UpDownFieldEvent::None;
    // No control is compared here: a WM_VSCROLL answers Scrolled whichever scroll bar sent it.
    case WM_VSCROLL:
        return UpDownFieldEvent::Scrolled;
    default:
        return UpDownFieldEvent::None;
    }
}

void resetFieldSelection(const GWrapper& wrapper, std::size_t edit) {
    SendMessage(windowOf(wrapper, edit), EM_SETSEL, 0, 0);
}

std::string fieldText(const GWrapper& wrapper, std::size_t edit) {
    // Seven characters and the zero; cleared first, so a failed read gives an empty text.
    std::array<char, kFieldLength + 1> text{};
    GetDlgItemText(wrapper.dialogWindow(), static_cast<INT16>(wrapper.controlId(edit)), text.data(),
                   static_cast<INT16>(text.size()));
    return text.data();
}

void showFieldText(const GWrapper& wrapper, std::size_t edit, const std::string& text) {
    if (fieldText(wrapper, edit) != text) {
        SetDlgItemText(wrapper.dialogWindow(), static_cast<INT16>(wrapper.controlId(edit)),
                       text.c_str());
    }
}
