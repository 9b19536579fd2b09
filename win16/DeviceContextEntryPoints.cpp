// The device-context entry points and the escape entry point. ENABLE files a print driver for
// the device in the driver registry and binds the PDEVICE to it; DISABLE releases it; CONTROL
// hands every escape to the driver, RESETDEVICE with the old device's driver.
#include "platform/win16/gdi/DriverEntryPoints.h"

#include "driver/GDriverServer.h"
#include "platform/win16/ToolHelp.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/Escapes.h"
#include "win16/CallRouting.h"
#include "win16/CompanionProgram.h"
#include "win16/DriverModule.h"
#include "win16/FloatingPointBracket.h"
#include "win16/GTaskMutexChain.h"
#include "win16/GWin16DriverIdentifier.h"
#include "win16/GWin16PrintDriver.h"
#include "win16/PDevice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// Application flag: tell the companion program when the last device context goes.
constexpr std::uint32_t kNotifyCompanion = 0x40;
// The system's message server, whose device contexts do not notify the companion program.
constexpr const char* kMessageServer = "MSGSRV32";

bool enablesDevice(INT16 style) {
    return style == gdi::enable::kEnableDevice || style == gdi::enable::kEnableInformation;
}

// True when the current task's module name contains "MSGSRV32", ignoring case.
bool messageServerIsCalling() {
    platform::TASKENTRY entry;
    if (platform::TaskFindHandle(&entry, platform::GetCurrentTask()) == FALSE16) {
        return false;
    }
    std::string module(entry.szModule, strnlen(entry.szModule, sizeof(entry.szModule)));
    std::transform(module.begin(), module.end(), module.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return module.find(kMessageServer) != std::string::npos;
}

// The block is a whole PDEVICE or bitmap header of its size.
bool holdsDeviceBlock(const BYTE* block, DWORD size) {
    return block != nullptr && size >= 2 &&
           size >= (pdevice::isMemoryBitmap(block) ? pdevice::kBitmapHeaderSize : pdevice::kSize);
}

} // namespace

PD_EXPORT WORD ENABLE(BYTE* buffer, DWORD bufferSize, INT16 style, const char* deviceType,
                      const char* outputFile, const BYTE* deviceMode, DWORD deviceModeSize) {
    if (deviceType != nullptr && *deviceType == '\0') {
        return 1;
    }
    GTaskMutexChain& chain = GTaskMutexChain::instance();
    chain.passEnableChain();
    WORD result = 0;
    {
        FloatingPointBracket bracket;
        GDriverServer* server = GDriverServer::instance();
        std::uint32_t key = 0;
        GWin16PrintDriver* driver = nullptr;
        if (server != nullptr && deviceType != nullptr && buffer != nullptr) {
            GPrintDriver* filed = server->getPrintDriver(
                new GWin16DriverIdentifier(deviceType, outputFile != nullptr ? outputFile : ""),
                key);
            driver = dynamic_cast<GWin16PrintDriver*>(filed);
            if (filed != nullptr && driver == nullptr) {
                server->releasePrintDriver(key);
            }
        }
        if (driver != nullptr) {
            const bool binds = enablesDevice(style) && bufferSize >= pdevice::kSize;
            std::array<BYTE, pdevice::kSize> before{};
            if (binds) {
                std::copy_n(buffer, pdevice::kSize, before.begin());
                pdevice::bind(buffer, key, server->farReference(driver));
            }
            result = static_cast<WORD>(
                driver->enable(buffer, bufferSize, style, deviceMode, deviceModeSize));
            // Only an enabled device context stays filed: the graphics interface never disables
            // an inquiry or a context whose ENABLE failed.
            if (result != 0 && enablesDevice(style)) {
                ++driverModule().enabledContextCount;
            } else {
                if (binds && result == 0) {
                    std::copy(before.begin(), before.end(), buffer);
                }
                server->releasePrintDriver(key);
            }
        }
    }
    chain.leaveEnableChain();
    return result;
}

PD_EXPORT void DISABLE(BYTE* device) {
    GTaskMutexChain::instance().drainChain();
    FloatingPointBracket bracket;
    const BYTE* bound = device != nullptr ? pdevice::deviceOf(device) : nullptr;
    GWin16PrintDriver* driver = bound != nullptr ? driverFromDevice(bound) : nullptr;
    GDriverServer* server = GDriverServer::instance();
    if (driver == nullptr || server == nullptr) {
        return;
    }
    const std::uint32_t flags = driver->appFlags();
    driver->disable();
    std::uint16_t& count = driverModule().enabledContextCount;
    if (count != 0) {
        --count;
    }
    if ((flags & kNotifyCompanion) != 0 && count == 0 && !messageServerIsCalling()) {
        notifyCompanionProgram(*driver);
    }
    // The key at offset 2; a key that does not name the PDEVICE's driver is not released in its
    // place (that would fail the registry): the driver's own key is.
    std::uint32_t key = pdevice::key(bound);
    if (server->findPrintDriver(key) != driver) {
        key = server->keyOfPrintDriver(driver);
    }
    if (key != 0) {
        server->releasePrintDriver(key);
    }
}

PD_EXPORT INT16 CONTROL(BYTE* device, INT16 escape, const BYTE* input, DWORD inputSize,
                        BYTE* output, DWORD outputSize) {
    FloatingPointBracket bracket;
    GWin16PrintDriver* driver = device != nullptr ? driverFromDevice(device) : nullptr;
    if (escape == gdi::escape::kResetDevice) {
        GWin16PrintDriver* oldDriver =
            holdsDeviceBlock(input, inputSize) ? driverFromDevice(input) : nullptr;
        return driver != nullptr && oldDriver != nullptr ? driver->resetDevice(*oldDriver) : -1;
    }
    if (driver == nullptr) {
        return -1;
    }
    GEscapeBuffers buffers;
    buffers.input = input;
    buffers.inputSize = input != nullptr ? inputSize : 0;
    buffers.output = output;
    buffers.outputSize = output != nullptr ? outputSize : 0;
    return driver->escape(escape, buffers);
}
