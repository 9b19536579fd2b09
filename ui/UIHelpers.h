// Plain routines that every window of the property sheet uses: the driver module and the
// use-counted resource module (the user-interface language: every dialog template, string,
// bitmap and cursor of the sheet comes from it), the message box that honours right-to-left
// languages, resource strings, control texts set only when they change, the envelope test on
// paper size ids and the current user's name for job notices. The only state is the two
// instance handles and the resource module's use count, process-wide.
#pragma once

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

// A message box over the owner. When the resource module's version block names code page
// 1255 or 1256 (Hebrew, Arabic) the 32-bit box is shown through the generic thunks, right
// aligned with right-to-left reading; else, or when that path cannot be set up, the 16-bit box
// with the type unchanged. The button chosen.
std::int16_t uiMessageBox(platform::HWND owner, const char* text, const char* caption, UINT type);

// The resource module's string (at most 255 characters) into the text; its length, 0 and an
// empty text when the id has none.
std::int16_t loadResourceString(UINT id, std::string& text);

// Sets the control's text only when it differs from the text it holds (exact, case counts):
// an equal text sends nothing (no flicker, no change notification).
void setDlgItemTextIfChanged(platform::HWND dialog, INT16 controlId, const char* text);

// 1 for the envelope sizes among the driver's paper ids, else 0.
std::int16_t isEnvelopePaper(std::uint16_t paperSizeId);

// The buffer's size: at most 16 characters and a zero.
inline constexpr std::size_t kUserNameBufferSize = 17;
// The registry's current user (HKEY_LOCAL_MACHINE "System\CurrentControlSet\Control",
// "Current User") cut to 16 characters into the zero-filled buffer, made fit for a PJL value
// (control characters but tab, and double quotes, become '~'). Left empty when the value is
// absent, not text or larger than 256 bytes.
void currentUserName(char (&buffer)[kUserNameBufferSize]);

// The hook several option features call; it does nothing.
void uiEmptyHook(const void* object, const void* pointer);
// Answers 1.
std::int16_t uiAlwaysTrue(GGuardian& guardian);
