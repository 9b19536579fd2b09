// The tool-help task and module functions: the task that calls the driver (the application)
// and the module it runs. The host says which application runs; without one there is no
// current task.
#pragma once

#include "platform/win16/Win16Types.h"

#include <string>

namespace platform {

inline constexpr int MAX_MODULE_NAME = 8;
inline constexpr int MAX_PATH16 = 255;

// The fields of a task entry and a module entry that the driver reads.
struct TASKENTRY {
    DWORD dwSize = sizeof(TASKENTRY);
    HANDLE16 hTask = 0;
    HANDLE16 hModule = 0;
    char szModule[MAX_MODULE_NAME + 1] = {};
};
struct MODULEENTRY {
    DWORD dwSize = sizeof(MODULEENTRY);
    char szModule[MAX_MODULE_NAME + 1] = {};
    HANDLE16 hModule = 0;
    char szExePath[MAX_PATH16 + 1] = {};
};

// The current task; 0 when no application runs.
HANDLE16 GetCurrentTask();
// Fill the entry of the task or module; FALSE for an unknown handle or an entry whose dwSize
// is not its own size.
BOOL TaskFindHandle(TASKENTRY* entry, HANDLE16 task);
BOOL ModuleFindHandle(MODULEENTRY* entry, HANDLE16 module);

// The application that calls the driver from now on: its module name (cut to 8 characters)
// and the full path of its program file (cut to 255).
void setCurrentApplication(const std::string& moduleName, const std::string& exePath);
// No application runs.
void resetToolHelp();

} // namespace platform
