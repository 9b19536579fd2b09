/*
 * Runs a window that answers update requests by filling in printers' driver data in the registry.
 * A request reaches answer through the window's callback; a mark request collects the flagged
 * printers, and the answer request after it writes the table's values to them and clears their
 * flags. All of this works on the one state that agent() returns, so a test can set the table and
 * refusals there and read the recorded requests. The window lives from startAgent to stopAgent or
 * resetAgent.
 */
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

std::string driverDataKey(const std::string& printer) {
    return std::string(platform::kPrintersKey) + "\\" + printer + "\\" +
           platform::kPrinterDriverDataKey;
}

bool requestsUpdate(const std::string& printer) {
    using namespace platform;
    HKEY key = 0;
    if (RegOpenKey(HKEY_LOCAL_MACHINE, driverDataKey(printer).c_str(), &key) != ERROR_SUCCESS) {
        return false;
    }
    BYTE bytes[4] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof bytes;
    // A missing value, another type or another size counts as no request; the checks come before
    // the decoding, which needs all four bytes.
    const bool flagged =
        RegQueryValueEx(key, kRequestValue, &type, bytes, &size) == ERROR_SUCCESS &&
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
    // Ends at the first index that cannot be read.
    for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        if (requestsUpdate(name)) {
            printers.emplace_back(name);
        }
    }
    RegCloseKey(key);
    return printers;
}

bool holdsPlaceholder(DWORD type, const std::vector<BYTE>& bytes) {
    switch (type) {
    case platform::REG_DWORD:
        return bytes.size() == 4 && kitDecodeU32(bytes.data()) == 6400;
    case platform::REG_SZ:
        // One blank and no terminator: a blank with a zero byte after it does not match and is
        // left alone.
        return bytes.size() == 1 && bytes[0] == ' ';
    case platform::REG_BINARY:
        return bytes.empty();
    default:
        return false;
    }
}

void fill(const std::string& printer, const std::map<std::string, AgentValue>& table) {
    using namespace platform;
    HKEY key = 0;
    if (RegOpenKey(HKEY_LOCAL_MACHINE, driverDataKey(printer).c_str(), &key) != ERROR_SUCCESS) {
        return;
    }
    for (const auto& [name, value] : table) {
        DWORD type = REG_NONE;
        DWORD size = 0;
        // Asks for type and size only. No placeholder is longer than 4 bytes, so a longer value is
        // already filled and need not be read.
        if (RegQueryValueEx(key, name.c_str(), &type, nullptr, &size) != ERROR_SUCCESS ||
            size > 4) {
            continue;
        }
        std::vector<BYTE> held(size);
        RegQueryValueEx(key, name.c_str(), &type, held.data(), &size);
        // Tested on the data now in the registry, so a value that someone has set since is kept.
        if (holdsPlaceholder(type, held)) {
            RegSetValueEx(key, name.c_str(), value.type, value.bytes.data(),
                          static_cast<DWORD>(value.bytes.size()));
        }
    }
    // The flag is cleared even if no value was filled; otherwise the next code 6 would mark this
    // printer again.
    const AgentValue none = agentNumber(0);
    RegSetValueEx(key, kRequestValue, REG_DWORD, none.bytes.data(), 4);
    RegCloseKey(key);
}

LONG answer(UINT message, WORD wParam, LONG lParam) {
    if (message != platform::RegisterWindowMessage(kRequestMessage)) {
        return kAccepted; // not ours: as a window's default handling
    }
    AgentState& state = agent();
    // Recorded before it is judged, so refused requests are listed too.
    state.requests.push_back({wParam, lParam});
    // Refusing comes before any change of state: a refused code 6 leaves the earlier marks in
    // force.
    if (wParam != 1 || state.refusedCodes.count(lParam) != 0) {
        return kRefused;
    }
    if (lParam == kMark) {
        // Replaces the earlier list. Even an empty one allows the next code 1.
        state.marked = flaggedPrinters();
        state.markedSinceAnswer = true;
        return kAccepted;
    }
    if (lParam == kAnswer && state.markedSinceAnswer) {
        // A mark serves one answer: the codes 6, 1, 1 return 0, 0, 1.
        state.markedSinceAnswer = false;
        // Goes by the list made at code 6; a printer flagged after that waits for the next mark.
        for (const std::string& printer : state.marked) {
            fill(printer, state.table);
        }
        return kAccepted;
    }
    return kRefused;
}

} // namespace

AgentValue agentNumber(std::uint32_t value) {
    AgentValue number{platform::REG_DWORD, std::vector<std::uint8_t>(4)};
    kitEncodeU32(number.bytes.data(), value);
    return number;
}

AgentValue agentText(const std::string& text) {
    // The characters alone, with no terminator added.
    return {platform::REG_SZ, std::vector<std::uint8_t>(text.begin(), text.end())};
}

AgentValue agentBinary(std::vector<std::uint8_t> bytes) {
    return {platform::REG_BINARY, std::move(bytes)};
}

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
    // Only the window goes: marks made before a stop can still be answered after a new start.
    if (state.window != 0) {
        platform::removeWindow(state.window);
        state.window = 0;
    }
}

void resetAgent() {
    // Must come before the state is replaced, which would lose the handle and leave the window in
    // existence.
    stopAgent();
    agent() = AgentState();
}

} // namespace maker
