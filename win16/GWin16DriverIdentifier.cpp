/*
 * Identifies a Windows printer by name, model and port, and finds the model when the caller gives
 * none. The constructor without a model asks modelNameForPrinter, which turns to the printer data
 * on platform class 3 and otherwise answers with the printer name. The platform class and the
 * printer-data function are kept in one static record after the first lookup, until
 * forgetModelNameLookup resets it.
 */
#include "win16/GWin16DriverIdentifier.h"

#include "driver/GOSServicesFactory.h"
#include "platform/win16/PrinterData.h"

#include <cstring>
#include <optional>

namespace {

constexpr std::size_t kModelBufferSize = 32;

// Decided on first need, once per library instance.
struct ModelNameLookup {
    int platformClass = -1;
    std::optional<platform::DrvGetPrinterDataFunction> getPrinterData;
};

ModelNameLookup& lookup() {
    static ModelNameLookup state;
    return state;
}

int platformClass() {
    ModelNameLookup& state = lookup();
    if (state.platformClass < 0) {
        OSVersion version;
        if (GOSServicesFactory* factory = GOSServicesFactory::instance()) {
            factory->osVersion(version);
        } else {
            identifyOperatingSystem(version);
        }
        const int found = osPlatformClass(version);
        // Class 0 is kept as 2 and so takes the printer-name path of modelNameForPrinter.
        state.platformClass = found == 0 ? 2 : found;
    }
    return state.platformClass;
}

} // namespace

GWin16DriverIdentifier::GWin16DriverIdentifier(const std::string& printer, const std::string& port)
    : GWin16DriverIdentifier(printer, modelNameForPrinter(printer), port) {}

GWin16DriverIdentifier::GWin16DriverIdentifier(const std::string& printer, const std::string& model,
                                               const std::string& port)
    : printerName_(printer), modelName_(model), portName_(port) {}

bool GWin16DriverIdentifier::isSameDevice(const GDriverIdentifier& other) const {
    // An identifier of another class gives a null pointer here and counts as a different device.
    const auto* win16 = dynamic_cast<const GWin16DriverIdentifier*>(&other);
    return win16 != nullptr && printerName_ == win16->printerName_ &&
           modelName_ == win16->modelName_ && portName_ == win16->portName_;
}

bool GWin16DriverIdentifier::isSameModel(const GDriverIdentifier& other) const {
    const auto* win16 = dynamic_cast<const GWin16DriverIdentifier*>(&other);
    return win16 != nullptr && modelName_ == win16->modelName_;
}

std::string modelNameForPrinter(const std::string& printer) {
    if (platformClass() != 3) {
        return printer;
    }
    ModelNameLookup& state = lookup();
    // The optional tells "not asked yet" from a null function, so a missing function is remembered
    // too and not looked up again.
    if (!state.getPrinterData) {
        state.getPrinterData = platform::printerDataFunctions().get;
    }
    if (*state.getPrinterData == nullptr) {
        return printer;
    }
    char buffer[kModelBufferSize] = {};
    DWORD type = 0;
    DWORD needed = 0;
    const DWORD answer =
        (*state.getPrinterData)(printer.c_str(), platform::integerItem(platform::kPrinterModelItem),
                                &type, reinterpret_cast<BYTE*>(buffer), kModelBufferSize, &needed);
    // A model that fills all 32 bytes has no terminator, so the length stops at the buffer's end.
    const std::size_t length = strnlen(buffer, kModelBufferSize);
    if (answer != 0 || needed == 0 || length == 0) {
        return printer;
    }
    return std::string(buffer, length);
}

void forgetModelNameLookup() {
    lookup() = ModelNameLookup{};
}
