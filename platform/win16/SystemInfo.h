// The running system as the driver sees it: clock, version, mode flags, the network probe and
// the run-time random generator. Every answer can be set by a test; the defaults describe
// Windows 95 and the host's clock.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// The calendar time and its breakdown into local time.
struct ClockReading {
    std::int64_t calendarSeconds = 0;
    int year = 0;  // four digits
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0; // 0 = Sunday
};

// The current time; nothing when the system has no calendar time.
std::optional<ClockReading> readClock();
// Replaces the clock (an empty function restores the host's).
void setClock(std::function<std::optional<ClockReading>()> clock);

// The packed version: Windows major in the low byte of the low word, minor in its high byte;
// DOS major in the high byte of the high word, minor in its low byte. Default 3.95, DOS 7.0.
DWORD GetVersion();
inline constexpr DWORD WF_PMODE = 0x0001;
inline constexpr DWORD WF_ENHANCED = 0x0020;
inline constexpr DWORD WF_WINNT = 0x4000;
DWORD GetWinFlags();
void setVersion(DWORD version);
void setWinFlags(DWORD flags);

// The network capabilities of "user.exe"; nothing when the module lacks the function.
std::optional<WORD> WNetGetCaps(WORD index);
// The product version (major << 16 | minor) in USER.EXE's version resource.
DWORD userProductVersion();
void setWorkgroupProbe(std::optional<WORD> netCaps, DWORD userVersion);

// The run-time random generator: the classic linear congruence, 0 to 32767.
void seedRandomNumbers(unsigned seed);
int randomNumber();

// GetSystemMetrics: SM_DBCSENABLED answers whether the system is double-byte enabled (0
// unless a test sets it); every other index answers 0.
inline constexpr INT16 SM_DBCSENABLED = 42;
INT16 GetSystemMetrics(INT16 index);
void setDoubleByteEnabled(bool enabled);

// Restores every default above.
void resetSystemInfo();

} // namespace platform
