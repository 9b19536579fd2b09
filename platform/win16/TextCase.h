// Case-insensitive comparison of ASCII names, as the system compares registry keys, value
// names, profile sections and file names; and of user texts in code page 1250, as list and
// combo boxes find their items.
#pragma once

#include <string>
#include <string_view>

namespace platform {

char lowerAscii(char c);
std::string lowerAscii(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The small form of a code page 1250 character: A-Z and the code page's capitals (0x8A-0x8F,
// 0xA3, 0xA5, 0xAA, 0xAF, 0xBC, 0xC0-0xDE but 0xD7) map to their small letters, the rest stays.
char lowerCodePage1250(char c);
bool equalsIgnoringCase1250(std::string_view a, std::string_view b);

// Ordering for maps keyed by names that compare ignoring case.
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

} // namespace platform
