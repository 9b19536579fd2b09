// The part numbers of the output accessories, as the installed options hold them in setting
// 316 (a narrow text compared exactly): number 1 a stacker, numbers 2 to 4 stacker or stapler
// units (number 4 also gives the staple positions 8 and 9), numbers 5 and 6 the accessories
// that move the main and upper bins.
#pragma once

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 6> kDMCAccessoryParts = {
    "QXACC-01", "QXACC-02", "QXACC-03", "QXACC-04", "QXACC-05", "QXACC-06"};

// 1 to 6 for a text equal to one of the part numbers, else 0.
inline int dmcAccessoryPart(std::string_view text) {
    for (std::size_t i = 0; i < kDMCAccessoryParts.size(); ++i) {
        if (kDMCAccessoryParts[i] == text) {
            return int(i) + 1;
        }
    }
    return 0;
}
