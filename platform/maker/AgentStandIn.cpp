#include "platform/maker/AgentStandIn.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/Registry.h"
#include "platform/win16/WindowFunctions.h"

#include <string>

namespace maker {
namespace {

constexpr const char* kWindowClass = "qxnra";
constexpr const char* kRequestMessage = "QXNRA_CLIENT_REQUEST";
constexpr const char* kRequestValue = "QxrdbUpdateRequest";
constexpr std::int32_t kMark = 6;
constexpr std::int32_t kAnswer = 1;
constexpr LONG kAccepted = 0;
constexpr LONG kRefused = 1;

bool requestsUpdate(const std::string& printer) {
    using namespace platform;
    const std::string path = std::string(kPrintersKey) + "\\" + printer + "\\" +
                             kPrinterDriverDataKey;
    HKEY key = 0;
    if (RegOpenKey(HKEY_LOCAL_MACHINE, path.c_str(), &key) != ERROR_SUCCESS) {
        return false;
    }
    BYTE bytes[4] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof bytes;
    const bool flagged = RegQueryValueEx(key, kRequestValue, &type, bytes, &size) ==
                             ERROR_SUCCESS &&
                         type == REG_DWORD && size == 4 && kitDecodeU32(bytes) == 1;
    RegCloseKey(key);
    return flagged;
}

std::vector<std::string> flaggedPrinters() {
    using namespace platform;
    std::vector<std::string> printers;
    HKEY key = 0;
    if (RegOpenKey(HKEY_LOCAL_MACHINE, kPrintersKey, &key) != ERROR_SUCCESS) {
        return printers;
    }
    char name[256];
    for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        if (requestsUpdate(name)) {
            printers.emplace_back(name);
        }
    }
    RegCloseKey(key);
    return printers;
}

LONG answer(UINT message, WORD wParam, LONG lParam) {
    if (message != platform::RegisterWindowMessage(kRequestMessage)) {
        return kAccepted; // not ours: as a window's default handling
    }
    AgentState& state = agent();
    state.requests.push_back({wParam, lParam});
    if (wParam != 1 || state.refusedCodes.count(lParam) != 0) {
        return kRefused;
    }
    if (lParam == kMark) {
        state.marked = flaggedPrinters();
        state.markedSinceAnswer = true;
        return kAccepted;
    }
    if (lParam == kAnswer && state.markedSinceAnswer) {
        state.markedSinceAnswer = false;
        return kAccepted;
    }
    return kRefused;
}

} // namespace

AgentState& agent() {
    static AgentState state;
    return state;
}

std::uint16_t startAgent() {
    AgentState& state = agent();
    if (state.window == 0) {
        state.window = platform::addWindow(
            kWindowClass, [](platform::HWND, UINT message, WORD wParam, LONG lParam) {
                return answer(message, wParam, lParam);
            });
    }
    return state.window;
}

void stopAgent() {
    AgentState& state = agent();
    if (state.window != 0) {
        platform::removeWindow(state.window);
        state.window = 0;
    }
}

void resetAgent() {
    stopAgent();
    agent() = AgentState();
}

} // namespace maker
