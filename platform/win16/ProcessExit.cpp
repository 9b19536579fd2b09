/*
 * Sends both ways of ending the process through one replaceable hook; with a hook installed they
 * return, so the callers' code after them can still run.
 */
#include "platform/win16/ProcessExit.h"

#include <cstdlib>

namespace platform {

namespace {

// Built on first use, so it is ready even during static initialisation.
std::function<void(UINT)>& hook() {
    static std::function<void(UINT)> installed;
    return installed;
}

} // namespace

void endProcess(UINT code) {
    if (hook()) {
        hook()(code);
        return;
    }
    std::exit(code);
}

void abortProcess() {
    if (hook()) {
        hook()(kAbortExitCode);
        return;
    }
    std::abort();
}

void setEndProcessHook(std::function<void(UINT code)> newHook) {
    hook() = std::move(newHook);
}

} // namespace platform
