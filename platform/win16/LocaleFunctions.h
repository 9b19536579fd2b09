// The locale information of the system: values of the system's default locale as text. The
// stand-in knows the default ANSI code page, 1252 unless a test or the host sets another.
#pragma once

#include "platform/win16/Win16Types.h"

#include <optional>
#include <string>

namespace platform {

inline constexpr DWORD LOCALE_SYSTEM_DEFAULT = 0x800;
inline constexpr DWORD LOCALE_USER_DEFAULT = 0x400;
inline constexpr DWORD LOCALE_IDEFAULTANSICODEPAGE = 0x1004;

// Copies the value with its terminator into the buffer; the number of characters copied with
// the terminator, 0 when the locale or the value is unknown or the buffer too small. A size of
// 0 answers the size the value needs.
int GetLocaleInfo(DWORD locale, DWORD type, char* data, int size);

// The text of the default ANSI code page from now on; nothing: the value is unknown.
void setDefaultAnsiCodePage(std::optional<std::string> text);
void resetLocaleFunctions();

} // namespace platform
