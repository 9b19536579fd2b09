// The configuration entry points. Each finds the query driver of the device (printer name and
// port) in the driver registry, lets it answer, tells the companion program where the table
// of calls says so, and releases it; EXTDEVICEMODEPROPSHEET keeps it filed while its sheet
// lives. DEVINSTALL then wakes every printer of the model.
#include "platform/win16/gdi/DriverEntryPoints.h"

#include "config/GWin16Eac.h"
#include "driver/GDriverServer.h"
#include "driver/GOSServicesFactory.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/Profile.h"
#include "platform/win16/Registry.h"
#include "win16/CompanionProgram.h"
#include "win16/DriverModule.h"
#include "win16/FloatingPointBracket.h"
#include "win16/GTaskMutexChain.h"
#include "win16/GWin16DriverIdentifier.h"
#include "win16/GWin95QueryDriver.h"

#include <array>
#include <cstring>
#include <string>

namespace {

constexpr const char* kPrintersKey = "System\\CurrentControlSet\\Control\\Print\\Printers";
// Ends in a backslash because the driver's name is appended to it directly.
constexpr const char* kDriversKey =
    "System\\CurrentControlSet\\Control\\Print\\Environments\\Windows 4.0\\Drivers\\";
// The [devices] entry that is read, and the longest subkey name enumerated.
constexpr int kDevicesEntryLength = 260;
// registryText uses the same limit for the values it reads.
constexpr DWORD kSubkeyNameSize = 256;
// The device name at the start of a DEVMODE.
constexpr std::size_t kDeviceNameField = 32;

// Callers may pass null strings, and building a std::string from null is undefined; null becomes
// the empty text.
std::string text(const char* value) {
    return value != nullptr ? value : "";
}

// The query driver filed for the device (none for a null device name), released when the
// frame ends unless kept.
class FiledQueryDriver {
public:
    // Without a server or a printer name nothing is filed and the object tests false. Otherwise
    // the server fills in the key, which the later release needs.
    FiledQueryDriver(const char* printer, const std::string& port)
        : server_(GDriverServer::instance()) {
        if (server_ == nullptr || printer == nullptr) {
            return;
        }
        GQueryDriver* filed =
            server_->getQueryDriver(new GWin16DriverIdentifier(printer, port), key_);
        driver_ = dynamic_cast<GWin16QueryDriver*>(filed);
        // A query driver of another class is already filed under the key, but the destructor
        // releases only when driver_ is set, so it is given back here.
        if (filed != nullptr && driver_ == nullptr) {
            server_->releaseQueryDriver(key_);
        }
    }
    ~FiledQueryDriver() {
        if (driver_ != nullptr && !kept_) {
            server_->releaseQueryDriver(key_);
        }
    }
    // A copy would release the same key a second time.
    FiledQueryDriver(const FiledQueryDriver&) = delete;
    FiledQueryDriver& operator=(const FiledQueryDriver&) = delete;

    GWin16QueryDriver* get() const { return driver_; }
    GWin16QueryDriver* operator->() const { return driver_; }
    explicit operator bool() const { return driver_ != nullptr; }
    // Needs a driver: callers test the object before they call this.
    void notify() const { notifyCompanionProgram(*driver_); }
    void keep() { kept_ = true; }

private:
    GDriverServer* server_;
    GWin16QueryDriver* driver_ = nullptr;
    std::uint32_t key_ = 0;
    bool kept_ = false;
};

// The port of a device for ADVANCEDSETUPDIALOG: from its [devices] entry "driver,port[,...]";
// with several ports the last port given to EXTDEVICEMODE when listed, else the first.
std::string portForDevice(const std::string& device) {
    const std::string& lastPort = driverModule().lastPort;
    std::array<char, kDevicesEntryLength + 1> buffer{};
    platform::GetProfileString("devices", device.c_str(), "", buffer.data(),
                               static_cast<int>(buffer.size()));
    const std::string entry = buffer.data();
    const std::size_t comma = entry.find(',');
    // No comma means the device has no entry or the entry names no port, so the remembered port is
    // the answer, which may be empty.
    if (comma == std::string::npos) {
        return lastPort;
    }
    // For "DRV,LPT1:,LPT2:" the ports are "LPT1:,LPT2:"; a last port of "LPT2:" is returned as it
    // is, while an empty one gives "LPT1:".
    const std::string ports = entry.substr(comma + 1);
    const std::size_t next = ports.find(',');
    if (next == std::string::npos) {
        return ports;
    }
    if (!lastPort.empty() && ports.find(lastPort) != std::string::npos) {
        return lastPort;
    }
    return ports.substr(0, next);
}

// The device name field of a DEVMODE, read within its bytes and cut at 31 characters.
std::string deviceNameOf(const BYTE* devmode, DWORD size) {
    // The smaller bound wins: a 10-byte block is read for at most 10 bytes, a full DEVMODE for 31.
    // strnlen ends the name at a zero before that, and none is required.
    const std::size_t field = std::min<std::size_t>(size, kDeviceNameField - 1);
    const auto* start = reinterpret_cast<const char*>(devmode);
    return std::string(start, strnlen(start, field));
}

// A registry value of text, or the default when missing or of another type.
std::string registryText(platform::HKEY key, const char* name, const std::string& defaultValue) {
    std::array<BYTE, kSubkeyNameSize + 1> data{};
    DWORD type = 0;
    // Holds the room on the way in and the number of bytes stored on the way out, which bounds the
    // text below even if the value has no terminating zero.
    DWORD size = kSubkeyNameSize;
    if (platform::RegQueryValueEx(key, name, &type, data.data(), &size) != 0 ||
        type != platform::REG_SZ) {
        return defaultValue;
    }
    const auto* start = reinterpret_cast<const char*>(data.data());
    return std::string(start, strnlen(start, size));
}

// Creates and at once deletes a device context of every printer of the model whose driver
// data are not stale, so that each takes the new installation.
void wakePrinters(const std::string& model) {
    GOSServicesFactory* services = GOSServicesFactory::instance();
    platform::HKEY printers = 0;
    if (services == nullptr ||
        platform::RegOpenKey(platform::HKEY_LOCAL_MACHINE, kPrintersKey, &printers) != 0) {
        return;
    }
    // Handed over before the first CreateDC below, so that the contexts made in the loop can reach
    // this driver's own entry points.
    platform::setDeviceContextEntries(&ENABLE, &DISABLE);
    std::array<char, kSubkeyNameSize> name{};
    // The enumeration ends at the first index that gives an error, normally the one past the last
    // printer.
    for (DWORD index = 0; platform::RegEnumKey(printers, index, name.data(), kSubkeyNameSize) == 0;
         ++index) {
        platform::HKEY printer = 0;
        if (platform::RegOpenKey(printers, name.data(), &printer) != 0) {
            continue;
        }
        // A missing value reads as a run of blanks, which does not match an ordinary model name,
        // so such a printer is passed over.
        const std::string driver = registryText(printer, "Printer Driver", std::string(53, ' '));
        const std::string port = registryText(printer, "Port", std::string(13, ' '));
        const std::string stale = services->readMachineString(
            GWin16Eac::kPrintersKey + std::string(name.data()) + GWin16Eac::kDriverDataKey, "Stale",
            "FALSE");
        // Closed before the test below, so that skipped printers do not leave their key open.
        platform::RegCloseKey(printer);
        if (driver != model || stale == "TRUE") {
            continue;
        }
        std::string module =
            services->readMachineString(kDriversKey + driver, "Driver", std::string(27, ' '));
        // CreateDC takes the module name without its extension: "ABC.DRV" becomes "ABC".
        if (const std::size_t dot = module.find('.'); dot != std::string::npos) {
            module.resize(dot);
        }
        // Creating the context is the whole purpose; nothing is drawn on it. A failure is passed
        // over and the next printer still gets its turn.
        if (const platform::HDC dc =
                platform::CreateDC(module.c_str(), name.data(), port.c_str(), nullptr)) {
            platform::DeleteDC(dc);
        }
    }
    platform::RegCloseKey(printers);
}

} // namespace

PD_EXPORT void DEVICEMODE(HANDLE16 window, HANDLE16 module, const char* device, const char* port) {
    // Declared first and so destroyed last: the query driver is released while the bracket is
    // still open.
    FloatingPointBracket bracket;
    // Remembered for ADVANCEDSETUPDIALOG, which is given no port and asks portForDevice for one. A
    // null port leaves the earlier one in place.
    if (port != nullptr) {
        driverModule().lastPort = port;
    }
    if (FiledQueryDriver driver(device, text(port)); driver) {
        driver->deviceMode(window, module);
    }
}

PD_EXPORT INT16 EXTDEVICEMODE(HANDLE16 window, HANDLE16 module, BYTE* out, DWORD outSize,
                              const char* device, const char* port, const BYTE* in, DWORD inSize,
                              const char* profile, WORD mode) {
    if (port != nullptr) {
        driverModule().lastPort = port;
    }
    GTaskMutexChain& chain = GTaskMutexChain::instance();
    // Paired with leaveExtDeviceModeChain below; the code between has no early return, so a
    // missing driver also reaches the leave call.
    chain.passExtDeviceModeChain(text(device));
    INT16 result = -1;
    {
        // The inner block ends the query driver's use and then the bracket before the chain is
        // left.
        FloatingPointBracket bracket;
        if (FiledQueryDriver driver(device, text(port)); driver) {
            // A null buffer is passed with size 0, whatever size the caller gave.
            result = driver->extDeviceMode(window, module, out, out != nullptr ? outSize : 0, in,
                                           in != nullptr ? inSize : 0, text(profile),
                                           static_cast<std::int16_t>(mode));
            driver.notify();
        }
    }
    chain.leaveExtDeviceModeChain();
    return result;
}

PD_EXPORT INT16 ADVANCEDSETUPDIALOG(HANDLE16 window, HANDLE16 module, const BYTE* in, DWORD inSize,
                                    BYTE* out, DWORD outSize) {
    FloatingPointBracket bracket;
    // The device name comes from the input DEVMODE, so without one no query driver can be looked
    // up.
    if (in == nullptr || inSize == 0) {
        return -1;
    }
    const std::string device = deviceNameOf(in, inSize);
    FiledQueryDriver driver(device.c_str(), portForDevice(device));
    if (!driver) {
        return -1;
    }
    const INT16 result =
        driver->advancedSetupDialog(window, module, in, inSize, out, out != nullptr ? outSize : 0);
    driver.notify();
    return result;
}

PD_EXPORT INT16 DEVINSTALL(HANDLE16 window, const char* model, const char* oldPort,
                           const char* newPort) {
    GTaskMutexChain& chain = GTaskMutexChain::instance();
    // Held through the install and the waking of the printers, and released on the single way out.
    chain.takeInstallLock();
    INT16 result = -1;
    bool wakes = false;
    {
        FloatingPointBracket bracket;
        // The old port names the device when given, even if it is empty; the new port serves only
        // when the old one is null.
        const std::string port = oldPort != nullptr ? text(oldPort) : text(newPort);
        if (FiledQueryDriver driver(model, port); driver) {
            // Both flags are looked up (once per library instance) before the install.
            const bool synchronizes = GQueryDriver::cachedConfigurationFlag(0, *driver.get()) == 1;
            const bool configures = GQueryDriver::cachedConfigurationFlag(1, *driver.get()) == 1;
            wakes = synchronizes || configures;
            result = driver->devInstall(window, text(model), text(oldPort), text(newPort));
        }
    }
    // Runs after the block above, when the query driver is released and the bracket closed,
    // because the device contexts it creates enter the driver again. It does not depend on the
    // result of devInstall, only on the two flags.
    if (wakes) {
        wakePrinters(text(model));
    }
    chain.releaseInstallLock();
    return result;
}

PD_EXPORT DWORD DEVICECAPABILITIES(const char* device, const char* port, WORD index, BYTE* out,
                                   DWORD outSize, const BYTE* devmode, DWORD devmodeSize) {
    GTaskMutexChain::instance().passDeviceCapabilitiesChain();
    FloatingPointBracket bracket;
    FiledQueryDriver driver(device, text(port));
    if (!driver) {
        // The failure value -1 reaches the caller as 0xFFFFFFFF.
        return static_cast<DWORD>(-1);
    }
    const std::int32_t result = driver->deviceCapabilities(
        index, out, out != nullptr ? outSize : 0, devmode, devmode != nullptr ? devmodeSize : 0);
    driver.notify();
    return static_cast<DWORD>(result);
}

PD_EXPORT INT16 EXTDEVICEMODEPROPSHEET(HANDLE16 window, HANDLE16 module, const char* device,
                                       const char* port, DWORD reserved,
                                       gdi::AddPageCallback addPage, DWORD data) {
    FloatingPointBracket bracket;
    FiledQueryDriver driver(device, text(port));
    // The cast gives null both when no driver was filed and when it is not a GWin95QueryDriver. In
    // the second case the destructor still releases it on the early return.
    auto* windows95 = dynamic_cast<GWin95QueryDriver*>(driver.get());
    if (windows95 == nullptr) {
        return -1;
    }
    const INT16 result = windows95->extDeviceModePropSheet(window, module, device, text(port),
                                                           reserved, addPage, data);
    // With -1 no sheet holds the driver, so the companion is told and the driver released here.
    // With any other result both steps wait for releasePropertySheetQueryDriver.
    if (result == -1) {
        driver.notify();
    } else {
        // The sheet holds the driver until its release callback runs.
        driver.keep();
    }
    return result;
}

PD_EXPORT WORD QXDRV_REGISTEREXTENSION(const char* device, const char* port, const char* fileName,
                                       WORD flag) {
    FiledQueryDriver driver(device, text(port));
    auto* windows95 = dynamic_cast<GWin95QueryDriver*>(driver.get());
    // Failure is 1 here, not the -1 of the dialog entry points. The companion program is not told
    // on either path.
    if (windows95 == nullptr) {
        return 1;
    }
    return windows95->registerExtension(text(fileName), static_cast<std::int16_t>(flag));
}

// The second half of EXTDEVICEMODEPROPSHEET: ends the use of the query driver that keep() left
// filed. It answers 0 in every case, also for a reference that leads to no request or driver.
INT16 releasePropertySheetQueryDriver(FARREF reference) {
    SheetRequest* request = SheetRequest::fromReference(reference);
    auto* driver =
        request != nullptr ? dynamic_cast<GWin95QueryDriver*>(request->driver()) : nullptr;
    if (driver == nullptr) {
        return 0;
    }
    // The sheet's request is released first, while the driver is certain to be still filed.
    driver->releasePropertySheet(*request);
    GDriverServer* server = GDriverServer::instance();
    std::uint32_t key = 0;
    // The key was lost with the FiledQueryDriver of the opening call, so it is looked up from the
    // driver itself. A driver the server does not know is neither announced nor released.
    if (server != nullptr && server->keyOfQueryDriver(key, driver) != 0) {
        // Comes before the release, since the driver may not outlive it and the companion's window
        // class is taken from the driver.
        notifyCompanionProgram(*driver);
        server->releaseQueryDriver(key);
    }
    return 0;
}
