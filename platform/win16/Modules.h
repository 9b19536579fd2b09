// Modules loaded at run time, string resources and version resources. The stand-in keeps a
// registry of in-process modules by file name (names compare ignoring case; a full name also
// finds a module registered under its last component): our own plug-ins and the tests
// register what a module exports, its string table and its version block.
#pragma once

#include "platform/win16/GlobalMemory.h"
#include "platform/win16/Win16Types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

// The caller-cleans shape: one far pointer to the caller's argument block, a 32-bit result.
using ModuleProcedure = DWORD (*)(const void* arguments);
// The callee-cleans shape of the programming interface: a 16-bit value and a far pointer, a
// 16-bit result.
using ModuleApiProcedure = WORD (*)(WORD value, void* pointer);

// The plain shape, for modules whose exports are ours: a native entry address that the caller
// casts back to the entry's declared type.
using ModuleEntry = void (*)();

// The name an export by ordinal is registered and looked up under: "#" and the number.
std::string ordinalExportName(WORD ordinal);

// What GetProcAddress finds under a name: a procedure of one of the three shapes.
struct ModuleExport {
    ModuleProcedure procedure = nullptr;
    ModuleApiProcedure apiProcedure = nullptr;
    ModuleEntry entry = nullptr;
};

// An export of the plain shape for one of our entries.
template <class Entry> ModuleExport plainExport(Entry entry) {
    ModuleExport found;
    found.entry = reinterpret_cast<ModuleEntry>(entry);
    return found;
}

// Kinds of typed resource (integer ids, as the resource compiler numbers them).
inline constexpr UINT RT_CURSOR = 1;
inline constexpr UINT RT_BITMAP = 2;
inline constexpr UINT RT_DIALOG = 5;
inline constexpr UINT RT_GROUP_CURSOR = 12;

// A typed resource is found by its kind and its integer id.
struct ResourceKey {
    UINT type = 0;
    UINT id = 0;
    friend auto operator<=>(const ResourceKey&, const ResourceKey&) = default;
};

struct ModuleImage {
    std::map<std::string, ModuleExport> exports;
    std::map<UINT, std::string> strings;
    std::vector<std::uint8_t> versionBlock; // empty: no version resource
    std::map<ResourceKey, std::vector<std::uint8_t>> resources;
};

// Registers a module and answers its instance handle (above HINSTANCE_ERROR), the handle that
// LoadLibrary answers while it is loaded and that LoadString takes at any time.
HANDLE16 registerModule(const std::string& fileName, ModuleImage image);
// The name a module was registered under; empty for a handle that is no registered module.
std::string registeredModuleName(HANDLE16 instance);

// Loads a module: its handle, or an error below HINSTANCE_ERROR (2: no such file). When the
// environment variable below names a host file, every call appends a line to it: the name asked
// for, a tab and the answer (a host shows with it which modules a run loaded).
inline constexpr const char* kModuleLoadRecordVariable = "PRINTDRV_MODULE_LOADS";
inline constexpr HANDLE16 HINSTANCE_ERROR = 32;
inline constexpr HANDLE16 ERROR_FILE_NOT_FOUND16 = 2;
HANDLE16 LoadLibrary(const std::string& fileName);
// The handle of a module loaded under the name, 0 when none is.
HANDLE16 GetModuleHandle(const std::string& fileName);
// Null when the handle is not a loaded module or the module exports no such name.
const ModuleExport* GetProcAddress(HANDLE16 module, const std::string& name);
void FreeLibrary(HANDLE16 module);

// Copies the string resource into the buffer, cut to size - 1 characters, with a zero; the
// number of characters copied, 0 when there is no such string.
int LoadString(HANDLE16 instance, UINT id, char* buffer, int size);

// Typed resources. FindResource answers a handle of the resource (never 0 for one that is
// there; the same resource keeps its handle), 0 when the module has none of that kind and id.
// LoadResource answers the handle of its loaded bytes (0 when the handle is not one of the
// instance's resources), to be passed to LockResource only; LockResource answers their address
// (null for a handle it does not know) and SizeofResource their length (0 for an unknown
// handle). The bytes stay in place until the module is registered again or forgotten, which
// ends its handles; a handle is never given twice.
using HRSRC = HANDLE16;
HRSRC FindResource(HANDLE16 instance, UINT id, UINT type);
HGLOBAL LoadResource(HANDLE16 instance, HRSRC resource);
const void* LockResource(HGLOBAL loaded);
DWORD SizeofResource(HANDLE16 instance, HRSRC resource);

// The version library. The block of a file is the version block of the module registered under
// its name, else the contents of a side file named like it with ".ver" appended.
DWORD GetFileVersionInfoSize(const std::string& fileName);
BOOL GetFileVersionInfo(const std::string& fileName, DWORD length, void* data);
// Finds the value under a path ("\" the root's value, "\VarFileInfo\Translation",
// "\StringFileInfo\040904E4\CompanyName") in a block of `blockSize` bytes, in either layout:
// 16-bit nodes (u16 length, u16 value length, key, value) or 32-bit nodes (u16 length, u16 value
// length, u16 type, UTF-16 key, value; a text value's length counts 16-bit characters). Keys
// compare ignoring case; every length is checked against its node and the block. The value's
// address and its length in bytes; false when the path is not there.
BOOL VerQueryValue(const void* block, DWORD blockSize, const std::string& path, const void** value,
                   UINT* length);
// The name of a language, cut to size - 1 characters; its full length, 0 when unknown.
UINT VerLanguageName(UINT language, char* buffer, UINT size);
// Gives a language a name of its own (tests), in place of the stand-in's table.
void setLanguageName(UINT language, const std::string& name);

// Calls through the stand-in since the last reset (tests).
struct ModuleCounters {
    int loads = 0;
    int frees = 0;
    int lookups = 0;
};
ModuleCounters moduleCounters();

// Forgets every module and counter.
void resetModules();

} // namespace platform
