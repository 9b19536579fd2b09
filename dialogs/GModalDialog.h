// A dialog box with wrappers run modally over a page (the detail dialogs). Its run closes the
// sheet's open change batches, optionally wraps the dialog in an undo transaction that Cancel
// rolls back, and opens the batches again afterwards. It may be run many times; each run
// attaches the wrappers to the new window.
#pragma once

#include "dialogs/GDialogBox.h"
#include "platform/win16/Win16Types.h"
#include "ui/GModalRunner.h"

#include <cstdint>

class GModalDialog : public GDialogBox, public GModalRunner {
public:
    // The far-reference kind of a dialog object in its window's DWL_USER.
    static constexpr std::uint16_t kDialogObjectKind = 0x4D44;

    GModalDialog(std::uint16_t templateId, GGuardian& owner, std::int16_t unused,
                 std::uint16_t helpContext);
    ~GModalDialog() override;

    std::int16_t doModal(platform::HWND parent, std::int16_t withTransaction) override;
    // IDOK, IDCANCEL and 8 reach the wrapper owning the button first, then end the dialog.
    std::int16_t dialogProc(UINT message, WORD wParam, LONG lParam) override;

protected:
    // What the dialog's procedure answers for a message: dialogProc.
    virtual std::int16_t modalMessage(platform::HWND window, UINT message, WORD wParam,
                                      LONG lParam);
    // The ending commands: the owning wrapper sees the button when the dialog has it, then the
    // dialog ends with the id. False for any other command.
    bool endsWithCommand(UINT message, WORD wParam, LONG lParam);

private:
    template <class Dialog, std::uint16_t Kind>
    friend BOOL dialogObjectProcedure(platform::HWND, UINT, WORD, LONG);
    void attachWindow(platform::HWND window) { setWindow(window); }
    std::int16_t objectMessage(platform::HWND window, UINT message, WORD wParam, LONG lParam) {
        return modalMessage(window, message, wParam, lParam);
    }
};
