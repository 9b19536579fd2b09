// Case-insensitive comparison of ASCII names, as the system compares registry keys, value
// names, profile sections and file names.
#pragma once

#include <string>
#include <string_view>

namespace platform {

char lowerAscii(char c);
std::string lowerAscii(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Ordering for maps keyed by names that compare ignoring case.
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

} // namespace platform
