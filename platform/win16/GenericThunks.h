// The generic thunks through which 16-bit code calls 32-bit code: KERNEL's LoadLibraryEx32W
// (ordinal 513), FreeLibrary32W (514), GetProcAddress32W (515) and CallProcEx32W (518). The
// 32-bit side is a table of our own: "USER32" exports "MessageBoxA", the message box of
// MessageBoxes with the 32-bit type it is given. Tests make any step fail and read the calls.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace platform {

// A segmented pointer handed to CallProcEx32W for conversion is a far reference of this kind
// (a block: the text and its zero).
inline constexpr std::uint16_t kSegmentedPointerKind = 0x5350;

// A 32-bit module's handle; 0 for a name the table does not hold (names ignore case).
DWORD LoadLibraryEx32W(const char* name, DWORD reserved, DWORD flags);
// FALSE for a handle that is not loaded.
BOOL FreeLibrary32W(DWORD module);
// A procedure's 32-bit address; 0 when the module is not loaded or does not export the name.
DWORD GetProcAddress32W(DWORD module, const char* name);
// Calls the procedure with the first `count` arguments; an argument whose bit is set in the
// conversion mask (bit 0 the first argument) is a segmented pointer that the call turns into
// a flat one. The procedure's answer; 0 when the procedure is unknown, fewer arguments are
// given than counted, or a pointer to convert does not resolve.
DWORD CallProcEx32W(DWORD count, DWORD conversionMask, DWORD procedure,
                    std::initializer_list<DWORD> arguments);

enum class ThunkStep { load, lookup, call };
// The step answers 0 (as the system does when it cannot) until set back.
void setThunkStepFails(ThunkStep step, bool fails);
// "LoadLibraryEx32W USER32 = 1", "GetProcAddress32W 1 MessageBoxA = 2", "CallProcEx32W 4 6 2 =
// 1", "FreeLibrary32W 1".
const std::vector<std::string>& thunkLog();
// Unloads everything, clears the log and the failing steps.
void resetGenericThunks();

} // namespace platform
