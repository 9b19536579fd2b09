// The module-wide state of the driver library, shared by every task that calls it, with the
// library's start-up (LIBMAIN) and shut-down (WEP).
//
// Start-up makes the services factory and the TrueType font file pool unless they exist, sets
// the out-of-memory reserve aside, makes the driver server, registers the spooler provider
// ("Basic Spooler") and the agent provider ("QXNRA 1.0") and loads the mutex module. Shut-down
// empties the driver registry, unregisters and deletes both providers, releases the font file
// pool and the reserve and frees the mutex module; the driver server and the factory go with
// the library's static objects.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstdint>
#include <string>

class GCommProvider;

inline constexpr const char* kSpoolerProviderName = "Basic Spooler";

struct DriverModule {
    HANDLE16 instance = 0;
    // Device contexts enabled and not yet disabled.
    std::uint16_t enabledContextCount = 0;
    GCommProvider* spoolerProvider = nullptr;
    GCommProvider* agentProvider = nullptr;
    // The last port given to DEVICEMODE or EXTDEVICEMODE; empty at load.
    std::string lastPort;
};

DriverModule& driverModule();

// 1 when the services factory, the font file pool and the driver server exist afterwards, else
// 0 (what was made before the failure stays).
WORD libraryStartup(HANDLE16 instance, WORD dataSegment);
// Answers 1.
WORD libraryShutdown();
