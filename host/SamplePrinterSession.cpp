/*
 * Starts the driver library for one printer by a chain of steps, each tried only when the one
 * before succeeded. The first failing step leaves its reason in problem_ and started_ stays false.
 */
#include "host/SamplePrinterSession.h"

#include "host/SampleModelData.h"

namespace {

constexpr WORD kLibraryHeapSize = 1024;
constexpr INT16 kWepFreeDll = 0;

} // namespace

SamplePrinterSession::SamplePrinterSession(const DriverLibrary& library, const std::string& printer,
                                           const std::string& port,
                                           const std::filesystem::path& state,
                                           sample::Language language)
    : gdi_(library), data_(state),
      printer_(printer.empty() ? sample::sampleModel(language).printerName : printer) {
    if (gdi_.libMain == nullptr || gdi_.wep == nullptr) {
        problem_ = "the driver library does not export LIBMAIN and WEP";
    } else if (data_.path().empty()) {
        problem_ = data_.problem();
    } else if (!sample::installSamplePrinter(printer_.c_str(), port.c_str(), language)) {
        problem_ =
            "cannot install the sample printer in the data directory " + data_.path().string();
    } else {
        // The host's routines and resource module are handed over before LIBMAIN, whose nonzero
        // answer alone marks the session as started.
        gdi_.installRoutines();
        gdi_.installResourceModule();
        started_ = gdi_.libMain(kInstance, kInstance, kLibraryHeapSize, "") != 0;
        if (!started_) {
            problem_ = "the driver library failed to start (LIBMAIN answered 0)";
        }
    }
}

SamplePrinterSession::~SamplePrinterSession() {
    // WEP pairs with a successful LIBMAIN; a session that stopped earlier does not call it.
    if (started_) {
        gdi_.wep(kWepFreeDll);
    }
}
