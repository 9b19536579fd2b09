// The procedure of a dialog run over an object: DialogBoxParam's parameter is a far reference
// to the object, which WM_INITDIALOG hands over and the window's DWL_USER keeps; later
// messages find the object through it, and it is cleared once WM_DESTROY has been handled.
// Without an object a message answers 0. The object's class gives attachWindow (window) and
// objectMessage (window, message, wParam, lParam) → 16-bit, and befriends this procedure.
#pragma once

#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/WindowFunctions.h"

#include <cstdint>

template <class Dialog, std::uint16_t Kind>
BOOL dialogObjectProcedure(platform::HWND window, UINT message, WORD wParam, LONG lParam) {
    using namespace platform;
    const FarReferenceTable& table = FarReferenceTable::global();
    Dialog* dialog = nullptr;
    if (message == WM_INITDIALOG) {
        dialog = table.resolveAs<Dialog>(FARREF(lParam), Kind);
        if (dialog != nullptr) {
            dialog->attachWindow(window);
        }
        SetWindowLong(window, DWL_USER, lParam);
    } else {
        dialog = table.resolveAs<Dialog>(FARREF(GetWindowLong(window, DWL_USER)), Kind);
    }
    if (dialog == nullptr) {
        return 0;
    }
    const BOOL result = dialog->objectMessage(window, message, wParam, lParam);
    if (message == WM_DESTROY) {
        SetWindowLong(window, DWL_USER, 0);
    }
    return result;
}
