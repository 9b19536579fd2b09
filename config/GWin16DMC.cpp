/*
 * Runs one import or export through the configuration library and records the outcome of an import
 * in the printer's data. An import checks the library and the printer name, opens a run, imports,
 * closes the run and then stamps it. An export takes the two feature groups in turn between its
 * own start and end calls.
 */
#include "config/GWin16DMC.h"

#include "config/GDMCLibrary.h"
#include "driver/GOSServicesFactory.h"

#include <array>
#include <cstdio>

std::int16_t GWin16DMC::synchronize(const std::string& printerName, std::uint32_t kind) {
    setPrinterKind(kind);
    if (library().usable() == 0) {
        setPrinterString("DMCLastUpdate", "ERROR");
        return 0;
    }
    setPrinterName(printerName);
    // A longer name would be cut and open the run for another printer.
    if (isStale() != 0 || currentName().size() > kMaxPrinterName) {
        setPrinterString("DMCLastUpdate", "ERROR");
        return 0;
    }
    // One element beyond the longest accepted name leaves room for the closing zero.
    std::array<char16_t, kMaxPrinterName + 1> wideName{};
    library().charToWide(wideName.data(), currentName().c_str(), std::uint32_t(wideName.size()));
    if (library().startConfig(wideName.data(), printerKind(), kClientName, reserved()) == 0) {
        return 0;
    }
    std::int16_t result = 0;
    // In quick-set mode the run counts as successful whatever importPrinting answers; otherwise
    // the print settings are tried only after the installed options went in, and both must
    // succeed.
    if (isQuicksetMode() != 0) {
        importPrinting();
        result = 1;
    } else if (importConfiguration() != 0) {
        result = importPrinting() != 0 ? 1 : 0;
    }
    library().endConfig();
    stampLastUpdate(result);
    return result;
}

void GWin16DMC::stampLastUpdate(std::int16_t success) {
    if (success == 0) {
        return;
    }
    const std::string date = localDate();
    if ((printingChanged() == 0 && configurationChanged() == 0) || date.empty()) {
        setPrinterString("DMCLastUpdate", "ERROR");
        return;
    }
    setPrinterString("DMCLastUpdate", date);
}

std::string GWin16DMC::localDate() {
    DateTimeRecord local;
    DateTimeRecord universal;
    std::int16_t bias = 0;
    GOSServicesFactory* services = GOSServicesFactory::instance();
    if (services == nullptr || !services->currentTimes(local, universal, bias)) {
        return {};
    }
    std::array<char, 32> stamp{};
    // The precision pads with zeros: month 3, day 7 of 2001 gives "03/ 07/ 2001".
    std::snprintf(stamp.data(), stamp.size(), "%2.2d%s%2.2d%s%4.4d", local.month, "/ ", local.day,
                  "/ ", local.year);
    return stamp.data();
}

std::int16_t GWin16DMC::exportRun(const std::string& printerName) {
    if (library().startExport(printerName.c_str(), kClientName, reserved()) == 0) {
        return 0;
    }
    std::int16_t result = exportFeatures(u"physical");
    // Only a result of 1 goes on to the second group; another result is kept and returned after
    // the export is closed.
    if (result == 1) {
        result = exportFeatures(u"printing");
    }
    library().endExport();
    return result;
}
