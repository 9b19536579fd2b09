// The graphics interface's CreateDC and DeleteDC as a printer driver calls them to wake a
// printer. A device context here is a PDEVICE block that the driver entries registered with
// the stand-in enable and disable; every call is recorded.
#pragma once

#include "platform/win16/Win16Types.h"

#include <string>
#include <vector>

namespace platform {

using HDC = HANDLE16;
// The driver's ENABLE and DISABLE as the device contexts call them.
using EnableEntry = WORD (*)(BYTE* buffer, DWORD bufferSize, INT16 style, const char* deviceType,
                             const char* outputFile, const BYTE* deviceMode, DWORD deviceModeSize);
using DisableEntry = void (*)(BYTE* device);

// The entries that every module name reaches.
void setDeviceContextEntries(EnableEntry enable, DisableEntry disable);
// Records "CreateDC module device port", enables a PDEVICE for the device and answers its
// handle; 0 without entries or when ENABLE answers 0.
HDC CreateDC(const char* driver, const char* device, const char* port, const void* data);
// Records "DeleteDC" and disables the context; FALSE for an unknown handle. A memory context
// of the application (CreateCompatibleDC) is deleted instead, unrecorded.
BOOL DeleteDC(HDC dc);
const std::vector<std::string>& deviceContextLog();
void resetDeviceContexts();

} // namespace platform
