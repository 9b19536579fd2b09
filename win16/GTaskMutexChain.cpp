/*
 * Lets tasks take turns by means of a row of numbered mutexes kept in a separately loaded module.
 * load() has to run first: it finds the module's functions and settles on a row of free ids. The
 * pass functions move along the row and, except for device capabilities, take one mutex that the
 * matching leave function gives up. Waiting is polling with a yield between checks. Without the
 * module every request answers 0, so waits end at once and nothing is taken.
 */
#include "win16/GTaskMutexChain.h"

#include "driver/GOSServicesFactory.h"
#include "platform/win16/Modules.h"
#include "platform/win16/MutexModule.h"

namespace {

constexpr const char* kPrintersKey = "System\\CurrentControlSet\\Control\\Print\\Printers\\";

platform::ModuleProcedure procedure(HANDLE16 module, const char* name) {
    const platform::ModuleExport* found = platform::GetProcAddress(module, name);
    return found != nullptr ? found->procedure : nullptr;
}

} // namespace

GTaskMutexChain& GTaskMutexChain::instance() {
    static GTaskMutexChain chain;
    return chain;
}

GTaskMutexChain::GTaskMutexChain() {
    for (std::size_t k = 0; k < kChainLength; ++k) {
        mutexIds_[k] = kFirstChainId + static_cast<DWORD>(k);
    }
}

void GTaskMutexChain::reset() {
    // The module is freed before the assignment overwrites module_, which would otherwise lose the
    // handle.
    freeMutexModule();
    *this = GTaskMutexChain();
}

void GTaskMutexChain::load() {
    module_ = platform::LoadLibrary(platform::kMutexModuleName);
    if (resolveMutexFunctions()) {
        settleIds();
    }
}

bool GTaskMutexChain::resolveMutexFunctions() {
    // LoadLibrary reports failure as a value up to HINSTANCE_ERROR, so only larger values are
    // handles.
    if (module_ <= platform::HINSTANCE_ERROR) {
        return false;
    }
    createMutex_ = procedure(module_, "CreateMutex");
    destroyMutex_ = procedure(module_, "DestroyMutex");
    isMutexInUse_ = procedure(module_, "IsMutexInUse");
    return createMutex_ != nullptr && destroyMutex_ != nullptr && isMutexInUse_ != nullptr;
}

// Moves the whole row by kSettleStep whenever one id is taken, which keeps the ids consecutive. If
// no pass finds them all free, mutexIdsSettled_ is left as it was.
void GTaskMutexChain::settleIds() {
    for (int pass = 0; pass < kSettlePasses; ++pass) {
        bool inUse = false;
        for (DWORD id : mutexIds_) {
            // The query stands before the ||, so each id is asked about even after one was found
            // in use.
            inUse = isMutexInUse(id) != 0 || inUse;
        }
        if (!inUse) {
            mutexIdsSettled_ = 1;
            return;
        }
        for (DWORD& id : mutexIds_) {
            id += kSettleStep;
        }
    }
}

void GTaskMutexChain::freeMutexModule() {
    if (module_ > platform::HINSTANCE_ERROR) {
        platform::FreeLibrary(module_);
    }
    // With the handle at 0, call() no longer uses the function pointers, which still hold
    // addresses in the freed module, and a second call here frees nothing.
    module_ = 0;
}

WORD GTaskMutexChain::call(Function function, DWORD id, DWORD timeout) {
    if (module_ <= platform::HINSTANCE_ERROR || function == nullptr) {
        return 0;
    }
    const DWORD arguments[2] = {id, timeout};
    return static_cast<WORD>(function(arguments));
}

WORD GTaskMutexChain::createMutex(DWORD id) {
    return call(createMutex_, id, kTimeout);
}

WORD GTaskMutexChain::destroyMutex(DWORD id) {
    return call(destroyMutex_, id);
}

WORD GTaskMutexChain::isMutexInUse(DWORD id) {
    return call(isMutexInUse_, id);
}

// Goes hand over hand: it holds one id while waiting for the next to come free, then lets go. A
// length of 4 holds ids 0, 1 and 2 by position while waiting for 1, 2 and 3. The last one is
// waited for but not taken, and a length of 0 or 1 does nothing.
void GTaskMutexChain::walk(std::size_t length) {
    for (std::size_t k = 0; k + 1 < length; ++k) {
        const bool held = createMutex(mutexIds_[k]) != 0;
        while (isMutexInUse(mutexIds_[k + 1]) != 0) {
            platform::Yield();
        }
        // A mutex this call failed to create is not its own to destroy.
        if (held) {
            destroyMutex(mutexIds_[k]);
        }
    }
}

// chainHeld_ records that a mutex was obtained; leave() does not clear it, and drainChain() does
// nothing until it is set.
void GTaskMutexChain::take(DWORD id) {
    if (createMutex(id) != 0) {
        chainHeld_ = 1;
    }
}

void GTaskMutexChain::leave(DWORD id) {
    if (isMutexInUse(id) != 0) {
        destroyMutex(id);
    }
}

void GTaskMutexChain::passEnableChain() {
    if (walks()) {
        walk(kChainLength);
        take(mutexIds_[kChainLength - 1]);
    }
}

void GTaskMutexChain::leaveEnableChain() {
    leave(mutexIds_[kChainLength - 1]);
}

// The flag is refreshed even when no walk follows. This walk stops one id earlier than the enable
// chain and takes that id, so the last one stays free for enabling.
void GTaskMutexChain::passExtDeviceModeChain(const std::string& printerName) {
    setConfigAttemptFlag(configAttemptPending(printerName));
    if (walks()) {
        walk(kChainLength - 1);
        take(mutexIds_[kChainLength - 2]);
    }
}

void GTaskMutexChain::leaveExtDeviceModeChain() {
    leave(mutexIds_[kChainLength - 2]);
}

// Waits its turn like enabling but keeps no mutex, so it needs no leave call.
void GTaskMutexChain::passDeviceCapabilitiesChain() {
    if (walks()) {
        walk(kChainLength);
    }
}

// Holds mutex 0, which stands outside the row, during the wait and destroys it only if this call
// created it.
void GTaskMutexChain::waitFor(DWORD id) {
    const bool held = createMutex(0) != 0;
    while (isMutexInUse(id) != 0) {
        platform::Yield();
    }
    if (held) {
        destroyMutex(0);
    }
}

void GTaskMutexChain::drainChain() {
    if (mutexIdsSettled_ != 0 && chainHeld_ != 0) {
        for (DWORD id : mutexIds_) {
            waitFor(id);
        }
    }
}

void GTaskMutexChain::takeInstallLock() {
    // Set even when the ids never settled and no lock is taken.
    configAttemptFlag_ = 1;
    if (mutexIdsSettled_ != 0) {
        waitFor(installId_);
        take(installId_);
    }
}

void GTaskMutexChain::releaseInstallLock() {
    leave(installId_);
}

// An unknown printer or a missing factory gives false. For a known printer only a stored 1 gives
// false; 0 or 0xFFFFFFFF gives true.
bool GTaskMutexChain::configAttemptPending(const std::string& printerName) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    const std::string key = kPrintersKey + printerName;
    if (factory == nullptr || !factory->machineKeyExists(key)) {
        return false;
    }
    return factory->readMachineNumber(key + "\\PrinterDriverData", "ConfigAttempt", 0xFFFFFFFFu) !=
           1;
}
