// Pictures of the dialog manager's windows: a dialog or a property page with its child controls
// from the window table, as a 96 dpi screen of the plain classic look would show them. The face
// is COLOR_BTNFACE; texts are drawn with the font engine's DejaVu Sans, the character after an
// '&' underlined ("&&" is an '&'), disabled texts gray; hidden controls are left out and
// owner-drawn ones ask their parent to draw them (WM_DRAWITEM) on the picture's context.
// While a window is drawn, the contexts GetDC gives for it draw into the picture too.
#pragma once

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/WindowFunctions.h"

#include <string>

namespace platform {

// The dialog font (8 points of DejaVu Sans, the east European character set), new: each dialog
// gives one to its controls (WM_SETFONT), pictures draw with it where a window has none.
HFONT makeDialogFont();
// The window's client area; an empty raster for a window that is not live or has no area.
Raster renderWindow(HWND window);
// The picture written as a PNG file; false when there is none or it cannot be written.
bool renderWindowToPng(HWND window, const std::string& path);

} // namespace platform
