// The graphics interface's port environments: one block of bytes per port (a device mode that
// a driver leaves for the next one on the port). The blocks are registry values, so a host
// keeps them between runs with the registry.
#pragma once

#include "platform/win16/Win16Types.h"

namespace platform {

// The key below HKEY_LOCAL_MACHINE whose values, named by port, hold the blocks.
inline constexpr const char* kPortEnvironmentsKey = "PortEnvironments";

// Without a buffer: the size of the port's block (0: none). With one: copies at most `size`
// bytes of the block and answers how many.
INT16 GetEnvironment(const char* port, BYTE* buffer, UINT size);
// Replaces the port's block: the bytes stored, 0 on failure.
INT16 SetEnvironment(const char* port, const BYTE* data, UINT size);

} // namespace platform
