// Which operating system runs: a type code and two packed versions (major in the high word,
// minor in the low word).
#pragma once

#include <cstdint>

struct OSVersion {
    static constexpr std::uint16_t kWindows3 = 2;
    static constexpr std::uint16_t kWorkgroups311 = 3;
    static constexpr std::uint16_t kWindows95 = 5;
    static constexpr std::uint16_t kWindowsNT = 9;

    std::uint16_t type = 0;
    std::uint32_t windowsVersion = 0;
    std::uint32_t dosVersion = 0;

    bool operator==(const OSVersion&) const = default;
};

// Fills the record from the running system; always answers 1.
int identifyOperatingSystem(OSVersion& record);
// The platform class of the record's type code: 1 -> 1; 2, 3, 4 -> 2; 5 -> 3;
// 9, 10, 11, 13, 14 -> 4; 12 -> 6; any other -> 0.
int osPlatformClass(const OSVersion& record);
