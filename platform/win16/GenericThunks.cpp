/*
 * Serves the load, lookup, call and free steps of the generic thunks from a fixed table of
 * exports. A load gives a handle, the lookup turns that handle and a name into a table index plus
 * 1, and the call uses this number as the procedure's address. Handles, the steps set to fail and
 * the log share one static state. Each of the four calls adds a log line with its arguments,
 * failed calls included.
 */
#include "platform/win16/GenericThunks.h"

#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/TextCase.h"

#include <array>
#include <cstring>
#include <map>
#include <set>

namespace platform {
namespace {

// An argument as the 32-bit side receives it: the value, or for a converted pointer the flat
// address of its block and the block's size.
struct Argument32 {
    // For a pointer argument, value keeps the far reference as passed; flat stays null when the
    // argument was not converted or was zero.
    DWORD value = 0;
    const char* flat = nullptr;
    std::size_t size = 0;
};

using Procedure32 = DWORD (*)(const std::vector<Argument32>& arguments);

// A flat text within its block: up to its zero, or the whole block.
std::string flatText(const Argument32& argument) {
    if (argument.flat == nullptr) {
        return {};
    }
    // The search is bounded by the block's size, so a text without a zero ends with its block; the
    // copy then supplies the terminator that c_str() needs.
    const void* end = std::memchr(argument.flat, 0, argument.size);
    return std::string(argument.flat, end != nullptr ? static_cast<const char*>(end) - argument.flat
                                                     : std::ptrdiff_t(argument.size));
}

DWORD messageBoxA(const std::vector<Argument32>& arguments) {
    if (arguments.size() != 4) {
        return 0;
    }
    const std::string text = flatText(arguments[1]);
    const std::string caption = flatText(arguments[2]);
    // A null flat pointer is passed on as null, not as the empty string that flatText makes of it,
    // so the message box can tell a missing text or caption from an empty one.
    return DWORD(MessageBox32(HWND(arguments[0].value), arguments[1].flat ? text.c_str() : nullptr,
                              arguments[2].flat ? caption.c_str() : nullptr, arguments[3].value));
}

struct Export32 {
    const char* module;
    const char* name;
    Procedure32 procedure;
};

// The 32-bit modules and what they export; a procedure's address is its index here plus 1.
constexpr std::array<Export32, 1> kExports = {{{"USER32", "MessageBoxA", messageBoxA}}};

struct ThunkState {
    std::map<DWORD, std::string> loaded; // handle -> module name
    DWORD next = 1;
    std::set<ThunkStep> failing;
    std::vector<std::string> log;
};

ThunkState& state() {
    static ThunkState thunks;
    return thunks;
}

bool fails(ThunkStep step) {
    return state().failing.count(step) != 0;
}

bool exportsModule(const std::string& name) {
    for (const Export32& entry : kExports) {
        if (equalsIgnoringCase(entry.module, name)) {
            return true;
        }
    }
    return false;
}

} // namespace

DWORD LoadLibraryEx32W(const char* name, DWORD, DWORD) {
    ThunkState& s = state();
    const std::string asked = name != nullptr ? name : "";
    DWORD module = 0;
    if (!fails(ThunkStep::load) && exportsModule(asked)) {
        // Each load takes a new handle, even for a module already loaded, so two loads need two
        // frees. Numbers are not taken again after a free.
        module = s.next++;
        s.loaded[module] = asked;
    }
    s.log.push_back("LoadLibraryEx32W " + asked + " = " + std::to_string(module));
    return module;
}

BOOL FreeLibrary32W(DWORD module) {
    state().log.push_back("FreeLibrary32W " + std::to_string(module));
    return state().loaded.erase(module) != 0 ? 1 : 0;
}

DWORD GetProcAddress32W(DWORD module, const char* name) {
    ThunkState& s = state();
    const std::string asked = name != nullptr ? name : "";
    DWORD address = 0;
    auto found = s.loaded.find(module);
    if (!fails(ThunkStep::lookup) && found != s.loaded.end()) {
        for (std::size_t i = 0; i < kExports.size(); ++i) {
            // The module name is compared ignoring case, but the export's name must match exactly.
            if (equalsIgnoringCase(kExports[i].module, found->second) &&
                asked == kExports[i].name) {
                address = DWORD(i + 1);
            }
        }
    }
    s.log.push_back("GetProcAddress32W " + std::to_string(module) + ' ' + asked + " = " +
                    std::to_string(address));
    return address;
}

DWORD CallProcEx32W(DWORD count, DWORD conversionMask, DWORD procedure,
                    std::initializer_list<DWORD> arguments) {
    DWORD result = 0;
    // The count limit of 32 keeps the shift of the mask below defined, as i then reaches 31 at
    // most. Address 0, a failed lookup's answer, is refused here before it could index the table
    // at -1.
    bool callable = !fails(ThunkStep::call) && procedure >= 1 && procedure <= kExports.size() &&
                    count <= arguments.size() && count <= 32;
    std::vector<Argument32> converted;
    for (DWORD i = 0; callable && i < count; ++i) {
        Argument32 argument{arguments.begin()[i]};
        // With a count of 4 and a mask of 6 (binary 110), arguments 1 and 2 are converted, which
        // for MessageBoxA are the text and the caption. A zero argument is left as a null pointer
        // and does not fail the call, while a nonzero one that does not resolve stops the loop and
        // leaves the result 0.
        if ((conversionMask >> i & 1) != 0 && argument.value != 0) {
            argument.flat = reinterpret_cast<const char*>(FarReferenceTable::global().resolveBlock(
                argument.value, kSegmentedPointerKind, argument.size));
            callable = argument.flat != nullptr;
        }
        converted.push_back(argument);
    }
    if (callable) {
        result = kExports[procedure - 1].procedure(converted);
    }
    state().log.push_back("CallProcEx32W " + std::to_string(count) + ' ' +
                          std::to_string(conversionMask) + ' ' + std::to_string(procedure) + " = " +
                          std::to_string(result));
    return result;
}

void setThunkStepFails(ThunkStep step, bool failing) {
    if (failing) {
        state().failing.insert(step);
    } else {
        state().failing.erase(step);
    }
}

const std::vector<std::string>& thunkLog() {
    return state().log;
}

void resetGenericThunks() {
    // Handles start again from 1, and a reference taken earlier from thunkLog() now shows the
    // emptied log.
    state() = ThunkState{};
}

} // namespace platform
