#include "win16/GWin95PrintDriver.h"

GWin95PrintDriver::GWin95PrintDriver(const std::string& printerName, const std::string& modelName,
                                     const std::string& portName)
    : GWin16PrintDriver(printerName, modelName, portName) {}

GWin95PrintDriver::~GWin95PrintDriver() = default;
