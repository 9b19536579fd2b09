/*
 * Answers the entries of a printer configuration library and its hook from two process-wide
 * tables, and publishes those entries as loadable modules. A caller that binds an entry by name
 * lands in one of the functions of the unnamed namespace, which turns null texts into empty ones,
 * may record the call, and looks its answer up in the shared table. Calls influence later ones:
 * setContext decides what get reads when it is given no option, and setExport stores values that
 * get returns. The tables outlive a single use, so independent uses need resetDmcStandIns between
 * them; it leaves registered modules in place.
 */
#include "platform/maker/DmcLibraryStandIn.h"

#include "platform/maker/entries/DMCEntries.h"
#include "platform/win16/CompanionModules.h"
#include "platform/win16/Modules.h"

#include <algorithm>
#include <cstring>

namespace maker {
namespace {

constexpr WORD kCodePage = 1250;

// The context is kept beside the table because it belongs to the running session, not to the
// scripted answers. A reset replaces both together.
struct LibraryState {
    DmcLibraryTable table;
    std::u16string context;
    bool hasContext = false;
};

LibraryState& state() {
    static LibraryState instance;
    return instance;
}

DmcHookTable& hookState() {
    static DmcHookTable instance;
    return instance;
}

// A null pointer becomes an empty text here, since constructing a string from null is undefined.
// Lookups therefore treat null and "" as the same key.
std::u16string text(const char16_t* units) {
    return units != nullptr ? std::u16string(units) : std::u16string();
}

void record(std::string line) {
    state().table.calls.push_back(std::move(line));
}

// Copies the text, cut to capacity - 1 units, with a terminating 0.
template <class Unit>
void copyOut(const std::basic_string<Unit>& from, Unit* to, std::uint32_t capacity) {
    // The zero test has to come before capacity - 1, which would wrap to 4294967295. With capacity
    // 4 the text "abcde" arrives as "abc" and a 0.
    if (to == nullptr || capacity == 0) {
        return;
    }
    const std::size_t count = std::min<std::size_t>(from.size(), capacity - 1);
    std::copy_n(from.data(), count, to);
    to[count] = 0;
}

char narrowOf(char16_t unit) {
    if (unit < 0x80) {
        return char(unit);
    }
    const WORD source = unit;
    BYTE out[2] = {};
    WORD usedDefault = 0;
    // The unit counts as converted only if exactly one byte came back and the default flag stayed
    // 0; any other outcome yields "?".
    const short written =
        platform::DeviceService4(kCodePage, 0, &source, 1, out, 2, nullptr, &usedDefault);
    return written == 1 && usedDefault == 0 ? char(out[0]) : '?';
}

char16_t wideOf(char byte) {
    // Where char is signed, a byte such as 0xE1 is negative and would pass the test below 0x80, so
    // it is made unsigned first.
    const auto code = BYTE(byte);
    if (code < 0x80) {
        return code;
    }
    WORD unit = 0;
    return platform::DeviceService3(kCodePage, 0, &code, 1, &unit, 1) == 1 ? unit : u'?';
}

std::string narrow(const std::u16string& wide) {
    std::string out;
    // Each unit is converted alone and gives one byte, so the result is as long as the input.
    for (char16_t unit : wide) {
        out.push_back(narrowOf(unit));
    }
    return out;
}

bool servesPrinter(const std::u16string& printer) {
    const DmcLibraryTable& table = state().table;
    // The refusal flag outranks the name; an empty table name then matches whatever printer is
    // asked for.
    return !table.refusesStart && (table.printer.empty() || table.printer == printer);
}

std::int16_t startConfig(const char16_t* printer, std::uint32_t kind, const char16_t* client,
                         std::uint32_t) {
    record("DMCStartConfig " + utf8(text(printer)) + " " + std::to_string(kind) + " " +
           utf8(text(client)));
    return servesPrinter(text(printer)) ? 1 : 0;
}

std::int16_t startExport(const char* printer, const char16_t* client, std::uint32_t) {
    const std::string name = printer != nullptr ? printer : "";
    record("DMCStartExport " + name + " " + utf8(text(client)));
    std::u16string wide;
    // The name arrives in the narrow code page while the table holds UTF-16, so it is widened
    // before the two are compared.
    for (char byte : name) {
        wide.push_back(wideOf(byte));
    }
    return servesPrinter(wide) ? 1 : 0;
}

// This body and the next two serve several exports each, chosen by argument count alone.
std::int32_t oneValue(std::uint32_t) {
    return 0;
}
std::int32_t twoValues(std::uint32_t, std::uint32_t) {
    return 0;
}
std::int32_t threeValues(std::uint32_t, std::uint32_t, std::uint32_t) {
    return 0;
}

std::int32_t setContext(const char16_t* path) {
    const std::u16string key = text(path);
    record("DMCSetContext " + utf8(key));
    const DmcLibraryTable& table = state().table;
    // A context holds only if its path has a value and is not refused. A failed call still
    // replaces the old path, but the flag then makes get without an option answer 0 instead of
    // reading the earlier context.
    state().hasContext = table.values.count(key) != 0 && table.refusedContexts.count(key) == 0;
    state().context = key;
    return state().hasContext ? 1 : 0;
}

std::int32_t setExport(const char16_t* path, const char16_t* value) {
    record("DMCSetExport " + utf8(text(path)) + " " + utf8(text(value)));
    DmcLibraryTable& table = state().table;
    // A refused value leaves whatever the path held before untouched.
    if (table.refusedExportValues.count(text(value)) != 0) {
        return 0;
    }
    // The path need not exist beforehand. After an export of "x" to "/a", setContext("/a")
    // succeeds too, because it looks for the path in this same map.
    table.values[text(path)] = text(value);
    return 1;
}

std::int32_t getNamedFeatureAttribute(const char16_t* path, const char16_t* name, char16_t* buffer,
                                      std::uint32_t capacity) {
    record("DMCGetNamedFeatureAttribute " + utf8(text(path)) + " " + utf8(text(name)));
    const auto& attributes = state().table.attributes;
    const auto found = attributes.find({text(path), text(name)});
    if (found == attributes.end()) {
        return 0;
    }
    copyOut(found->second, buffer, capacity);
    return 1;
}

std::int32_t get(const char16_t* option, char16_t* buffer, std::uint32_t capacity) {
    // A call without an option is recorded as bare "DMCGet", so records tell it apart from one
    // that names the path.
    record(option != nullptr ? "DMCGet " + utf8(text(option)) : std::string("DMCGet"));
    if (option == nullptr && !state().hasContext) {
        return 0;
    }
    const std::u16string path = option != nullptr ? text(option) : state().context;
    const DmcLibraryTable& table = state().table;
    const auto found = table.values.find(path);
    if (found == table.values.end()) {
        return 0;
    }
    copyOut(found->second, buffer, capacity);
    // The answer 2 differs only in the returned number: the buffer has been filled just as for 1.
    return table.getAnswersTwo.count(path) != 0 ? 2 : 1;
}

std::int32_t enumListToken(char16_t* token, char16_t* list, std::uint32_t capacity) {
    DmcLibraryTable& table = state().table;
    // In endless mode the list is neither read nor shortened, so a caller's loop ends only by a
    // limit of its own. The counter shows how far it went.
    if (!table.endlessToken.empty()) {
        copyOut(table.endlessToken, token, capacity);
        ++table.tokensHandedOut;
        return 1;
    }
    if (list == nullptr || list[0] == 0) {
        return 0;
    }
    ++table.tokensHandedOut;
    std::u16string rest(list);
    const std::size_t cut = rest.find(u';');
    // "A;B;C" puts "A" into the token and leaves "B;C". Without a separator, cut is npos and the
    // whole list becomes the token. A leading ";" gives an empty token, still answered with 1.
    copyOut(rest.substr(0, cut), token, capacity);
    rest = cut == std::u16string::npos ? std::u16string() : rest.substr(cut + 1);
    // The list is rewritten in place from a copy. What remains is shorter than what was there, so
    // it fits without a capacity; the capacity given to this entry bounds the token.
    std::copy(rest.begin(), rest.end(), list);
    list[rest.size()] = 0;
    return 1;
}

std::int32_t enumFeatures(const char16_t* group, char16_t* list, std::uint32_t capacity) {
    record("DMCEnumFeatures " + utf8(text(group)));
    const auto& groups = state().table.groups;
    const auto found = groups.find(text(group));
    if (found == groups.end()) {
        return 0;
    }
    std::u16string joined;
    for (const std::u16string& name : found->second) {
        // The names "A" and "B" become "A;B", the form enumListToken takes apart. A known group
        // without names gives an empty text and 1, while an unknown group gives 0.
        joined += (joined.empty() ? u"" : u";") + name;
    }
    copyOut(joined, list, capacity);
    return 1;
}

std::int32_t charToWide(char16_t* destination, const char* source, std::uint32_t capacity) {
    std::u16string wide;
    for (const char* at = source; at != nullptr && *at != 0; ++at) {
        wide.push_back(wideOf(*at));
    }
    copyOut(wide, destination, capacity);
    return 1;
}

std::int32_t wideToChar(char* destination, const char16_t* source, std::uint32_t capacity) {
    copyOut(narrow(text(source)), destination, capacity);
    return 1;
}

void endConfig() {
    record("DMCEndConfig");
}
void endExport() {
    record("DMCEndExport");
}

std::uint16_t hookEntry(const std::uint8_t* request) {
    DmcHookTable& table = hookState();
    std::array<std::uint8_t, 18> bytes{};
    // The record is copied at once, so request must point to 18 readable bytes, and the kept
    // record no longer depends on the caller's memory.
    std::copy_n(request, bytes.size(), bytes.begin());
    table.records.push_back(bytes);
    // The number is put together from single bytes, lowest first, so an offset such as 14 needs no
    // alignment.
    const auto read32 = [&bytes](std::size_t at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
               std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
    };
    // The action runs before the lookup, so an answer it adds or changes already applies to this
    // request.
    if (table.action) {
        table.action(read32(14));
    }
    // The key is the 32-bit value at byte 0 with the 16-bit value at byte 8: 05 00 00 00 and 02 00
    // look up {5, 2}.
    const auto found = table.answers.find({read32(0), std::uint16_t(bytes[8] | bytes[9] << 8)});
    return found != table.answers.end() ? found->second : 0;
}

} // namespace

DmcLibraryTable& dmcLibrary() {
    return state().table;
}

void registerDmcLibrary(const std::string& directory, const std::string& missingEntry) {
    platform::ModuleImage image;
    const std::pair<const char*, platform::ModuleExport> entries[] = {
        {"DMCStartConfig", platform::plainExport<dmc::StartConfig>(startConfig)},
        {"DMCStartExport", platform::plainExport<dmc::StartExport>(startExport)},
        {"DMCSetListSeparator", platform::plainExport<dmc::OneValue>(oneValue)},
        {"DMCSetContextRelative", platform::plainExport<dmc::OneValue>(oneValue)},
        {"DMCSetContext", platform::plainExport<dmc::SetContext>(setContext)},
        {"DMCSetExport", platform::plainExport<dmc::SetExport>(setExport)},
        {"DMCGetOptionAttributes", platform::plainExport<dmc::TwoValues>(twoValues)},
        {"DMCGetNamedOptionAttribute", platform::plainExport<dmc::ThreeValues>(threeValues)},
        {"DMCGetNamedFeatureAttribute",
         platform::plainExport<dmc::GetNamedFeatureAttribute>(getNamedFeatureAttribute)},
        {"DMCGetListSeparator", platform::plainExport<dmc::OneValue>(oneValue)},
        {"DMCGetFeatureAttributes", platform::plainExport<dmc::TwoValues>(twoValues)},
        {"DMCGetContext", platform::plainExport<dmc::OneValue>(oneValue)},
        {"DMCGet", platform::plainExport<dmc::Get>(get)},
        {"DMCGetPRV", platform::plainExport<dmc::TwoValues>(twoValues)},
        {"DMCEnumOptions", platform::plainExport<dmc::TwoValues>(twoValues)},
        {"DMCEnumOptionAttributes", platform::plainExport<dmc::TwoValues>(twoValues)},
        {"DMCEnumListToken", platform::plainExport<dmc::EnumListToken>(enumListToken)},
        {"DMCEnumFeatures", platform::plainExport<dmc::EnumFeatures>(enumFeatures)},
        {"DMCEnumFeatureAttributes", platform::plainExport<dmc::TwoValues>(twoValues)},
        {"DMCCharToWide", platform::plainExport<dmc::CharToWide>(charToWide)},
        {"DMCWideToChar", platform::plainExport<dmc::WideToChar>(wideToChar)},
        {"DMCEndConfig", platform::plainExport<dmc::End>(endConfig)},
        {"DMCEndExport", platform::plainExport<dmc::End>(endExport)},
    };
    for (const auto& [name, entry] : entries) {
        // This compares texts, not pointers. An empty missingEntry equals no name, so nothing is
        // left out.
        if (missingEntry != name) {
            image.exports[name] = entry;
        }
    }
    platform::registerModule(directory + "\\" + dmc::kLibraryFileName, std::move(image));
}

DmcHookTable& dmcHook() {
    return hookState();
}

void registerDmcHook(const std::string& fileName) {
    platform::ModuleImage image;
    image.exports[dmc::kHookEntryName] = platform::plainExport<dmc::Hook>(hookEntry);
    platform::registerModule(fileName, std::move(image));
}

// The tables are assigned to, not replaced, so references obtained from dmcLibrary and dmcHook
// stay valid and see the emptied contents.
void resetDmcStandIns() {
    state() = LibraryState();
    hookState() = DmcHookTable();
}

std::string utf8(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) {
        if (unit < 0x80) {
            out.push_back(char(unit));
        } else if (unit < 0x800) {
            // Five bits go into the first byte and six into the second: 0x159 becomes 0xC5 0x99.
            out.push_back(char(0xC0 | unit >> 6));
            out.push_back(char(0x80 | (unit & 0x3F)));
        } else {
            // Four, six and six bits: 0x20AC becomes 0xE2 0x82 0xAC.
            out.push_back(char(0xE0 | unit >> 12));
            out.push_back(char(0x80 | (unit >> 6 & 0x3F)));
            out.push_back(char(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

} // namespace maker
