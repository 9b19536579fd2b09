/*
 * Stores and reads printer values in the registry. Both data functions open the printer's key
 * first, then choose by the value name: an integer item goes to a value of the printer's key
 * itself, a text name to the driver data key below it. Reads of both kinds end in one helper that
 * applies the size rules. The pair is also handed out as function pointers, and a shared switch
 * can make that lookup come back empty.
 */
#include "platform/win16/PrinterData.h"

#include <cstring>
#include <string>

namespace platform {

namespace {

bool lookupFails = false;

// A null name counts as integer item 0. This test has to come before the name is used as text,
// because an item is a number and not an address.
bool isIntegerItem(const char* name) {
    return reinterpret_cast<std::uintptr_t>(name) < 0x10000;
}

bool isItem(const char* name, std::uintptr_t item) {
    return reinterpret_cast<std::uintptr_t>(name) == item;
}

// The printer's key, or 0 with the status: the name must be one key name of an installed printer.
HKEY openPrinter(const char* printer, DWORD& status) {
    // A backslash in the name would make the path reach a deeper key instead of one printer's key.
    if (printer == nullptr || *printer == '\0' || std::strchr(printer, '\\') != nullptr) {
        status = ERROR_INVALID_PRINTER_NAME;
        return 0;
    }
    HKEY key = 0;
    const std::string path = std::string(kPrintersKey) + "\\" + printer;
    if (RegOpenKey(HKEY_LOCAL_MACHINE, path.c_str(), &key) != ERROR_SUCCESS) {
        status = ERROR_INVALID_PRINTER_NAME;
        return 0;
    }
    status = ERROR_SUCCESS;
    return key;
}

// Asks for the type and length first and fetches the bytes only if they fit. The type and needed
// size are reported even when the buffer is too small: a 24-byte value with size 10 sets `*needed`
// to 24 and answers ERROR_MORE_DATA.
DWORD queryInto(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD size, DWORD* needed) {
    DWORD length = 0;
    DWORD valueType = REG_NONE;
    LONG status = RegQueryValueEx(key, name, &valueType, nullptr, &length);
    if (status != ERROR_SUCCESS) {
        return static_cast<DWORD>(status);
    }
    if (type != nullptr) {
        *type = valueType;
    }
    if (needed != nullptr) {
        *needed = length;
    }
    if (size < length) {
        return static_cast<DWORD>(ERROR_MORE_DATA);
    }
    // Here the stated size is large enough, so a null buffer is accepted only for a value without
    // bytes.
    if (data == nullptr) {
        return length == 0 ? static_cast<DWORD>(ERROR_SUCCESS)
                           : static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    }
    return static_cast<DWORD>(RegQueryValueEx(key, name, nullptr, data, &length));
}

} // namespace

DWORD DrvSetPrinterData(const char* printer, const char* name, DWORD type, const BYTE* data,
                        DWORD size) {
    // Item 1 is the one integer item that can be written. The driver name, item 2, is refused here
    // and is set by installPrinter; a null name is refused as item 0.
    if ((isIntegerItem(name) && !isItem(name, kDefaultDevModeItem)) ||
        (data == nullptr && size != 0)) {
        return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    }
    DWORD status = 0;
    const HKEY key = openPrinter(printer, status);
    if (key == 0) {
        return status;
    }
    if (isItem(name, kDefaultDevModeItem)) {
        status = static_cast<DWORD>(RegSetValueEx(key, kDefaultDevModeValue, type, data, size));
        RegCloseKey(key);
        return status;
    }
    HKEY values = 0;
    // The subkey is created by the first write, so a printer without stored values has none and a
    // read then answers the status of the failed open.
    status = static_cast<DWORD>(RegCreateKey(key, kPrinterDriverDataKey, &values));
    if (status == ERROR_SUCCESS) {
        status = static_cast<DWORD>(RegSetValueEx(values, name, type, data, size));
        RegCloseKey(values);
    }
    RegCloseKey(key);
    return status;
}

DWORD DrvGetPrinterData(const char* printer, const char* name, DWORD* type, BYTE* data, DWORD size,
                        DWORD* needed) {
    // Cleared before the checks, so an early error leaves 0 and not the caller's old value.
    if (needed != nullptr) {
        *needed = 0;
    }
    if (name == nullptr) {
        return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    }
    DWORD status = 0;
    const HKEY key = openPrinter(printer, status);
    if (key == 0) {
        return status;
    }
    if (isIntegerItem(name)) {
        const char* value = isItem(name, kPrinterModelItem)     ? kPrinterDriverValue
                            : isItem(name, kDefaultDevModeItem) ? kDefaultDevModeValue
                                                                : nullptr;
        status = value != nullptr ? queryInto(key, value, type, data, size, needed)
                                  : static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    } else {
        HKEY values = 0;
        status = static_cast<DWORD>(RegOpenKey(key, kPrinterDriverDataKey, &values));
        if (status == ERROR_SUCCESS) {
            status = queryInto(values, name, type, data, size, needed);
            RegCloseKey(values);
        }
    }
    RegCloseKey(key);
    return status;
}

PrinterDataFunctions printerDataFunctions() {
    if (lookupFails) {
        return {};
    }
    return {&DrvSetPrinterData, &DrvGetPrinterData};
}

void setPrinterDataLookupFails(bool fails) {
    lookupFails = fails;
}

bool installPrinter(const char* printer, const char* driverName, const char* port) {
    // The same name rule as in openPrinter, so a printer installed here can be opened by that name
    // later.
    if (printer == nullptr || *printer == '\0' || std::strchr(printer, '\\') != nullptr ||
        driverName == nullptr || port == nullptr) {
        return false;
    }
    HKEY key = 0;
    const std::string path = std::string(kPrintersKey) + "\\" + printer;
    if (RegCreateKey(HKEY_LOCAL_MACHINE, path.c_str(), &key) != ERROR_SUCCESS) {
        return false;
    }
    // The stored length includes the terminating zero.
    const auto text = [key](const char* name, const char* value) {
        return RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const BYTE*>(value),
                             static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
    };
    const bool ok = text(kPrinterDriverValue, driverName) && text(kPrinterPortValue, port);
    RegCloseKey(key);
    return ok;
}

} // namespace platform
