/*
 * Runs a wrapper-based dialog box modally while keeping the guardian's change batches and undo
 * transaction in step. doModal closes the open batches, runs the dialog, settles the transaction
 * and opens the same number of batches again. While it runs, messages go through modalMessage to
 * dialogProc, which tests for an ending command before the base class sees it.
 */
#include "dialogs/GModalDialog.h"

#include "dialogs/DialogObjectProcedure.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

using namespace platform;

namespace {
// The command that ends the dialog besides OK and Cancel.
constexpr WORD kCloseCommand = 8;
} // namespace

GModalDialog::GModalDialog(std::uint16_t templateId, GGuardian& owner, std::int16_t unused,
                           std::uint16_t helpContext)
    : GDialogBox(templateId, owner, unused, helpContext) {}

GModalDialog::~GModalDialog() = default;

std::int16_t GModalDialog::doModal(HWND parent, std::int16_t withTransaction) {
    GGuardian& guardian = owner();
    // Read before the batches are closed, because the same window is needed to open them again.
    const std::uint16_t batchWindow = guardian.batchWindow();
    guardian.propagate(0);
    // The count starts at 1 for the call that ends the loop: if endChanges answers 2, 1, 0, closed
    // is 3 and three batches are opened below.
    int closed = 1;
    while (guardian.endChanges() > 0) {
        ++closed;
    }
    if (withTransaction == 1) {
        guardian.beginTransaction();
    }
    const ScopedFarReference self(static_cast<GModalDialog*>(this), kDialogObjectKind, 0);
    const DLGPROC procedure =
        MakeProcInstance(&dialogObjectProcedure<GModalDialog, kDialogObjectKind>, driverInstance());
    EnableWindow(parent, FALSE16);
    const std::int16_t result =
        DialogBoxParam(resourceInstance(), templateId(), parent, procedure, self.lParam());
    EnableWindow(parent, TRUE16);
    FreeProcInstance(procedure);
    if (withTransaction == 1) {
        // Only IDCANCEL passes 1; OK, command 8 and a failed dialog (-1) pass 0.
        guardian.endTransaction(result == IDCANCEL ? 1 : 0);
    }
    for (int i = 0; i < closed; ++i) {
        guardian.beginChanges(batchWindow);
    }
    guardian.setDirty(1);
    return result;
}

bool GModalDialog::endsWithCommand(UINT message, WORD wParam, LONG lParam) {
    if (message != WM_COMMAND ||
        (wParam != WORD(IDOK) && wParam != WORD(IDCANCEL) && wParam != kCloseCommand)) {
        return false;
    }
    // The wrapper must run before EndDialog so that it can still read the dialog's controls; an id
    // without a control ends the dialog directly.
    if (GetDlgItem(window(), INT16(wParam)) != 0) {
        dispatchToControlId(INT16(wParam), message, wParam, lParam);
    }
    EndDialog(window(), INT16(wParam));
    return true;
}

std::int16_t GModalDialog::dialogProc(UINT message, WORD wParam, LONG lParam) {
    if (endsWithCommand(message, wParam, lParam)) {
        return 0;
    }
    return GDialogBox::dialogProc(message, wParam, lParam);
}

std::int16_t GModalDialog::modalMessage(HWND, UINT message, WORD wParam, LONG lParam) {
    return dialogProc(message, wParam, lParam);
}
