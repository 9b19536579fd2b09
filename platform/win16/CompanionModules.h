// The maker's companion modules as far as the driver imports from them: QXBAFD16's
// GETAPPFLAGS (imported by name: no arguments, the 32-bit compatibility flags of the calling
// application) and DEVIVU16's service 6 (imported by ordinal: fills a caller's zero-filled
// buffer with a text, or answers -1). The stand-ins answer what the host or a test sets for
// the run.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Size of the buffer that service 6 fills, its terminating zero included.
inline constexpr std::size_t kDeviceServiceSixBufferSize = 37;

// QXBAFD16: the flags set for this run (0 at the start).
DWORD GETAPPFLAGS();
void setAppFlagsAnswer(DWORD flags);

// DEVIVU16 service 6: copies the text set for the run into the buffer of `size` bytes (cut
// to size - 1 bytes and ended by a zero) and answers its length, or answers -1 without a text
// or without room for one.
long DeviceService6(char* buffer, std::size_t size);
// The text service 6 gives; no text: it answers -1 (the start state).
void setDeviceService6Answer(std::optional<std::string> text);

// Back to the start state.
void resetCompanionModules();

} // namespace platform
