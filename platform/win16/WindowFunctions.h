// The window functions the driver uses to reach a companion program and the running
// applications: FindWindow, RegisterWindowMessage, SendMessage, PostMessage and WinExec.
// Nothing is ever run here: tests and our stand-ins of companion programs say which windows
// exist and what they answer, and read what was called.
#pragma once

#include "platform/win16/Win16Types.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

using HWND = HANDLE16;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT SW_SHOW = 5;
inline constexpr HWND kDesktopWindow = 0xFFF0;
// Every top-level window, as a message's target.
inline constexpr HWND HWND_BROADCAST = 0xFFFF;
// A device mode changed; lParam is a far reference (kMessageTextKind) to the device name.
inline constexpr UINT WM_DEVMODECHANGE = 0x001B;
inline constexpr std::uint16_t kMessageTextKind = 0x4D54;

// The first window of the class (null class: any; the name is not used when null); 0 when
// none.
HWND FindWindow(const char* className, const char* windowName);
// Record the message (WM_DEVMODECHANGE with the text its lParam names, read within the
// reference's block up to a zero; "?" for a reference that does not resolve). SendMessage
// delivers it at once to the window's handler and answers the handler's answer, or 0 for a
// window without one (or no such window); PostMessage answers TRUE.
LONG SendMessage(HWND window, UINT message, WORD wParam, LONG lParam);
BOOL PostMessage(HWND window, UINT message, WORD wParam, LONG lParam);
// The message number of the name, the same for every spelling of it: 0xC000 for the first
// name registered, then one more for each new name; 0 for a null or empty name, or once the range
// is full.
UINT RegisterWindowMessage(const char* name);
// Records the command line; answers 33 (started) without starting anything.
UINT WinExec(const char* commandLine, UINT show);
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
// "FindWindow class", "SendMessage 1 1024 2 0", "PostMessage 65535 27 0 Office",
// "WinExec line 5".
const std::vector<std::string>& windowLog();

void resetWindows();

} // namespace platform
