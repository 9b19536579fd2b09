/*
 * Answers one locale value, the default ANSI code page, from a process-wide optional text that can
 * be replaced, emptied or reset.
 */
#include "platform/win16/LocaleFunctions.h"

#include <cstring>

namespace platform {

namespace {

std::optional<std::string>& ansiCodePage() {
    static std::optional<std::string> text = "1252";
    return text;
}

} // namespace

int GetLocaleInfo(DWORD locale, DWORD type, char* data, int size) {
    if ((locale != LOCALE_SYSTEM_DEFAULT && locale != LOCALE_USER_DEFAULT) ||
        type != LOCALE_IDEFAULTANSICODEPAGE || !ansiCodePage() || size < 0) {
        return 0;
    }
    const std::string& value = *ansiCodePage();
    // The terminator counts: "1252" needs 5, so a size of 4 fails and nothing is written.
    const int needed = static_cast<int>(value.size()) + 1;
    if (size == 0) {
        return needed;
    }
    if (data == nullptr || size < needed) {
        return 0;
    }
    std::memcpy(data, value.c_str(), static_cast<std::size_t>(needed));
    return needed;
}

void setDefaultAnsiCodePage(std::optional<std::string> text) {
    // An empty optional makes every later query answer 0, even one for the size.
    ansiCodePage() = std::move(text);
}

void resetLocaleFunctions() {
    ansiCodePage() = "1252";
}

} // namespace platform
