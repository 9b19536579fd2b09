/*
 * Runs a small modal dialog that reads one line of text. doModal hands Windows a far reference to
 * this object, so each message comes back through objectMessage to dialogProc, which works on
 * window_. Opening fills the prompt and disables OK, edits switch OK on and off, and an ending
 * button stores the text before the window goes.
 */
#include "dialogs/GGetStringDialog.h"

#include "dialogs/DialogObjectProcedure.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/UIHelpers.h"

using namespace platform;

GGetStringDialog::GGetStringDialog(HWND parent, UINT promptId, std::uint16_t maximumLength)
    : parent_(parent), promptId_(promptId), maximumLength_(maximumLength) {}

GGetStringDialog::~GGetStringDialog() = default;

std::int16_t GGetStringDialog::doModal() {
    // The reference and the procedure instance must both outlive DialogBoxParam, which returns
    // only when the dialog has ended.
    const ScopedFarReference self(this, kDialogObjectKind, 0);
    const DLGPROC procedure = MakeProcInstance(
        &dialogObjectProcedure<GGetStringDialog, kDialogObjectKind>, driverInstance());
    const std::int16_t result =
        DialogBoxParam(resourceInstance(), kTemplateId, parent_, procedure, self.lParam());
    FreeProcInstance(procedure);
    return result;
}

std::string GGetStringDialog::editText() const {
    return windowText(GetDlgItem(window_, kEditId));
}

std::int16_t GGetStringDialog::dialogProc(UINT message, WORD wParam, LONG lParam) {
    if (message == WM_INITDIALOG) {
        std::string prompt;
        if (loadResourceString(promptId_, prompt) != 0) {
            setDlgItemTextIfChanged(window_, kPromptId, prompt.c_str());
        }
        if (maximumLength_ != 0) {
            SendDlgItemMessage(window_, kEditId, EM_LIMITTEXT, maximumLength_, 0);
        }
        EnableWindow(GetDlgItem(window_, IDOK), FALSE16);
    } else if (message == WM_COMMAND && wParam == WORD(kEditId) && highWord(lParam) == EN_CHANGE) {
        const std::string text = editText();
        // "  a" enables OK, while "" and "   " disable it.
        const bool named = text.find_first_not_of(' ') != std::string::npos;
        EnableWindow(GetDlgItem(window_, IDOK), named ? TRUE16 : FALSE16);
    } else if (message == WM_COMMAND && (wParam == WORD(IDOK) || wParam == WORD(IDCANCEL))) {
        // An empty edit leaves text_ as it was, so a second run can still return the first run's
        // text; callers need the result of doModal to tell OK from Cancel.
        if (std::string text = editText(); !text.empty()) {
            text_ = std::move(text);
        }
        EndDialog(window_, INT16(wParam));
    }
    return 0;
}
