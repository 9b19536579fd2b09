// The system registry: two trees (local machine and current user) of keys that hold typed
// values. Key and value names compare ignoring case; a path names nested keys separated by
// backslashes. The trees live in memory and can be kept in a small text file between runs.
#pragma once

#include "platform/win16/Win16Types.h"

#include <filesystem>

namespace platform {

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Result codes of the registry and the printer-data functions.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_BADKEY = 1010;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

// Opens an existing key below `key` (null or empty `subKey`: the key itself).
LONG RegOpenKey(HKEY key, const char* subKey, HKEY* result);
// Opens a key below `key`, creating every missing key on the path.
LONG RegCreateKey(HKEY key, const char* subKey, HKEY* result);
LONG RegCloseKey(HKEY key);
// Deletes a subkey with all its subkeys and values.
LONG RegDeleteKey(HKEY key, const char* subKey);
// The name of the index-th subkey (zero-terminated); ERROR_NO_MORE_ITEMS past the last.
LONG RegEnumKey(HKEY key, DWORD index, char* name, DWORD size);

// Reads a value (null or empty name: the key's default value). `type` receives its type; with
// null `data` only `*size` is set to the value's length; a `*size` below the length answers
// ERROR_MORE_DATA and sets `*size` to the length.
LONG RegQueryValueEx(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueEx(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValue(HKEY key, const char* name);

// The default value of a subkey as text: RegSetValue creates the subkey and stores the text
// with its terminating zero (type must be REG_SZ); RegQueryValue reads it like RegQueryValueEx.
LONG RegSetValue(HKEY key, const char* subKey, DWORD type, const char* text);
LONG RegQueryValue(HKEY key, const char* subKey, char* data, LONG* size);

// Empties both trees and closes every open key.
void clearRegistry();
// The file in the data directory where a host keeps the registry between runs.
std::filesystem::path registryFile();
// Replaces both trees with the file's contents; false (and empty trees) when it cannot be read.
// Lines that cannot be understood are skipped.
bool loadRegistry(const std::filesystem::path& file);
// Writes both trees to the file, replacing it only once they are written whole; false (the
// file as it was) when it cannot be written.
bool saveRegistry(const std::filesystem::path& file);

} // namespace platform
