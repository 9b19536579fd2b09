// Dialogs made from 16-bit templates: modeless (CreateDialogParam, a property page's window) and
// modal (DialogBoxParam). A modal dialog runs the script's actions while it is open; once none
// is left it waits on the scripted clock, firing its timers, for at most 60 scripted seconds,
// then is sent IDCANCEL; one still open after that ends with -1 and a script error.
#pragma once

#include "platform/win16/WindowFunctions.h"

#include <cstddef>

namespace platform {

// A dialog procedure: TRUE when it handled the message (the answer then is DWL_MSGRESULT, but
// for WM_INITDIALOG, which answers whether to set the focus).
using DLGPROC = BOOL (*)(HWND dialog, UINT message, WORD wParam, LONG lParam);

inline constexpr const char* kDialogClass = "#32770";
inline constexpr DWORD kScriptedWaitLimit = 60000;

// Procedure instances are the procedures themselves.
template <class Procedure> Procedure MakeProcInstance(Procedure procedure, HANDLE16 /*instance*/) {
    return procedure;
}
template <class Procedure> void FreeProcInstance(Procedure /*procedure*/) {}

// Builds the dialog and its controls from the template (dialog units become pixels by the base
// units), sends WM_INITDIALOG with the parameter (wParam the first control that takes the
// focus) and gives that control the focus when the procedure answers TRUE. A child template
// (WS_CHILD) is a child of the parent, any other is owned by it. 0 when the template does not
// parse or the parent is given and not a window.
HWND CreateDialogIndirectParam(HANDLE16 instance, const BYTE* bytes, std::size_t size, HWND parent,
                               DLGPROC procedure, LONG parameter);
// The template RT_DIALOG `templateId` of the instance's module.
HWND CreateDialogParam(HANDLE16 instance, UINT templateId, HWND parent, DLGPROC procedure,
                       LONG parameter);
// The modal dialog's result, -1 when it cannot be made or does not end.
INT16 DialogBoxIndirectParam(HANDLE16 instance, const BYTE* bytes, std::size_t size, HWND parent,
                             DLGPROC procedure, LONG parameter);
INT16 DialogBoxParam(HANDLE16 instance, UINT templateId, HWND parent, DLGPROC procedure,
                     LONG parameter);
// Ends the dialog with the result (a modal dialog is destroyed when its run returns); FALSE
// for a window that is not a live dialog.
BOOL EndDialog(HWND dialog, INT16 result);
// Dialog units to pixels by the dialog font's base units (every dialog's here); FALSE for a
// window that is not a dialog.
BOOL MapDialogRect(HWND dialog, RECT* rectangle);
// Whether a dialog is live and not ended.
bool isOpenDialog(HWND dialog);
// The innermost modal dialog that is open; 0 when none is.
HWND topmostModalDialog();

void resetDialogs();

} // namespace platform
