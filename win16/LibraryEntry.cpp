// The library's load and unload entry points. Before any other code of the library runs, the
// class registry is filled from the start-up table and the platform's registry is read from
// its file; unloading saves the registry again and empties the class registry.
#include "platform/win16/gdi/LibraryEntry.h"

#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/PlatformDiagnostics.h"
#include "platform/win16/PlatformFiles.h"
#include "platform/win16/Registry.h"
#include "win16/ClassStartupTable.h"
#include "win16/DriverModule.h"

namespace {

KitClassRegistry& classRegistry() {
    static KitClassRegistry registry;
    return registry;
}

} // namespace

PD_EXPORT WORD LIBMAIN(HANDLE16 instance, WORD dataSegment, WORD /*heapSize*/,
                       const char* /*commandLine*/) {
    KitClassRegistry& registry = classRegistry();
    if (registry.size() == 0) {
        registerStartupClasses(registry);
    }
    KitClassRegistry::setActive(&registry);
    const auto file = platform::registryFile();
    if (platform::fileExists(file.string())) {
        platform::loadRegistry(file);
    }
    return libraryStartup(instance, dataSegment);
}

PD_EXPORT INT16 WEP(INT16 /*exitType*/) {
    libraryShutdown();
    // The library's last save of the printer data: WEP cannot fail, so a file that could not be
    // written (a full disk) is reported rather than lost without a word.
    if (!platform::saveRegistry(platform::registryFile())) {
        platform::reportDiagnostic("[WEP] The printer data could not be saved to " +
                                   platform::registryFile().string());
    }
    KitClassRegistry::setActive(nullptr);
    unregisterStartupClasses(classRegistry());
    return 1;
}
