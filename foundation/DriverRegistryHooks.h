// The driver registry as the memory reserve and the fatal-error report reach it from below:
// the registry installs the hooks while it lives (empty hooks: no registry).
#pragma once

#include <functional>

struct DriverRegistryHooks {
    // Frees what the registry can (cached driver objects, then each driver's own); true when
    // anything was freed.
    std::function<bool()> freeMemory;
    // Sets the registry's failure state.
    std::function<void()> setFailed;
};

void setDriverRegistryHooks(DriverRegistryHooks hooks);
const DriverRegistryHooks& driverRegistryHooks();
