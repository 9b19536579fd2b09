/*
 * Runs the hooks of higher layers, then resets each part of the platform in a fixed order. Hooks
 * are gathered by addResetHook and stay registered after a reset, so one registration serves the
 * whole process.
 */
#include "platform/win16/PlatformReset.h"

#include "platform/kit/KitWriteFault.h"

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/CompanionModules.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/GenericThunks.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/LocaleFunctions.h"
#include "platform/win16/Modules.h"
#include "platform/win16/MutexModule.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/ProcessExit.h"
#include "platform/win16/Registry.h"
#include "platform/win16/Spooler.h"
#include "platform/win16/SystemInfo.h"
#include "platform/win16/ToolHelp.h"
#include "platform/win16/WindowFunctions.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

std::vector<void (*)()>& resetHooks() {
    // Created at first use, so a hook can be added even while other files' static objects are
    // being initialised.
    static std::vector<void (*)()> hooks;
    return hooks;
}

} // namespace

void addResetHook(void (*hook)()) {
    std::vector<void (*)()>& hooks = resetHooks();
    if (hook != nullptr && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) {
        hooks.push_back(hook);
    }
}

void resetPlatform() {
    // Hooks run before the platform is cleared and still see its old state. A hook must not add a
    // new one, as growing the list would break this loop.
    for (void (*hook)() : resetHooks()) {
        hook();
    }
    clearRegistry();
    resetFileSystem();
    resetModules();
    resetGenericThunks();
    resetSystemInfo();
    resetSpooler();
    resetMutexModule();
    resetCompanionModules();
    resetWindows();
    resetApplicationDCs();
    resetDeviceContexts();
    resetFontCatalogue();
    resetEngineFonts();
    setPrinterDataLookupFails(false);
    setEndProcessHook({});
    resetGraphicsInterface();
    resetToolHelp();
    resetLocaleFunctions();
    kitClearWriteFaults();
}

} // namespace platform
