// The graphics interface's printer-data functions: named values of a printer, kept in the
// registry below the printer's key in "PrinterDriverData".
#pragma once

#include "platform/win16/Registry.h"

#include <cstdint>

namespace platform {

// The key that holds one key per installed printer (below HKEY_LOCAL_MACHINE).
inline constexpr const char* kPrintersKey = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
inline constexpr const char* kPrinterDriverDataKey = "PrinterDriverData";
// The key that holds one key per installed printer model (below HKEY_LOCAL_MACHINE), with a
// trailing backslash for the model's name.
inline constexpr const char* kDriversKey =
    "System\\CurrentControlSet\\Control\\Print\\Environments\\Windows 4.0\\Drivers\\";
// The printer key's value that names the printer's driver (its model).
inline constexpr const char* kPrinterDriverValue = "Printer Driver";
inline constexpr const char* kPrinterPortValue = "Port";

inline constexpr LONG ERROR_INVALID_PRINTER_NAME = 1801;

// A value name below 0x10000 is an integer item. Item 1 is the printer's default device mode
// (kept in the printer's key, read and written); item 2 answers the printer's driver name.
inline constexpr std::uintptr_t kDefaultDevModeItem = 1;
inline constexpr std::uintptr_t kPrinterModelItem = 2;
// The printer key's value that holds item 1.
inline constexpr const char* kDefaultDevModeValue = "Default DevMode";
inline const char* integerItem(std::uintptr_t item) {
    return reinterpret_cast<const char*>(item);
}

// Stores a value of the printer; the printer must be installed.
DWORD DrvSetPrinterData(const char* printer, const char* name, DWORD type, const BYTE* data,
                        DWORD size);
// Reads a value: `*needed` receives its size; a `size` below it answers ERROR_MORE_DATA, also
// when `data` is null; a missing value answers ERROR_FILE_NOT_FOUND.
DWORD DrvGetPrinterData(const char* printer, const char* name, DWORD* type, BYTE* data, DWORD size,
                        DWORD* needed);

using DrvSetPrinterDataFunction = DWORD (*)(const char*, const char*, DWORD, const BYTE*, DWORD);
using DrvGetPrinterDataFunction = DWORD (*)(const char*, const char*, DWORD*, BYTE*, DWORD, DWORD*);
struct PrinterDataFunctions {
    DrvSetPrinterDataFunction set = nullptr;
    DrvGetPrinterDataFunction get = nullptr;
};
// The two functions as the library takes them from "GDI.EXE"; both null while the lookup is
// made to fail.
PrinterDataFunctions printerDataFunctions();
void setPrinterDataLookupFails(bool fails);

// Installs a printer: its key with the driver name and the port.
bool installPrinter(const char* printer, const char* driverName, const char* port);

} // namespace platform
