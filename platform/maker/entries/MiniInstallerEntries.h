// The mini-installer module of automatic configuration, as it crosses the module boundary:
// both entries take the printer name (zero-terminated, narrow) and the 32-bit value 1 and
// answer a 32-bit result.
#pragma once

#include <cstdint>

namespace mint {

inline constexpr const char* kModuleFileName = "QXBMINT.DLL";
inline constexpr const char* kStartEntryName = "InitializeMiniInstaller";
inline constexpr const char* kStopEntryName = "KillMiniInstaller";

using Entry = std::int32_t (*)(const char* printer, std::uint32_t value);

} // namespace mint
