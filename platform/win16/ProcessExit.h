// Ending the process after a fatal error. A host or a test installs a hook that records the
// request (and ends cleanly); without one the process exits with the code.
#pragma once

#include "platform/win16/Win16Types.h"

#include <functional>

namespace platform {

// Calls the hook and returns when one is installed; else exits the process.
void endProcess(UINT code);
// Ends the process abnormally, as the run time's abort does: the hook with kAbortExitCode when
// one is installed (and returns), else std::abort().
inline constexpr UINT kAbortExitCode = 3;
void abortProcess();
// Installs the hook (an empty function removes it).
void setEndProcessHook(std::function<void(UINT code)> hook);

} // namespace platform
