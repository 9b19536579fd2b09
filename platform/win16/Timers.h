// Window timers on a scripted clock. GetTickCount answers the clock (32-bit, wrapping), which
// moves only when a script or a modal dialog's wait moves it: no real time ever passes, and a
// timer fires exactly when the clock reaches it.
#pragma once

#include "platform/win16/WindowValues.h"

#include <functional>

namespace platform {

using TIMERPROC = void (*)(HWND window, UINT message, UINT id, DWORD time);

// A timer of the window firing every `elapse` milliseconds (at least 1) from now; the same
// window and id set again starts over. The id, 0 for a window that is not live.
UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT id);
DWORD GetTickCount();
// Puts the clock at a time (tests).
void setTickCount(DWORD time);
// Moves the clock on by `milliseconds`, firing each timer as it falls due, in order of time
// and then of setting: its procedure, else WM_TIMER to its window with the id in wParam. After
// each firing `stop` may end the move there (the clock stays at that timer's time); whether it
// did.
bool advanceClock(DWORD milliseconds, const std::function<bool()>& stop = {});
void resetTimers();

} // namespace platform
