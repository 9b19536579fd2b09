// printhost devicemode: asks the driver for the sample printer's device mode through
// EXTDEVICEMODE, as an application's "printer setup" does, and prints what came back.
#pragma once

#include "host/DriverLibrary.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct DeviceModeOptions {
    // The printer (empty: the sample printer) and its port.
    std::string printer;
    std::string port = "LPT1:";
    std::filesystem::path state;
    // A file of any bytes handed over as the input DEVMODE.
    std::string inFile;
    // Public fields to change (each sets its dmFields bit) in the DEVMODE handed over: the
    // file's, else the driver's own. The answer is then checked for each.
    std::vector<std::pair<std::string, std::int16_t>> fields;
    // Also store the result as the printer's default.
    bool update = false;
    // Where the returned bytes go; empty: nowhere.
    std::string outputFile;
};

// The file's bytes (a device mode file of any content); false when it cannot be read.
bool readFile(const std::string& name, std::vector<std::uint8_t>& bytes);
// Writes the bytes where -o names (a file replaced once whole, a device, - for standard output,
// after what was printed); false when they cannot be written.
bool writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

// True for the fields --set takes: orientation, papersize, paperlength, paperwidth, scale,
// copies, defaultsource, printquality, color, duplex, yresolution, collate.
bool isDeviceModeField(const std::string& name);

// Prints the answer, the returned fields and each changed field that the answer does not carry
// as asked ("not taken"). Exit status: 0 when EXTDEVICEMODE answered 1, else 1.
int runDeviceModeCommand(const DriverLibrary& library, const DeviceModeOptions& options);
