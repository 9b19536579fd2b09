// The maker's companion modules as far as the driver imports from them: QXBAFD16's
// GETAPPFLAGS (imported by name: no arguments, the 32-bit compatibility flags of the calling
// application) and DEVIVU16's services 3, 4 and 6 (imported by ordinal: code page to UTF-16
// and back, and a text filled into a caller's zero-filled buffer). Service 6 answers what the
// host or a test sets for the run; services 3 and 4 convert through the C library's iconv.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Size of the buffer that service 6 fills, its terminating zero included.
inline constexpr std::size_t kDeviceServiceSixBufferSize = 37;

// Name of the environment variable that gives the flags at the start of the run (decimal or 0x
// hexadecimal): the host's stand-in for the application's compatibility settings.
inline constexpr const char* kAppFlagsVariable = "PRINTDRV_APP_FLAGS";

// QXBAFD16: the flags set for this run (at the start $PRINTDRV_APP_FLAGS when it is a 32-bit
// number, else 0).
DWORD GETAPPFLAGS();
// The flags a text gives: a decimal or 0x hexadecimal number below 2^32; nothing for any other.
std::optional<DWORD> appFlagsIn(const char* text);
void setAppFlagsAnswer(DWORD flags);

// DEVIVU16 service 6: copies the text set for the run into the buffer of `size` bytes (cut
// to size - 1 bytes and ended by a zero) and answers its length, or answers -1 without a text
// or without room for one.
long DeviceService6(char* buffer, std::size_t size);
// The text service 6 gives; no text: it answers -1 (the start state).
void setDeviceService6Answer(std::optional<std::string> text);

// DEVIVU16 service 3: the bytes of the code page to UTF-16 units; answers the units written,
// 0 when the code page is unknown, a source sequence is invalid or the units do not fit. The
// flags are always 0.
WORD DeviceService3(WORD codePage, DWORD flags, const BYTE* source, WORD sourceLength,
                    WORD* destination, WORD destinationLength);
// DEVIVU16 service 4: UTF-16 units to the bytes of the code page; answers the bytes written,
// 0 when the code page is unknown or the bytes do not fit. A unit without equivalent becomes
// the default character ("?" when none is given) and sets *usedDefault to 1.
short DeviceService4(WORD codePage, DWORD flags, const WORD* source, WORD sourceLength,
                     BYTE* destination, WORD destinationSize, const char* defaultCharacter,
                     WORD* usedDefault);
// Whether the byte leads a two-byte character of the code page (the kernel's lead-byte test,
// asked for a given code page). FALSE for every single-byte code page.
bool IsDBCSLeadByteEx(WORD codePage, BYTE byte);
// Without the module both conversion services answer 0 (present at the start).
void setCompanionModulePresent(bool present);

// Back to the start state.
void resetCompanionModules();

} // namespace platform
