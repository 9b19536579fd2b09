#include "win16/ManualDuplexSeam.h"

#include "win16/GWin16PrintDriver.h"

namespace {

std::vector<std::string>& shown() {
    static std::vector<std::string> printers;
    return printers;
}

} // namespace

void showManualDuplexInstructions(GWin16PrintDriver& driver) {
    shown().push_back(driver.printerName());
}

const std::vector<std::string>& manualDuplexInstructionsShown() {
    return shown();
}

void resetManualDuplexInstructions() {
    shown().clear();
}
