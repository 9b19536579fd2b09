#include "platform/win16/Dialogs.h"

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/Controls.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/DialogTemplate.h"
#include "platform/win16/Modules.h"
#include "platform/win16/Timers.h"
#include "platform/win16/WindowTable.h"

#include <optional>
#include <vector>

namespace platform {
namespace {

std::vector<HWND>& modalDialogs() {
    static std::vector<HWND> dialogs;
    return dialogs;
}

RECT pixelRectangle(INT16 x, INT16 y, INT16 cx, INT16 cy) {
    const INT16 left = dialogUnitsToPixelsX(x);
    const INT16 top = dialogUnitsToPixelsY(y);
    return RECT{left, top, INT16(left + dialogUnitsToPixelsX(cx)),
                INT16(top + dialogUnitsToPixelsY(cy))};
}

// The dialog's push buttons: the one of the id becomes the default, any other a plain one.
void setDefaultButton(HWND dialog, WORD id) {
    for (HWND child : childWindows(dialog)) {
        if (controlKind(child) == ControlKind::PushButton) {
            SendMessage(child, BM_SETSTYLE,
                        GetDlgCtrlID(child) == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE16);
        }
    }
}

LONG defaultButton(HWND dialog) {
    for (HWND child : childWindows(dialog)) {
        if (controlKind(child) == ControlKind::PushButton &&
            (GetWindowLong(child, GWL_STYLE) & kButtonKindMask) == BS_DEFPUSHBUTTON) {
            return makeLong(WORD(GetDlgCtrlID(child)), DC_HASDEFID);
        }
    }
    return 0;
}

// What the dialog manager does around the procedure.
WindowHandler dialogHandler(DLGPROC procedure) {
    return [procedure](HWND dialog, UINT message, WORD wParam, LONG lParam) -> LONG {
        const BOOL handled =
            procedure != nullptr ? procedure(dialog, message, wParam, lParam) : FALSE16;
        if (message == WM_INITDIALOG || message == WM_CTLCOLOR) {
            return handled;
        }
        if (handled) {
            return GetWindowLong(dialog, DWL_MSGRESULT);
        }
        if (message == WM_CLOSE) {
            SendMessage(dialog, WM_COMMAND, WORD(IDCANCEL), 0);
            return 0;
        }
        if (message == DM_SETDEFID) {
            setDefaultButton(dialog, wParam);
            return TRUE16;
        }
        if (message == DM_GETDEFID) {
            return defaultButton(dialog);
        }
        return DefWindowProc(dialog, message, wParam, lParam);
    };
}

std::optional<std::vector<BYTE>> templateBytes(HANDLE16 instance, UINT templateId) {
    const HRSRC found = FindResource(instance, templateId, RT_DIALOG);
    const void* bytes = LockResource(LoadResource(instance, found));
    if (bytes == nullptr) {
        return std::nullopt;
    }
    const BYTE* start = static_cast<const BYTE*>(bytes);
    return std::vector<BYTE>(start, start + SizeofResource(instance, found));
}

// The first visible, enabled control with WS_TABSTOP; 0 when none.
HWND firstTabStop(HWND dialog) {
    for (HWND child : childWindows(dialog)) {
        if ((GetWindowLong(child, GWL_STYLE) & WS_TABSTOP) != 0 && IsWindowVisible(child) &&
            IsWindowEnabled(child)) {
            return child;
        }
    }
    return 0;
}

HWND makeDialog(const BYTE* bytes, std::size_t size, HWND parent, DLGPROC procedure, LONG parameter,
                bool modal) {
    const std::optional<DialogTemplate> parsed = parseDialogTemplate(bytes, size);
    if (!parsed || (parent != 0 && !IsWindow(parent))) {
        return 0;
    }
    WindowCreation creation;
    creation.className = parsed->className.empty() ? kDialogClass : parsed->className;
    creation.text = parsed->caption;
    // A modal dialog shows once WM_INITDIALOG has run.
    creation.style = modal ? parsed->style & ~WS_VISIBLE : parsed->style;
    creation.rectangle = pixelRectangle(parsed->x, parsed->y, parsed->cx, parsed->cy);
    creation.parent = parent;
    creation.handler = dialogHandler(procedure);
    const HWND dialog = createWindow(creation);
    if (dialog == 0) {
        return 0;
    }
    liveWindow(dialog)->isDialog = true;
    const HFONT font = makeDialogFont();
    liveWindow(dialog)->ownedFont = font;
    for (const DialogItemTemplate& item : parsed->items) {
        WindowCreation control;
        control.className = item.className;
        control.text = item.text.byId ? std::string() : item.text.text;
        control.style = item.style | WS_CHILD;
        control.rectangle = pixelRectangle(item.x, item.y, item.cx, item.cy);
        control.parent = dialog;
        control.id = item.id;
        SendMessage(createWindow(control), WM_SETFONT, font, 0);
    }
    const HWND focus = firstTabStop(dialog);
    if (SendMessage(dialog, WM_INITDIALOG, focus, parameter) != 0 && focus != 0) {
        SetFocus(focus);
    }
    if (modal && IsWindow(dialog)) {
        ShowWindow(dialog, INT16(SW_SHOW));
    }
    return dialog;
}

// The modal run: the script's actions, then the scripted wait, IDCANCEL and the last resort;
// the dialog's picture is taken as it ends.
INT16 runModal(HWND dialog, UINT templateId) {
    modalDialogs().push_back(dialog);
    const auto open = [dialog] {
        deliverPostedMessages();
        return isOpenDialog(dialog);
    };
    while (open() && runNextScriptAction()) {
    }
    if (open()) {
        advanceClock(kScriptedWaitLimit, [&open] { return !open(); });
    }
    if (isOpenDialog(dialog)) {
        SendMessage(dialog, WM_COMMAND, WORD(IDCANCEL),
                    makeLong(GetDlgItem(dialog, IDCANCEL), BN_CLICKED));
    }
    INT16 result = -1;
    if (isOpenDialog(dialog)) {
        reportScriptError("dialog \"" + windowText(dialog) + "\" still open " +
                          std::to_string(kScriptedWaitLimit / 1000) +
                          " scripted seconds after its actions and IDCANCEL");
    } else if (const WindowRecord* w = liveWindow(dialog)) {
        result = w->result;
    }
    if (IsWindow(dialog)) {
        takeDialogPicture(dialog, templateId);
    }
    std::erase(modalDialogs(), dialog);
    DestroyWindow(dialog);
    return result;
}

INT16 runModalFrom(const BYTE* bytes, std::size_t size, HWND parent, DLGPROC procedure,
                   LONG parameter, UINT templateId) {
    const HWND dialog = makeDialog(bytes, size, parent, procedure, parameter, true);
    return dialog != 0 ? runModal(dialog, templateId) : INT16(-1);
}

} // namespace

HWND CreateDialogIndirectParam(HANDLE16 /*instance*/, const BYTE* bytes, std::size_t size,
                               HWND parent, DLGPROC procedure, LONG parameter) {
    return makeDialog(bytes, size, parent, procedure, parameter, false);
}

HWND CreateDialogParam(HANDLE16 instance, UINT templateId, HWND parent, DLGPROC procedure,
                       LONG parameter) {
    const std::optional<std::vector<BYTE>> bytes = templateBytes(instance, templateId);
    return bytes ? makeDialog(bytes->data(), bytes->size(), parent, procedure, parameter, false)
                 : HWND(0);
}

INT16 DialogBoxIndirectParam(HANDLE16 /*instance*/, const BYTE* bytes, std::size_t size,
                             HWND parent, DLGPROC procedure, LONG parameter) {
    return runModalFrom(bytes, size, parent, procedure, parameter, 0);
}

INT16 DialogBoxParam(HANDLE16 instance, UINT templateId, HWND parent, DLGPROC procedure,
                     LONG parameter) {
    const std::optional<std::vector<BYTE>> bytes = templateBytes(instance, templateId);
    return bytes ? runModalFrom(bytes->data(), bytes->size(), parent, procedure, parameter,
                                templateId)
                 : INT16(-1);
}

BOOL EndDialog(HWND dialog, INT16 result) {
    WindowRecord* w = liveWindow(dialog);
    if (w == nullptr || !w->isDialog) {
        return FALSE16;
    }
    w->ended = true;
    w->result = result;
    return TRUE16;
}

BOOL MapDialogRect(HWND dialog, RECT* rectangle) {
    const WindowRecord* w = liveWindow(dialog);
    if (w == nullptr || !w->isDialog || rectangle == nullptr) {
        return FALSE16;
    }
    *rectangle =
        RECT{dialogUnitsToPixelsX(rectangle->left), dialogUnitsToPixelsY(rectangle->top),
             dialogUnitsToPixelsX(rectangle->right), dialogUnitsToPixelsY(rectangle->bottom)};
    return TRUE16;
}

bool isOpenDialog(HWND dialog) {
    const WindowRecord* w = liveWindow(dialog);
    return w != nullptr && w->isDialog && !w->ended;
}

HWND topmostModalDialog() {
    const std::vector<HWND>& dialogs = modalDialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (isOpenDialog(*it)) {
            return *it;
        }
    }
    return 0;
}

void resetDialogs() {
    modalDialogs().clear();
}

} // namespace platform
