// The print driver that the services factory of Windows 95 makes: the Windows print driver
// with the realisation of objects of that platform.
#pragma once

#include "win16/GWin16PrintDriver.h"

class GWin95PrintDriver : public GWin16PrintDriver {
public:
    GWin95PrintDriver(const std::string& printerName, const std::string& modelName,
                      const std::string& portName);
    ~GWin95PrintDriver() override;
};
