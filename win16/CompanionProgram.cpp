/*
 * Tells a running companion program that the library has become idle, or starts it when its window
 * is not found. The window class and command line are built on first need and shared process-wide
 * until forgetCompanionProgram clears them.
 */
#include "win16/CompanionProgram.h"

#include "platform/win16/WindowFunctions.h"
#include "win16/DriverModule.h"
#include "win16/GWin16ServicesFactory.h"

#include <cstdio>

namespace {

struct Companion {
    std::string windowClass;
    std::string commandLine;
};

Companion& companion() {
    static Companion state;
    return state;
}

} // namespace

void notifyCompanionProgram(GDriver& driver) {
    if (driverModule().enabledContextCount != 0) {
        return;
    }
    Companion& state = companion();
    if (state.windowClass.empty()) {
        // With another kind of services factory, or none, the class stays empty and the next call
        // tries again.
        if (auto* factory = dynamic_cast<GWin16ServicesFactory*>(GOSServicesFactory::instance())) {
            state.windowClass = factory->driverFileName(driver);
        }
    }
    if (state.commandLine.empty() && !state.windowClass.empty()) {
        char line[kCompanionCommandLineSize];
        const int length = std::snprintf(line, sizeof line, "%s %s %s %d %d", kCompanionProgram,
                                         state.windowClass.c_str(), state.windowClass.c_str(),
                                         kCompanionMessageValue, 0);
        // snprintf returns the length the whole line needs, so 90 or more means it was cut; 89
        // characters are the longest line kept.
        if (length > 0 && static_cast<std::size_t>(length) < sizeof line) {
            state.commandLine = line;
        }
    }
    if (const platform::HWND window = platform::FindWindow(state.windowClass.c_str(), nullptr)) {
        platform::SendMessage(window, platform::WM_USER, kCompanionMessageValue, 0);
    } else if (!state.commandLine.empty()) {
        platform::WinExec(state.commandLine.c_str(), platform::SW_SHOW);
    }
}

void forgetCompanionProgram() {
    companion() = Companion{};
}
