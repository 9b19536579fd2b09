// Plain routines that every window of the property sheet uses: the driver module and the
// use-counted resource module (the user-interface language: every dialog template, string,
// bitmap and cursor of the sheet comes from it), the message box that honours right-to-left
// languages, resource strings, control texts set only when they change, the envelope test on
// paper size ids, the current user's name for job notices, and the drawing of the resource
// module's bitmaps (printer pictures and icons on the pages). The only state is the two
// instance handles and the resource module's use count, process-wide.
#pragma once

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/WindowValues.h"

#include <cstddef>
#include <cstdint>
#include <string>

class GGuardian;

// The driver module's instance; 0 until set.
HANDLE16 driverInstance();
void setDriverInstance(HANDLE16 instance);

// The loaded resource module's instance, 0 when none is loaded.
HANDLE16 resourceInstance();
// Raises the use count; the first call of a nesting loads the module (1 when it loads, else 0
// and the count stays as it was, so that the next call tries again); later calls answer 1.
std::uint16_t loadResourceModule(const std::string& moduleName);
// Lowers the use count; the last call frees the module. Nothing at count 0.
void freeResourceModule();

// Whether the loaded resource module's version block names code page 1255 or 1256 (Hebrew,
// Arabic); false without a loaded module.
bool resourceModuleReadsRightToLeft();

// A message box over the owner. When the resource module's version block names code page
// 1255 or 1256 (Hebrew, Arabic) the 32-bit box is shown through the generic thunks, right
// aligned with right-to-left reading; else, or when that path cannot be set up, the 16-bit box
// with the type unchanged. The button chosen.
std::int16_t uiMessageBox(platform::HWND owner, const char* text, const char* caption, UINT type);

// The resource module's string (at most 255 characters) into the text; its length, 0 and an
// empty text when the id has none.
std::int16_t loadResourceString(UINT id, std::string& text);
// The resource module's string, empty when the id has none.
std::string resourceString(UINT id);

// Sets the control's text only when it differs from the text it holds (exact, case counts):
// an equal text sends nothing (no flicker, no change notification).
void setDlgItemTextIfChanged(platform::HWND dialog, INT16 controlId, const char* text);

// The first character of the system's decimal separator ([intl] sDecimal; "." when unset).
char decimalSeparator();

// 1 for the envelope sizes among the driver's paper ids, else 0.
std::int16_t isEnvelopePaper(std::uint16_t paperSizeId);

// The buffer's size: at most 16 characters and a zero.
inline constexpr std::size_t kUserNameBufferSize = 17;
// The registry's current user (HKEY_LOCAL_MACHINE "System\CurrentControlSet\Control",
// "Current User") cut to 16 characters into the zero-filled buffer, made fit for a PJL value
// (control characters but tab, and double quotes, become '~'). Left empty when the value is
// absent, not text or larger than 256 bytes.
void currentUserName(char (&buffer)[kUserNameBufferSize]);

// The rectangle {0, 0, width, height} of the resource module's bitmap; empty when it cannot be
// loaded.
void bitmapResourceSize(UINT bitmapId, platform::RECT& rectangle);
// Draws the bitmap in the window's client area: alignment 0 centres it both ways, 1 only
// vertically, 2 only horizontally, another value not at all (halves toward zero). Mode 1 on a
// button face, mode 2 masked (drawTransparentBitmap), any other a plain copy. Their answer.
std::int16_t paintBitmapInWindow(platform::HWND window, UINT bitmapId, UINT maskId,
                                 std::int16_t alignment, std::int16_t mode);
// A plain copy of the bitmap to x, y of the window (its size and origin in logical units of
// the window's map mode); ReleaseDC's answer, 0 when the window has no context.
std::int16_t drawBitmap(platform::HWND window, INT16 x, INT16 y, UINT bitmapId);
// A masked copy to x, y: the window shows where the mask is white, the image elsewhere. The
// mask is the bitmap `maskId`; with 0 it is made from the image: white on the region of the
// corner pixel's colour connected to the corner, and on pixels of the colour RGB(128, 128, 0).
// 1 when the copy was made, 0 when a bitmap or context is missing.
std::int16_t drawTransparentBitmap(platform::HWND window, INT16 x, INT16 y, UINT bitmapId,
                                   UINT maskId);
// The masked copy on a given context, at the position (x low word, y high word), with the
// ids (bitmap low word, mask high word): the context takes the map mode and extents of its
// window's own context for the copy and gets its state back after it.
std::int16_t drawTransparentBitmapOnDC(platform::HDC dc, DWORD position, DWORD ids);
// The masked copy on a context in its own units: the context shows where the mask is white,
// the image elsewhere (the mask as for drawTransparentBitmap). 1 when made.
std::int16_t drawMaskedBitmap(platform::HDC dc, INT16 x, INT16 y, UINT bitmapId, UINT maskId);
// With a solid brush of the colour, fills from the point the region of the point's colour
// connected to it (a surface fill); nothing where the point lies outside the context.
void fillRegionFrom(platform::HDC dc, platform::POINT point, platform::COLORREF color);
// The bitmap at x, y of the window on a button face: the region of its corner pixel's colour
// connected to the corner takes the button face too. 1 when drawn, 0 when something is
// missing.
std::int16_t drawBitmapOnButtonFace(platform::HWND window, INT16 x, INT16 y, UINT bitmapId);
// Fills the rectangle, given in device units and turned into logical ones in place, with the
// button face colour.
void fillButtonFace(platform::HDC dc, platform::RECT& rectangle);

// The hook several option features call; it does nothing.
void uiEmptyHook(const void* object, const void* pointer);
// Answers 1.
std::int16_t uiAlwaysTrue(GGuardian& guardian);
