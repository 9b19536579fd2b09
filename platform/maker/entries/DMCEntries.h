// The entries of the configuration library and of its hook module, as they cross the module
// boundary: the library exports each under its name, the bridge binds them by name. Texts are
// zero-terminated UTF-16 unless named narrow (code page 1250). An entry that fills a buffer of
// ours takes the buffer's capacity (units, or bytes when narrow) after the buffer's other
// arguments, and never writes past it.
#pragma once

#include <cstdint>

namespace dmc {

inline constexpr const char* kLibraryFileName = "QXBDMC16.dll";
inline constexpr const char* kCompanionFileName = "QXBDMC32.DLL";
inline constexpr const char* kHookEntryName = "DMCHELPER";

using StartConfig = std::int16_t (*)(const char16_t* printer, std::uint32_t printerKind,
                                     const char16_t* client, std::uint32_t reserved);
using StartExport = std::int16_t (*)(const char* printer, const char16_t* client,
                                     std::uint32_t reserved);
// The entries that nothing calls; only their argument count is fixed.
using OneValue = std::int32_t (*)(std::uint32_t);
using TwoValues = std::int32_t (*)(std::uint32_t, std::uint32_t);
using ThreeValues = std::int32_t (*)(std::uint32_t, std::uint32_t, std::uint32_t);
using SetContext = std::int32_t (*)(const char16_t* path);
using SetExport = std::int32_t (*)(const char16_t* path, const char16_t* value);
using GetNamedFeatureAttribute = std::int32_t (*)(const char16_t* path, const char16_t* name,
                                                  char16_t* buffer, std::uint32_t capacity);
// A null option reads the feature of the last SetContext.
using Get = std::int32_t (*)(const char16_t* option, char16_t* buffer, std::uint32_t capacity);
// Moves the first name of the list into the token; 0 when the list holds none.
using EnumListToken = std::int32_t (*)(char16_t* token, char16_t* list, std::uint32_t capacity);
// The group's feature names, separated by ";".
using EnumFeatures = std::int32_t (*)(const char16_t* group, char16_t* list,
                                      std::uint32_t capacity);
using CharToWide = std::int32_t (*)(char16_t* destination, const char* source,
                                    std::uint32_t capacity);
using WideToChar = std::int32_t (*)(char* destination, const char16_t* source,
                                    std::uint32_t capacity);
using End = void (*)();

// The hook entry: the address of an 18-byte request record; a 16-bit answer.
using Hook = std::uint16_t (*)(const std::uint8_t* request);

} // namespace dmc
