/*
 * Words a fatal error, hands it to the diagnostic sink and ends the process or returns by kind,
 * using one shared set of hooks that the driver registry fills so that a critical error can reach
 * it.
 */
#include "foundation/FatalErrorReport.h"

#include "foundation/DriverRegistryHooks.h"
#include "platform/win16/PlatformDiagnostics.h"
#include "platform/win16/ProcessExit.h"

#include <cstdio>

namespace {

// Built on first call, so hooks can be installed even while other static objects are still being
// constructed.
DriverRegistryHooks& installedHooks() {
    static DriverRegistryHooks hooks;
    return hooks;
}

} // namespace

void setDriverRegistryHooks(DriverRegistryHooks hooks) {
    installedHooks() = std::move(hooks);
}

const DriverRegistryHooks& driverRegistryHooks() {
    return installedHooks();
}

std::string fatalErrorText(std::uint16_t kind, std::uint16_t errorId) {
    char text[256];
    std::snprintf(text, sizeof text,
                  kind == kFatalReportCritical
                      ? "There has been a critical error and the printer driver cannot continue. "
                        " Save your work, and exit the current application.  (Error id = %u)"
                      : "Error id = %u  (No error string table, yet...)",
                  unsigned(errorId));
    return text;
}

void reportFatalError(std::uint16_t kind, std::uint16_t errorId, std::string /*source*/,
                      std::uint16_t /*line*/, std::string /*text*/) {
    platform::reportDiagnostic(fatalErrorText(kind, errorId));
    if (kind == kFatalReportCritical) {
        // An empty hook means no registry. The failure state is set first because abortProcess may
        // not come back.
        if (const auto& setFailed = driverRegistryHooks().setFailed) {
            setFailed();
        }
        platform::abortProcess();
    } else if (kind == kFatalReportAborts) {
        platform::abortProcess();
    }
}
