/*
 * Provides two module entries whose results come from one process-wide table, which also collects
 * a text line for each call. The start entry can additionally zero a value in the printer's
 * registry key when the table asks for it; the stop entry just records and answers. Answers are
 * read at the moment of the call, so the table may be changed after registration.
 */
#include "platform/maker/MiniInstallerStandIn.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/maker/entries/MiniInstallerEntries.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/Registry.h"

#include <algorithm>

namespace maker {
namespace {

void record(const char* entry, const char* printer, std::uint32_t value) {
    miniInstaller().calls.push_back(std::string(entry) + " " + (printer != nullptr ? printer : "") +
                                    " " + std::to_string(value));
}

void clearRequest(std::string printer) {
    using namespace platform;
    // A backslash would separate registry keys, so "\\srv\laser" becomes ",,srv,laser" and stays a
    // single key name.
    std::replace(printer.begin(), printer.end(), '\\', ',');
    const std::string path =
        std::string(kPrintersKey) + "\\" + printer + "\\" + kPrinterDriverDataKey;
    HKEY key = 0;
    // If the key cannot be opened nothing is written, and the start entry answers as usual.
    if (RegOpenKey(HKEY_LOCAL_MACHINE, path.c_str(), &key) == ERROR_SUCCESS) {
        BYTE zero[4];
        kitEncodeU32(zero, 0);
        RegSetValueEx(key, "QxrdbUpdateRequest", REG_DWORD, zero, 4);
        RegCloseKey(key);
    }
}

std::int32_t startEntry(const char* printer, std::uint32_t value) {
    record(mint::kStartEntryName, printer, value);
    // A null printer is recorded as an empty text but must not reach clearRequest, which would
    // build a string from it.
    if (miniInstaller().clearsRequest && printer != nullptr) {
        clearRequest(printer);
    }
    return miniInstaller().startAnswer;
}

std::int32_t stopEntry(const char* printer, std::uint32_t value) {
    record(mint::kStopEntryName, printer, value);
    return miniInstaller().stopAnswer;
}

} // namespace

MiniInstallerTable& miniInstaller() {
    static MiniInstallerTable table;
    return table;
}

void registerMiniInstaller(const std::string& missingEntry) {
    platform::ModuleImage image;
    if (missingEntry != mint::kStartEntryName) {
        image.exports[mint::kStartEntryName] = platform::plainExport<mint::Entry>(startEntry);
    }
    if (missingEntry != mint::kStopEntryName) {
        image.exports[mint::kStopEntryName] = platform::plainExport<mint::Entry>(stopEntry);
    }
    platform::registerModule(mint::kModuleFileName, std::move(image));
}

void resetMiniInstaller() {
    miniInstaller() = MiniInstallerTable();
}

} // namespace maker
