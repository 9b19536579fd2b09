#include "platform/win16/CompanionModules.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

struct CompanionState {
    DWORD appFlags = 0;
    std::optional<std::string> serviceSixText;
};

CompanionState& state() {
    static CompanionState companions;
    return companions;
}

} // namespace

DWORD GETAPPFLAGS() { return state().appFlags; }

void setAppFlagsAnswer(DWORD flags) { state().appFlags = flags; }

long DeviceService6(char* buffer, std::size_t size) {
    const std::optional<std::string>& text = state().serviceSixText;
    if (!text || buffer == nullptr || size == 0) {
        return -1;
    }
    const std::size_t length = std::min(text->size(), size - 1);
    std::memcpy(buffer, text->data(), length);
    buffer[length] = '\0';
    return static_cast<long>(length);
}

void setDeviceService6Answer(std::optional<std::string> text) {
    state().serviceSixText = std::move(text);
}

void resetCompanionModules() { state() = CompanionState{}; }

} // namespace platform
