// The library's load and unload entry points as the system calls them.
#pragma once

#include "platform/win16/Win16Types.h"
#include "platform/win16/gdi/DriverExport.h"

// The instance handle and data segment of the library, its heap size and command line; 1 when
// the library can serve calls, else 0.
PD_EXPORT WORD LIBMAIN(HANDLE16 instance, WORD dataSegment, WORD heapSize, const char* commandLine);
// The exit type is not used; answers 1.
PD_EXPORT INT16 WEP(INT16 exitType);
