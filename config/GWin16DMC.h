// The converter as the device-mode query runs it: one import run with its printer-data
// stamps ("DMCLastUpdate", "LastUpdateType"), and the export run.
#pragma once

#include "config/GDMC.h"

class GWin16DMC : public GDMC {
public:
    GWin16DMC(MPersistent* settingsRoot, GDriver* driver) : GDMC(settingsRoot, driver) {}

    // Kind 0 or 1: a printer of this machine, 2: a printer connection of the current user.
    // One pass: library run opened, installed options then print settings imported (print
    // settings only in quick-set mode), run closed, stamped. 1 when it went to its end.
    std::int16_t synchronize(const std::string& printerName, std::uint32_t kind) override;
    // Exports the installed options, then the print settings: the last group's result, or 0.
    std::int16_t exportRun(const std::string& printerName);
    // Today's local date as the printer values keep it ("mm/ dd/ yyyy"); empty without a
    // clock.
    static std::string localDate();

private:
    // "DMCLastUpdate": the local date (mm/ dd/ yyyy) when something changed, else "ERROR";
    // nothing for a failed run.
    void stampLastUpdate(std::int16_t success);
};
