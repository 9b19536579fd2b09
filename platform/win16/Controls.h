// The predefined controls of the dialog manager: buttons (push, check, radio, group and
// owner-drawn), statics, edits, list boxes, combo boxes, up-downs and scroll bars. Each answers
// its messages from the state its window record keeps and tells its parent what the user did:
// WM_COMMAND with the id in wParam, the control low and the notification high in lParam.
#pragma once

#include "platform/win16/WindowFunctions.h"

#include <string>

namespace platform {

inline constexpr const char* kUpDownClass = "msctls_updown";

// The procedure of a predefined class (names compare ignoring case); empty for any other.
WindowHandler controlProcedure(const std::string& className);

enum class ControlKind {
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    OwnerDrawn,
    Static,
    Edit,
    ListBox,
    DropDownList, // a combo box without an edit field
    ComboEdit,    // a combo box with one
    UpDown,
    ScrollBar,
    Other,
};
ControlKind controlKind(HWND control);

// WM_COMMAND to the control's parent.
void notifyParent(HWND control, WORD code);
// WM_NOTIFY to the window, wParam the header's id, lParam a far reference to the header for the
// span of the call; the window's answer (a dialog's DWL_MSGRESULT when its procedure handled
// it), as a property page answers PSN_KILLACTIVE.
LONG sendNotify(HWND window, const NotifyHeader& header);
// The user clicks a button: an automatic check box turns over (three states in turn for a
// three-state one), an automatic radio button takes the check from the others of its group;
// then BN_CLICKED.
void clickButton(HWND button);
// An owner-drawn button asks its parent to draw it: WM_DRAWITEM, wParam the id, lParam a far
// reference to the DRAWITEMSTRUCT, drawn on the context given (the screen's when 0).
void drawOwnerDrawnControl(HWND control, HANDLE16 dc = 0);
// The index of the item of exactly that text, of that datum; -1 when none.
INT16 itemWithText(HWND list, const std::string& text);
INT16 itemWithData(HWND list, DWORD data);

// Scroll bar controls (SB_CTL only; 0 or nothing for another bar). SetScrollPos keeps the
// position within the range and answers the one before.
INT16 SetScrollPos(HWND window, INT16 bar, INT16 position, BOOL redraw);
INT16 GetScrollPos(HWND window, INT16 bar);
void SetScrollRange(HWND window, INT16 bar, INT16 minimum, INT16 maximum, BOOL redraw);
void GetScrollRange(HWND window, INT16 bar, INT16* minimum, INT16* maximum);

} // namespace platform
