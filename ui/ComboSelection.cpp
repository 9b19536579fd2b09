/*
 * Answers a combo box's WM_COMMAND in its Win16 layout: control id in wParam, notification code in
 * the high word of lParam.
 */
#include "ui/ComboSelection.h"

#include "platform/win16/WindowValues.h"
#include "ui/GWrapper.h"

std::optional<std::int16_t> comboSelectionCommand(GWrapper& wrapper, std::size_t entry,
                                                  UINT message, WORD wParam, LONG lParam) {
    if (message != platform::WM_COMMAND || wParam != static_cast<WORD>(wrapper.controlId(entry))) {
        return std::nullopt;
    }
    if (static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16) != platform::CBN_SELCHANGE) {
        return 0;
    }
    wrapper.readControls();
    return 1;
}
