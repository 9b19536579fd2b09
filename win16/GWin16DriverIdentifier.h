// A device as the graphics interface names it: printer (device) name, model name and port.
// Names compare exactly.
#pragma once

#include "driver/GDriverIdentifier.h"

#include <string>

class GWin16DriverIdentifier : public GDriverIdentifier {
public:
    // The model name comes from modelNameForPrinter.
    GWin16DriverIdentifier(const std::string& printer, const std::string& port);
    GWin16DriverIdentifier(const std::string& printer, const std::string& model,
                           const std::string& port);

    bool isSameDevice(const GDriverIdentifier& other) const override;
    bool isSameModel(const GDriverIdentifier& other) const override;

    const std::string& printerName() const { return printerName_; }
    const std::string& modelName() const { return modelName_; }
    const std::string& portName() const { return portName_; }

private:
    std::string printerName_;
    std::string modelName_;
    std::string portName_;
};

// The model of a printer: on Windows 95 the printer model that the printer data give (at most
// 32 bytes, not empty), else, and on the other systems, the printer name itself.
std::string modelNameForPrinter(const std::string& printer);
// Forgets the platform class and the printer-data function that the lookup keeps (a new
// library instance).
void forgetModelNameLookup();
