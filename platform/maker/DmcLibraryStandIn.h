// The configuration library and its hook module, as in-process modules of ours. The library
// answers from a table that a test fills: the printer it serves, the ordered feature names of
// each group, a value per setting path, attribute texts per path and name, and scripted
// refusals. A value that an export sets is kept, so an import reads it back; every call is
// recorded with its arguments (texts as UTF-8). Narrow texts are code page 1250: a byte or a
// unit without equivalent becomes "?".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace maker {

struct DmcLibraryTable {
    std::u16string printer; // empty: any printer
    std::map<std::u16string, std::vector<std::u16string>> groups;
    std::map<std::u16string, std::u16string> values;
    std::map<std::pair<std::u16string, std::u16string>, std::u16string> attributes;
    // Refusals: SetContext of these paths, SetExport of these values, Get answering 2 for
    // these paths, StartConfig and StartExport.
    std::set<std::u16string> refusedContexts;
    std::set<std::u16string> refusedExportValues;
    std::set<std::u16string> getAnswersTwo;
    bool refusesStart = false;
    // A feature list that never ends: EnumListToken hands out this name for ever.
    std::u16string endlessToken;
    // Names EnumListToken handed out.
    int tokensHandedOut = 0;
    // "DMCStartConfig", ...: "DMCGet /path", "DMCSetExport /path value".
    std::vector<std::string> calls;
};

// The table the library's entries answer from.
DmcLibraryTable& dmcLibrary();
// Registers the library under the directory followed by "\QXBDMC16.dll", exporting every
// entry but the one named (empty: all 23).
void registerDmcLibrary(const std::string& directory, const std::string& missingEntry = {});

struct DmcHookTable {
    // The answer per (setting id, direction); 0 for any other request.
    std::map<std::pair<std::uint32_t, std::uint16_t>, std::uint16_t> answers;
    // Called with the requesting translator's far reference before the answer.
    std::function<void(std::uint32_t translator)> action;
    std::vector<std::array<std::uint8_t, 18>> records;
};

DmcHookTable& dmcHook();
// Registers a module of the name that exports "DMCHELPER".
void registerDmcHook(const std::string& fileName);

// Empties both tables.
void resetDmcStandIns();

// UTF-16 to UTF-8, for records and the tests.
std::string utf8(const std::u16string& text);

} // namespace maker
