/*
 * Shows the instruction sheet by running the extension pages of a query driver borrowed from the
 * driver server, and keeps a list of the printers asked for until it is cleared.
 */
#include "win16/ManualDuplexSeam.h"

#include "config/GWin16DeviceMode.h"
#include "driver/GDriverServer.h"
#include "win16/GWin16PrintDriver.h"
#include "win16/GWin16QueryDriver.h"

#include <memory>

namespace {

std::vector<std::string>& shown() {
    static std::vector<std::string> printers;
    return printers;
}

} // namespace

void showManualDuplexInstructions(GWin16PrintDriver& driver) {
    // Recorded before the checks below, so the request is listed even when no sheet can be run.
    shown().push_back(driver.printerName());
    // The instructions are the one-page sheet of the same printer's query driver, over a copy
    // of the job's device mode.
    GDriverServer* server = GDriverServer::instance();
    if (server == nullptr || driver.deviceMode() == nullptr) {
        return;
    }
    std::uint32_t key = 0;
    GQueryDriver* query = server->getQueryDriver(driver.makeIdentifier(), key);
    if (auto* windows = dynamic_cast<GWin16QueryDriver*>(query)) {
        auto mode = std::make_unique<GWin16DeviceMode>(*driver.deviceMode());
        windows->runExtensionPages(mode);
    }
    // Released by its key even when the cast gave null, since the server handed the driver out
    // either way.
    if (query != nullptr) {
        server->releaseQueryDriver(key);
    }
}

const std::vector<std::string>& manualDuplexInstructionsShown() {
    return shown();
}

void resetManualDuplexInstructions() {
    shown().clear();
}
