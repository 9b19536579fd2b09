// The window functions the driver uses to reach a companion program and the running
// applications: FindWindow, SendMessage, PostMessage and WinExec. Nothing is ever run here:
// tests say which window classes exist and read what was called.
#pragma once

#include "platform/win16/Win16Types.h"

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
// reference's block up to a zero; "?" for a reference that does not resolve); answer 0, and
// PostMessage TRUE.
LONG SendMessage(HWND window, UINT message, WORD wParam, LONG lParam);
BOOL PostMessage(HWND window, UINT message, WORD wParam, LONG lParam);
// Records the command line; answers 33 (started) without starting anything.
UINT WinExec(const char* commandLine, UINT show);
// The window with the input focus (0: none), the desktop window, and the topmost child of a
// window (0: none). Tests set the focus and the desktop's top child.
HWND GetFocus();
HWND GetDesktopWindow();
HWND GetTopWindow(HWND window);
void setFocusWindow(HWND window);
void setDesktopTopWindow(HWND window);

// Makes a window of the class exist; its handle.
HWND addWindow(const std::string& className);
// "FindWindow class", "SendMessage 1 1024 2 0", "PostMessage 65535 27 0 Office",
// "WinExec line 5".
const std::vector<std::string>& windowLog();

void resetWindows();

} // namespace platform
