// The task mutex chain. While the printer's first configuration is pending, ENABLE,
// EXTDEVICEMODE and DEVICECAPABILITIES pass a chain of nine named mutexes hand over hand
// (holding mutex k while waiting for mutex k + 1 to become free), DISABLE waits until the chain
// is empty and DEVINSTALL takes an install mutex of its own. The mutexes live in the maker's
// mutex module; without the module, or without one of its three functions, no chain is walked
// and every call answers 0.
#pragma once

#include "platform/win16/Modules.h"
#include "platform/win16/Win16Types.h"

#include <array>
#include <cstdint>
#include <string>

class GTaskMutexChain {
public:
    static constexpr std::size_t kChainLength = 9;
    static constexpr DWORD kFirstChainId = 100;
    static constexpr DWORD kInstallId = 109;
    static constexpr DWORD kTimeout = 60000;
    // Passes of the id settling, and the step by which the ids move on after each.
    static constexpr int kSettlePasses = 4;
    static constexpr DWORD kSettleStep = 10;

    GTaskMutexChain();

    // The chain of the library instance.
    static GTaskMutexChain& instance();

    // Loads the module; when its functions are there, settles the ids.
    void load();
    // True when the module handle is above 32 and all three functions were found.
    bool resolveMutexFunctions();
    // At most four passes; in each, every chain id is asked. Settled when none is in use; else
    // each chain id moves on by 10.
    void settleIds();
    void freeMutexModule();

    // The guarded calls: 0 without module or function.
    WORD createMutex(DWORD id);
    WORD destroyMutex(DWORD id);
    WORD isMutexInUse(DWORD id);

    // ENABLE: walks c0 ... c8 and takes c8.
    void passEnableChain();
    void leaveEnableChain();
    // EXTDEVICEMODE: refreshes the pending flag for the printer, walks c0 ... c7, takes c7.
    void passExtDeviceModeChain(const std::string& printerName);
    void leaveExtDeviceModeChain();
    // DEVICECAPABILITIES: walks c0 ... c8 and takes nothing.
    void passDeviceCapabilitiesChain();
    // DISABLE: once a chain was taken, waits until no task is in the chain.
    void drainChain();
    // DEVINSTALL: marks the configuration attempt pending and takes the install id; at its end
    // it gives the install id back.
    void takeInstallLock();
    void releaseInstallLock();

    // TRUE unless the printer's "ConfigAttempt" value is 1 (a missing value counts as -1);
    // FALSE when the printer has no key.
    static bool configAttemptPending(const std::string& printerName);
    void setConfigAttemptFlag(bool pending) { configAttemptFlag_ = pending ? 1 : 0; }

    const std::array<DWORD, kChainLength>& mutexIds() const { return mutexIds_; }
    DWORD installId() const { return installId_; }
    bool mutexIdsSettled() const { return mutexIdsSettled_ != 0; }
    bool configAttemptFlag() const { return configAttemptFlag_ != 0; }
    bool chainHeld() const { return chainHeld_ != 0; }

    // Back to the state of a library that was never started (tests).
    void reset();

private:
    using Function = platform::ModuleProcedure;
    WORD call(Function function, DWORD id, DWORD timeout = 0);
    bool walks() const { return mutexIdsSettled_ != 0 && configAttemptFlag_ != 0; }
    // Walks the first `length` ids: holds each while waiting for the next to become free.
    void walk(std::size_t length);
    void take(DWORD id);
    void leave(DWORD id);
    // Creates mutex 0 and yields while the id is in use.
    void waitFor(DWORD id);

    HANDLE16 module_ = 0;
    Function createMutex_ = nullptr;
    Function destroyMutex_ = nullptr;
    Function isMutexInUse_ = nullptr;
    std::array<DWORD, kChainLength> mutexIds_{};
    DWORD installId_ = kInstallId;
    std::uint16_t mutexIdsSettled_ = 0;
    std::uint16_t configAttemptFlag_ = 0;
    std::uint16_t chainHeld_ = 0;
};
