// Windows-form files and directories. The driver works with names like "C:\WINDOWS\SYSTEM\X.PMD";
// the stand-in maps the virtual drive, and any directory on it, to host directories when a file
// is actually touched. Names compare ignoring case, as on the system.
#pragma once

#include "platform/win16/Win16Types.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The Windows and system directories ("C:\WINDOWS", "C:\WINDOWS\SYSTEM").
std::string GetWindowsDirectory();
std::string GetSystemDirectory();
// The file name of the library module with the given instance handle: a registered module's
// name (Modules), else the full name of the driver's own module.
std::string GetModuleFileName(HANDLE16 instance);
void setModuleFileName(const std::string& windowsName);

// Maps a Windows directory (and everything below it) to a host directory; the longest mapped
// directory wins. Without a mapping the drive C: is the directory "c" below the data directory.
void mapDirectory(const std::string& windowsDirectory, const std::filesystem::path& host);
// The host path of a full Windows name ("C:\..." or "\..."); nothing for a relative name, a
// ".." component or a component that the host would read as a path of its own. An existing
// host entry whose name differs only in case is used in place of the name given.
std::optional<std::filesystem::path> hostPath(const std::string& windowsName);

// The environment of the system, separate from the host's. TMP and TEMP name the Windows
// temporary directory by default. A null value removes the variable.
const char* getEnvironment(const char* name);
void setEnvironment(const char* name, const char* value);

// Attributes of a file or directory; INVALID_FILE_ATTRIBUTES when it does not exist.
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
DWORD GetFileAttributes(const std::string& windowsName);
// Host files have no hidden attribute: the stand-in keeps it per file (until the file system
// is reset) and reports it with the others. FALSE for a file that does not exist.
bool SetFileAttributes(const std::string& windowsName, DWORD attributes);

// Opening files by Windows name. A relative name is looked for in the Windows directory, then
// in the system directory (created in the Windows directory).
using HFILE = std::int16_t;
inline constexpr HFILE HFILE_ERROR = -1;
inline constexpr UINT OF_READ = 0x0000;
inline constexpr UINT OF_WRITE = 0x0001;
inline constexpr UINT OF_READWRITE = 0x0002;
inline constexpr UINT OF_CREATE = 0x1000;
inline constexpr UINT OF_EXIST = 0x4000;

struct OFSTRUCT {
    std::string pathName; // the full Windows name of the file opened
    WORD errorCode = 0;   // 2 file not found, 3 path not found, 5 access denied
};

// OF_EXIST tests that the file exists and closes it again (answers 1 when it does); otherwise
// the answer is an open file for _lclose. HFILE_ERROR on failure.
HFILE OpenFile(const std::string& windowsName, OFSTRUCT& info, UINT style);
HFILE _lclose(HFILE file);

// Restores the default mapping, environment and module name and closes every open file.
void resetFileSystem();

} // namespace platform
