/*
 * Keeps printer contexts as device blocks: CreateDC has the registered enable entry fill a block
 * and files it under a new handle, and DeleteDC hands that same block to the disable entry before
 * dropping it. Entries, open blocks and call log share one static state, so the entries must be
 * set before the first CreateDC.
 */
#include "platform/win16/DeviceContexts.h"

#include "platform/win16/ApplicationDC.h"

#include <array>
#include <map>

namespace platform {
namespace {

// A PDEVICE: the enabled word, the driver's key and its reference.
constexpr std::size_t kDeviceBlockSize = 10;
constexpr INT16 kEnableDevice = 0;

struct DeviceContexts {
    EnableEntry enable = nullptr;
    DisableEntry disable = nullptr;
    std::map<HDC, std::array<BYTE, kDeviceBlockSize>> open;
    // Handles count up from 1, since 0 is CreateDC's answer on failure.
    HDC next = 1;
    std::vector<std::string> log;
};

DeviceContexts& state() {
    static DeviceContexts contexts;
    return contexts;
}

std::string text(const char* value) {
    return value != nullptr ? value : "";
}

} // namespace

void setDeviceContextEntries(EnableEntry enable, DisableEntry disable) {
    state().enable = enable;
    state().disable = disable;
}

HDC CreateDC(const char* driver, const char* device, const char* port, const void*) {
    DeviceContexts& contexts = state();
    contexts.log.push_back("CreateDC " + text(driver) + " " + text(device) + " " + text(port));
    if (contexts.enable == nullptr || device == nullptr) {
        return 0;
    }
    std::array<BYTE, kDeviceBlockSize> block{};
    if (contexts.enable(block.data(), block.size(), kEnableDevice, device, port, nullptr, 0) == 0) {
        return 0;
    }
    const HDC dc = contexts.next++;
    contexts.open[dc] = block;
    return dc;
}

BOOL DeleteDC(HDC dc) {
    DeviceContexts& contexts = state();
    const auto found = contexts.open.find(dc);
    // The open contexts are looked up first, so a handle found there is never tried as a memory
    // context.
    if (found == contexts.open.end() && deleteMemoryDC(dc)) {
        return TRUE16;
    }
    contexts.log.push_back("DeleteDC");
    if (found == contexts.open.end()) {
        return FALSE16;
    }
    if (contexts.disable != nullptr) {
        contexts.disable(found->second.data());
    }
    contexts.open.erase(found);
    return TRUE16;
}

const std::vector<std::string>& deviceContextLog() {
    return state().log;
}

void resetDeviceContexts() {
    // Drops the registered entries too; blocks still open go without a call to disable.
    state() = DeviceContexts{};
}

} // namespace platform
