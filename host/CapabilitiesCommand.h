// printhost capabilities: asks the driver for the sample printer's capabilities through
// DEVICECAPABILITIES, as an application's print dialog does, and prints every answer with its
// decoded entries.
#pragma once

#include "host/DriverLibrary.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct CapabilitiesOptions {
    // The printer (empty: the sample printer) and its port.
    std::string printer;
    std::string port = "LPT1:";
    std::filesystem::path state;
    // A file of any bytes handed over as the DEVMODE; empty: the driver's own.
    std::string inFile;
    // One index instead of the whole table.
    std::optional<std::uint16_t> index;
};

// Prints one line for each index asked (every index from 0 to 24 and the hints, or the one
// given): its name, the index and the answer, -1 too, and the answer's entries below it.
// Exit status: 0 when answered (an index the driver does not answer, -1, included); 1 when the
// DEVMODE is refused (DC_SIZE answers -1) or the driver cannot be asked.
int runCapabilitiesCommand(const DriverLibrary& library, const CapabilitiesOptions& options);
