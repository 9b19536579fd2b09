/*
 * Answers system queries from one process-wide state object whose members start at the defaults.
 * The setters overwrite single members and the getters read them afresh, so a change shows at the
 * next call. Only the clock reaches the host, and only while no replacement function is set.
 */
#include "platform/win16/SystemInfo.h"

#include <ctime>

namespace platform {

namespace {

constexpr DWORD kWindows95Version = 0x07005F03u; // Windows 3.95, DOS 7.0
constexpr DWORD kWindows95Flags = WF_PMODE | WF_ENHANCED;

struct SystemState {
    std::function<std::optional<ClockReading>()> clock;
    DWORD version = kWindows95Version;
    DWORD winFlags = kWindows95Flags;
    std::optional<WORD> netCaps;
    DWORD userVersion = 0x00040000u;
    std::uint32_t randomState = 1;
    bool doubleByte = false;
};

SystemState& state() {
    static SystemState system;
    return system;
}

std::optional<ClockReading> hostClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Either failure gives no reading: std::time reports -1, and localtime_r returns null when the
    // time cannot be broken down.
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) {
        return std::nullopt;
    }
    // The values follow the member order of ClockReading. The tm structure counts years from 1900
    // and months from 0, so 95 and 7 become 1995 and 8.
    return ClockReading{static_cast<std::int64_t>(now),
                        local.tm_year + 1900,
                        local.tm_mon + 1,
                        local.tm_mday,
                        local.tm_hour,
                        local.tm_min,
                        local.tm_sec,
                        local.tm_wday};
}

} // namespace

std::optional<ClockReading> readClock() {
    // An empty answer from a replacement clock is passed on; it does not fall back to the host.
    return state().clock ? state().clock() : hostClock();
}

void setClock(std::function<std::optional<ClockReading>()> clock) {
    state().clock = std::move(clock);
}

DWORD GetVersion() {
    return state().version;
}

DWORD GetWinFlags() {
    return state().winFlags;
}

void setVersion(DWORD version) {
    state().version = version;
}

void setWinFlags(DWORD flags) {
    state().winFlags = flags;
}

std::optional<WORD> WNetGetCaps(WORD /*index*/) {
    return state().netCaps;
}

DWORD userProductVersion() {
    return state().userVersion;
}

void setWorkgroupProbe(std::optional<WORD> netCaps, DWORD userVersion) {
    state().netCaps = netCaps;
    state().userVersion = userVersion;
}

void seedRandomNumbers(unsigned seed) {
    state().randomState = seed;
}

int randomNumber() {
    std::uint32_t& seed = state().randomState;
    // Unsigned arithmetic wraps at 32 bits. From state 1 the new state is 2745024, whose bits 16
    // to 30 give 41.
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
}

INT16 GetSystemMetrics(INT16 index) {
    return index == SM_DBCSENABLED && state().doubleByte ? 1 : 0;
}

void setDoubleByteEnabled(bool enabled) {
    state().doubleByte = enabled;
}

void resetSystemInfo() {
    // This also puts the random state back to 1, so the number sequence starts over.
    state() = SystemState{};
}

} // namespace platform
