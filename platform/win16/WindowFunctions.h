// The window functions: the windows of companion programs and running applications the driver
// reaches (FindWindow, RegisterWindowMessage, SendMessage, PostMessage, WinExec), and the
// dialogs and controls of the stand-in's dialog manager, all windows of one table. Nothing is
// ever shown: tests and our stand-ins say which windows exist and what they answer, scripts act
// as the user, and tests read what was called.
#pragma once

#include "platform/win16/MessageRecords.h"
#include "platform/win16/WindowValues.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

inline constexpr HWND kDesktopWindow = 0xFFF0;
// Every top-level window, as a message's target.
inline constexpr HWND HWND_BROADCAST = 0xFFFF;

// The first window of the class (null class: any; the name is not used when null); 0 when
// none.
HWND FindWindow(const char* className, const char* windowName);
// Record the message (WM_DEVMODECHANGE with the text its lParam names, read within the
// reference's block up to a zero; "?" for a reference that does not resolve). SendMessage
// delivers it at once to the window's handler and answers the handler's answer, or 0 for a
// window without one (or no such window, or one destroyed); PostMessage answers TRUE, and
// queues a message to a window of the dialog manager (createWindow) for
// deliverPostedMessages, which a modal dialog's run calls before each action and while it waits.
LONG SendMessage(HWND window, UINT message, WORD wParam, LONG lParam);
BOOL PostMessage(HWND window, UINT message, WORD wParam, LONG lParam);
// Sends the queued messages in the order posted (those posted meanwhile too) to the windows
// still live.
void deliverPostedMessages();
// The message number of the name, the same for every spelling of it: 0xC000 for the first
// name registered, then one more for each new name; 0 for a null or empty name, or once the range
// is full.
UINT RegisterWindowMessage(const char* name);
// Records the command line; answers 33 (started) without starting anything.
UINT WinExec(const char* commandLine, UINT show);
// Records the verb, the file and the window state ("ShellExecute open FILE 1"); opens nothing
// and answers the result tests set (32 or less: failure; 2, file not found, until set).
HANDLE16 ShellExecute(HWND parent, const char* verb, const char* file, const char* parameters,
                      const char* directory, INT16 show);
void setShellExecuteResult(HANDLE16 result);
// The window with the input focus (0: none), the desktop window, and the topmost child of a
// window (0: none). Tests set the focus and the desktop's top child.
HWND GetFocus();
HWND GetDesktopWindow();
HWND GetTopWindow(HWND window);
void setFocusWindow(HWND window);
void setDesktopTopWindow(HWND window);

// What a window answers to a message sent to it.
using WindowHandler = std::function<LONG(HWND window, UINT message, WORD wParam, LONG lParam)>;
// Makes a window of the class exist; its handle. Messages sent to it go to the handler.
HWND addWindow(const std::string& className, WindowHandler handler = {});
// The window no longer exists (FindWindow passes over it; its handle is not reused).
void removeWindow(HWND window);
// Subclassing (what SetWindowLong with GWL_WNDPROC does): messages to the window go to the
// handler from now on; the handler it had is answered (empty for a window that is not live,
// which keeps none).
WindowHandler subclassWindow(HWND window, WindowHandler handler);

// A window of the dialog manager: class, text (code page 1250), style, rectangle in the
// parent's client area in pixels, parent (with WS_CHILD; else the owner of a top-level window)
// and control id. Without a handler a predefined class
// ("BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR", "msctls_updown") answers as
// that control, any other class as DefWindowProc. The handle, 0 when the parent is given and
// not a live window or when every handle is used.
struct WindowCreation {
    std::string className;
    std::string text;
    DWORD style = 0;
    RECT rectangle;
    HWND parent = 0;
    WORD id = 0;
    WindowHandler handler;
};
HWND createWindow(const WindowCreation& creation);
// Sends WM_DESTROY to the window and then to its children, which die with it; the focus on any
// of them is lost. FALSE for a window that is not live.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// What a window does with a message its handler leaves: WM_SETTEXT takes the text its lParam
// names (TRUE), WM_GETTEXT copies the text within wParam bytes and the buffer (the characters
// copied), WM_GETTEXTLENGTH answers the length; anything else 0.
LONG DefWindowProc(HWND window, UINT message, WORD wParam, LONG lParam);

HWND GetParent(HWND window);
HWND GetDlgItem(HWND dialog, INT16 id);
INT16 GetDlgCtrlID(HWND window);
// GW_CHILD: the first child; GW_HWNDNEXT: the next sibling; 0 when none.
HWND GetWindow(HWND window, UINT command);
// The class name cut to size - 1 characters; the characters copied.
INT16 GetClassName(HWND window, char* buffer, INT16 size);
LONG SendDlgItemMessage(HWND dialog, INT16 id, UINT message, WORD wParam, LONG lParam);
using WNDENUMPROC = BOOL (*)(HWND window, LONG lParam);
// Every live descendant in the order made, until the procedure answers FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LONG lParam);

// Texts go through WM_SETTEXT and WM_GETTEXT, their lParam a far reference to the text.
BOOL SetWindowText(HWND window, const char* text);
INT16 GetWindowText(HWND window, char* buffer, INT16 size);
INT16 GetWindowTextLength(HWND window);
std::string windowText(HWND window);
void SetDlgItemText(HWND dialog, INT16 id, const char* text);
INT16 GetDlgItemText(HWND dialog, INT16 id, char* buffer, INT16 size);
void SetDlgItemInt(HWND dialog, INT16 id, UINT value, BOOL isSigned);
// The number the control's text holds (leading blanks skipped, a sign when signed); 0 and
// FALSE in translated when it holds none or one outside 16 bits.
UINT GetDlgItemInt(HWND dialog, INT16 id, BOOL* translated, BOOL isSigned);
void CheckDlgButton(HWND dialog, INT16 id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, INT16 id);
// Checks `check` and clears the others of first ... last.
void CheckRadioButton(HWND dialog, INT16 first, INT16 last, INT16 check);

// SW_HIDE hides, any other command shows (WM_SHOWWINDOW on a change); whether it was visible.
BOOL ShowWindow(HWND window, INT16 command);
// Visible when it and every parent are.
BOOL IsWindowVisible(HWND window);
// WM_ENABLE on a change; whether it was disabled.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL MoveWindow(HWND window, INT16 x, INT16 y, INT16 width, INT16 height, BOOL repaint);
void GetWindowRect(HWND window, RECT* rectangle);
// The 22-byte placement record: its length word, flags, show command, the minimised and
// maximised positions and the normal rectangle (a child's in its parent's client area).
struct WINDOWPLACEMENT {
    UINT length = 22;
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
// FALSE for a window that is not live.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
void GetClientRect(HWND window, RECT* rectangle);
void ClientToScreen(HWND window, POINT* point);
void ScreenToClient(HWND window, POINT* point);
// The visible child of the parent under a point of its client area, the parent itself where no
// child is, 0 outside it.
HWND ChildWindowFromPoint(HWND parent, POINT point);
// WM_KILLFOCUS to the window losing the focus, WM_SETFOCUS to the one taking it; the window
// that had it.
HWND SetFocus(HWND window);

// Window longs, 32-bit: the dialog's (DWL_MSGRESULT, DWL_USER ...) and GWL_STYLE; 0 for a window
// that is not live. SetWindowLong answers the value before.
LONG GetWindowLong(HWND window, INT16 index);
LONG SetWindowLong(HWND window, INT16 index, LONG value);
// GWW_ID; 0 for other indexes.
WORD GetWindowWord(HWND window, INT16 index);

// Recorded: "InvalidateRect 5 0 0 10 10 1" (or "all" for the whole window), "WinHelp 5 FILE 1 42",
// "SetCursor 3". UpdateWindow asks the parent of an owner-drawn button marked invalid to draw it
// (WM_DRAWITEM).
void InvalidateRect(HWND window, const RECT* rectangle, BOOL erase);
void UpdateWindow(HWND window);
BOOL WinHelp(HWND window, const char* file, UINT command, DWORD data);
using HCURSOR = HANDLE16;
// A cursor's handle, the same for the same instance and id; never 0. The system's cursors are
// those of instance 0.
inline constexpr UINT IDC_ARROW = 32512;
inline constexpr UINT IDC_WAIT = 32514;
HCURSOR LoadCursor(HANDLE16 instance, UINT id);
HCURSOR SetCursor(HCURSOR cursor);
// Class words of the window's class, shared by every window of that class: GCW_HCURSOR the
// cursor the class shows over its windows (the arrow until set; 0 none). SetClassWord answers
// the word before, recorded "SetClassWord 5 -12 0"; both answer 0 for a window that is not
// live or another index.
WORD GetClassWord(HWND window, INT16 index);
WORD SetClassWord(HWND window, INT16 index, WORD value);
// The cursor's place on the screen (scripts put it where they click).
BOOL GetCursorPos(POINT* point);
void SetCursorPos(INT16 x, INT16 y);

// "FindWindow class", "SendMessage 1 1024 2 0", "PostMessage 65535 27 0 Office",
// "WinExec line 5", "ShellExecute open FILE 1", "SetScrollPos 7 100 0" (window, position, redraw),
// and the records above.
const std::vector<std::string>& windowLog();

// Forgets every window, the message names, the log, timers, dialogs, scripts and message
// boxes.
void resetWindows();

} // namespace platform
