// The 16-bit window system's numbers, each named once: messages, notifications, styles, window
// longs, message-box styles and answers. Control messages are numbered from WM_USER as the 16-bit
// system numbers them (LB_ADDSTRING 0x401, not the 32-bit system's 0x180); the common controls'
// notifications are negative 16-bit codes.
#pragma once

#include "platform/win16/Win16Types.h"

namespace platform {

using HWND = HANDLE16;

// Window messages.
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_CTLCOLOR = 0x0019;
// A device mode changed; lParam is a far reference (kMessageTextKind) to the device name.
inline constexpr UINT WM_DEVMODECHANGE = 0x001B;
inline constexpr UINT WM_SETCURSOR = 0x0020;
// wParam the font (0: the system font); WM_GETFONT answers it.
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_VKEYTOITEM = 0x002E;
// An owner-drawn list asks its parent for the item height; lParam a far reference
// (kMeasureItemKind) to the MEASUREITEMSTRUCT.
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_USER = 0x0400;

// Buttons.
inline constexpr UINT BM_GETCHECK = 0x0400;
inline constexpr UINT BM_SETCHECK = 0x0401;
inline constexpr UINT BM_GETSTATE = 0x0402;
inline constexpr UINT BM_SETSTATE = 0x0403;
inline constexpr UINT BM_SETSTYLE = 0x0404;
inline constexpr WORD BN_CLICKED = 0;
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_RADIOBUTTON = 0x4;
inline constexpr DWORD BS_3STATE = 0x5;
inline constexpr DWORD BS_AUTO3STATE = 0x6;
inline constexpr DWORD BS_GROUPBOX = 0x7;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_OWNERDRAW = 0xB;
inline constexpr DWORD kButtonKindMask = 0xF;
inline constexpr WORD BST_UNCHECKED = 0;
inline constexpr WORD BST_CHECKED = 1;
inline constexpr WORD BST_INDETERMINATE = 2;
inline constexpr WORD BST_PUSHED = 0x0004;

// Edits.
inline constexpr UINT EM_GETSEL = 0x0400;
inline constexpr UINT EM_SETSEL = 0x0401;
inline constexpr UINT EM_GETMODIFY = 0x0408;
inline constexpr UINT EM_SETMODIFY = 0x0409;
inline constexpr UINT EM_LIMITTEXT = 0x0415;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
// The length an edit takes when no limit is set (and for EM_LIMITTEXT 0).
inline constexpr WORD kDefaultEditLimit = 30000;

// List boxes.
inline constexpr UINT LB_ADDSTRING = 0x0401;
inline constexpr UINT LB_INSERTSTRING = 0x0402;
inline constexpr UINT LB_DELETESTRING = 0x0403;
inline constexpr UINT LB_RESETCONTENT = 0x0405;
inline constexpr UINT LB_SETCURSEL = 0x0407;
inline constexpr UINT LB_GETCURSEL = 0x0409;
inline constexpr UINT LB_GETTEXT = 0x040A;
inline constexpr UINT LB_GETTEXTLEN = 0x040B;
inline constexpr UINT LB_GETCOUNT = 0x040C;
inline constexpr UINT LB_SELECTSTRING = 0x040D;
inline constexpr UINT LB_FINDSTRING = 0x0410;
inline constexpr UINT LB_GETITEMDATA = 0x041A;
inline constexpr UINT LB_SETITEMDATA = 0x041B;
inline constexpr UINT LB_SETHORIZONTALEXTENT = 0x0415;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x0423;
inline constexpr LONG LB_ERR = -1;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;

// Combo boxes.
inline constexpr UINT CB_LIMITTEXT = 0x0401;
inline constexpr UINT CB_ADDSTRING = 0x0403;
inline constexpr UINT CB_DELETESTRING = 0x0404;
inline constexpr UINT CB_GETCOUNT = 0x0406;
inline constexpr UINT CB_GETCURSEL = 0x0407;
inline constexpr UINT CB_GETLBTEXT = 0x0408;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0409;
inline constexpr UINT CB_INSERTSTRING = 0x040A;
inline constexpr UINT CB_RESETCONTENT = 0x040B;
inline constexpr UINT CB_FINDSTRING = 0x040C;
inline constexpr UINT CB_SELECTSTRING = 0x040D;
inline constexpr UINT CB_SETCURSEL = 0x040E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x040F;
inline constexpr UINT CB_GETITEMDATA = 0x0410;
inline constexpr UINT CB_SETITEMDATA = 0x0411;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0417;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0418;
inline constexpr LONG CB_ERR = -1;
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD kComboKindMask = 0x0003;

// Scroll bars and the scroll messages (code in wParam; position low, bar high in lParam).
inline constexpr DWORD SBS_VERT = 0x0001;
inline constexpr INT16 SB_CTL = 2;
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_ENDSCROLL = 8;

// Up-down controls.
inline constexpr UINT UDM_SETRANGE = WM_USER + 101;
inline constexpr UINT UDM_GETRANGE = WM_USER + 102;
inline constexpr UINT UDM_SETPOS = WM_USER + 103;
inline constexpr UINT UDM_GETPOS = WM_USER + 104;
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr WORD UDN_DELTAPOS = WORD(-722);

// Property-sheet notifications (WM_NOTIFY codes).
inline constexpr WORD PSN_SETACTIVE = WORD(-200);
inline constexpr WORD PSN_KILLACTIVE = WORD(-201);
inline constexpr WORD PSN_APPLY = WORD(-202);
inline constexpr WORD PSN_RESET = WORD(-203);
inline constexpr WORD PSN_HASHELP = WORD(-204);
inline constexpr WORD PSN_HELP = WORD(-205);

// Property-sheet page flags (PSP_), sheet header flags (PSH_) and page callback messages (PSPCB_).
inline constexpr DWORD PSP_DLGINDIRECT = 0x0001;
inline constexpr DWORD PSP_USETITLE = 0x0008;
inline constexpr DWORD PSP_HASHELP = 0x0020;
inline constexpr DWORD PSP_USECALLBACK = 0x0080;
inline constexpr DWORD PSH_PROPTITLE = 0x0001;
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
inline constexpr DWORD PSH_USEPSTARTPAGE = 0x0040;
inline constexpr DWORD PSH_HASHELP = 0x0200;
inline constexpr UINT PSPCB_RELEASE = 1;
inline constexpr UINT PSPCB_CREATE = 2;

// Owner drawing.
inline constexpr WORD ODT_LISTBOX = 2;
inline constexpr WORD ODT_BUTTON = 4;
inline constexpr WORD ODA_DRAWENTIRE = 1;
inline constexpr WORD ODA_SELECT = 2;
inline constexpr WORD ODS_SELECTED = 0x0001;
inline constexpr WORD ODS_DISABLED = 0x0004;
inline constexpr WORD ODS_FOCUS = 0x0010;

// Window styles.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
// Extended styles (GWL_EXSTYLE).
inline constexpr DWORD WS_EX_RTLREADING = 0x00002000;

// Window longs: the dialog's (DWL_) and every window's (GWL_, GWW_).
inline constexpr INT16 DWL_MSGRESULT = 0;
inline constexpr INT16 DWL_DLGPROC = 4;
inline constexpr INT16 DWL_USER = 8;
inline constexpr INT16 GWL_STYLE = -16;
inline constexpr INT16 GWL_EXSTYLE = -20;
inline constexpr INT16 GWW_ID = -12;
// Class words (GetClassWord, SetClassWord).
inline constexpr INT16 GCW_HCURSOR = -12;

// ShowWindow, GetWindow, WinHelp and TrackPopupMenu.
inline constexpr INT16 SW_HIDE = 0;
inline constexpr INT16 SW_SHOWNORMAL = 1;
inline constexpr UINT SW_SHOW = 5;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_CHILD = 5;
inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_CONTEXTMENU = 0x000A;
inline constexpr UINT HELP_WM_HELP = 0x000C;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// Message boxes: the buttons in the low four bits, the default button in bits 8-11.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr INT16 IDOK = 1;
inline constexpr INT16 IDCANCEL = 2;
inline constexpr INT16 IDABORT = 3;
inline constexpr INT16 IDRETRY = 4;
inline constexpr INT16 IDIGNORE = 5;
inline constexpr INT16 IDYES = 6;
inline constexpr INT16 IDNO = 7;

// The two 16-bit halves of a 32-bit message value.
constexpr LONG makeLong(WORD low, WORD high) {
    return LONG(DWORD(low) | DWORD(high) << 16);
}
constexpr WORD lowWord(LONG value) {
    return WORD(DWORD(value) & 0xFFFF);
}
constexpr WORD highWord(LONG value) {
    return WORD(DWORD(value) >> 16);
}

} // namespace platform
