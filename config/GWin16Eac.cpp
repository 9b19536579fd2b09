/*
 * Starts a printer's mini-installer module when the registry asks for it and stops it when the
 * object goes away. The constructor finds the printer's key and its request value, then loads the
 * module and calls its start entry. An enabled flag in the machine's registry, shared by all
 * objects, keeps a second installer from starting; the object that started one clears the flag
 * again in its destructor.
 */
#include "config/GWin16Eac.h"

#include "driver/GOSServicesFactory.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/Modules.h"
#include "platform/win16/Registry.h"

#include <algorithm>

namespace {

// Handed to readMachineNumber as the default, so that a missing value can be told from a stored 0
// or 1.
constexpr std::uint32_t kFlagMissing = 0xFFFFFFFFu;

} // namespace

GWin16Eac::GWin16Eac(const std::string& printerName, GDriver& driver)
    : GWindowsEac(printerName, 0), driver_(driver) {
    moduleName_ = mint::kModuleFileName;
    checkForUpdate();
}

GWin16Eac::~GWin16Eac() {
    // An object that found an installer running stays inactive and must not clear the flag, which
    // belongs to the one that started it.
    if (active_ != 0) {
        stop();
        writeEnabled(0);
    }
}

void GWin16Eac::checkForUpdate() {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr) {
        return;
    }
    std::string key = kPrintersKey + printerName_;
    if (!factory->machineKeyExists(key)) {
        // A network printer's key holds its name with every backslash as a comma.
        std::string name = printerName_;
        // For example, \\srv\lj becomes ,,srv,lj.
        std::replace(name.begin(), name.end(), '\\', ',');
        key = kPrintersKey + name;
        if (!factory->machineKeyExists(key)) {
            return;
        }
    }
    key += kDriverDataKey;
    const std::uint32_t request = factory->readMachineNumber(key, kRequestValue, kFlagMissing);
    // A missing value counts as a request, like 1; any other number ends the check.
    if (request != kFlagMissing && request != 1) {
        return;
    }
    if (request == kFlagMissing) {
        factory->initMachineNumber(key, kRequestValue, 0);
    }
    if (readEnabled() != 0) {
        return; // a mini-installer runs already
    }
    // Raised before the module loads, so that another check meanwhile sees it, and lowered again
    // if loading fails.
    writeEnabled(1);
    if (loadModule()) {
        active_ = 1;
    } else {
        writeEnabled(0);
    }
}

bool GWin16Eac::loadModule() {
    const HANDLE16 module = platform::LoadLibrary(moduleName_);
    // Handles below HINSTANCE_ERROR are error codes and must not be freed.
    if (module < platform::HINSTANCE_ERROR) {
        return false;
    }
    module_ = module;
    const std::int32_t result = start();
    // Both 0 and 1 count as started; -1 stands for a module without the start entry.
    if (result == 0 || result == 1) {
        return true;
    }
    platform::FreeLibrary(module_);
    module_ = 0;
    // The entries point into the module just freed, so a later call has to look them up again.
    startEntry_ = nullptr;
    stopEntry_ = nullptr;
    return false;
}

mint::Entry GWin16Eac::bind(const char* name) const {
    const platform::ModuleExport* found = platform::GetProcAddress(module_, name);
    return found != nullptr ? reinterpret_cast<mint::Entry>(found->entry) : nullptr;
}

std::int32_t GWin16Eac::start() {
    if (startEntry_ == nullptr) {
        startEntry_ = bind(mint::kStartEntryName);
    }
    return startEntry_ != nullptr ? startEntry_(printerName_.c_str(), 1) : -1;
}

std::int32_t GWin16Eac::stop() {
    // active_ is set only after a successful load, so past this test module_ is a loaded module.
    if (active_ == 0) {
        return -1;
    }
    if (stopEntry_ == nullptr) {
        stopEntry_ = bind(mint::kStopEntryName);
    }
    return stopEntry_ != nullptr ? stopEntry_(printerName_.c_str(), 1) : -1;
}

std::uint32_t GWin16Eac::readEnabled() {
    platform::HKEY key = 0;
    BYTE bytes[4] = {};
    DWORD type = platform::REG_NONE;
    DWORD size = sizeof bytes;
    bool found = false;
    if (platform::RegOpenKey(platform::HKEY_LOCAL_MACHINE, kAgentKey, &key) ==
        platform::ERROR_SUCCESS) {
        found = platform::RegQueryValueEx(key, kEnabledValue, &type, bytes, &size) ==
                    platform::ERROR_SUCCESS &&
                type == platform::REG_DWORD && size == 4;
        platform::RegCloseKey(key);
    }
    if (!found) {
        // Reading has a side effect: a missing or malformed flag is created as 1 while the caller
        // is told 0, and so may go ahead.
        writeEnabled(1);
        return 0;
    }
    return kitDecodeU32(bytes);
}

bool GWin16Eac::writeEnabled(std::uint32_t value) {
    platform::HKEY key = 0;
    if (platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE, kAgentKey, &key) !=
        platform::ERROR_SUCCESS) {
        return false;
    }
    BYTE bytes[4];
    kitEncodeU32(bytes, value);
    const bool stored = platform::RegSetValueEx(key, kEnabledValue, platform::REG_DWORD, bytes,
                                                4) == platform::ERROR_SUCCESS;
    // The close stands first in the condition, so the key is closed even when the value was not
    // stored.
    return platform::RegCloseKey(key) == platform::ERROR_SUCCESS && stored;
}
