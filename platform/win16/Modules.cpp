/*
 * Module, resource and version calls are answered from one process-wide registry that
 * registerModule fills. A module's handle is its place in that registry plus kFirstModuleHandle.
 * LoadLibrary and FreeLibrary move just a load count, so strings and resources can be read without
 * a load while GetProcAddress needs one. Resources go through a second table: FindResource gives
 * out the handle that LoadResource, LockResource and SizeofResource resolve. Version data is
 * fetched as a raw block from a module or a side file, and VerQueryValue then walks the caller's
 * copy of it.
 */
#include "platform/win16/Modules.h"

#include "platform/win16/FileSystem.h"
#include "platform/win16/TextCase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

// Handles are above HINSTANCE_ERROR: callers may take 32 itself for an error.
constexpr HANDLE16 kFirstModuleHandle = HINSTANCE_ERROR + 1;

// Largest side file taken as a version block.
constexpr std::size_t kMaxVersionBlock = 0xFFFF;

// A handle encodes the place in the list, the first module being 33 and the second 34, so taking
// out or reordering entries would make handles name the wrong module.
struct Module {
    std::string fileName;
    ModuleImage image;
    int loads = 0;
};

// Handles of found resources start here, apart from module handles.
constexpr HANDLE16 kFirstResourceHandle = 0x4000;
constexpr std::size_t kNoModule = std::size_t(-1);

// A resource that FindResource answered: the module's place (kNoModule once the module's
// image has been replaced) and the resource's kind and id.
struct FoundResource {
    std::size_t module = kNoModule;
    ResourceKey key;
};

struct State {
    std::vector<Module> modules;
    std::vector<FoundResource> resources;
    std::map<UINT, std::string> languageNames;
    ModuleCounters counters;
};

State& state() {
    static State s;
    return s;
}

// Cuts after the last backslash, slash or colon: "C:\WIN\A.DLL" and "C:A.DLL" both give "A.DLL".
std::string lastComponent(const std::string& name) {
    const std::size_t slash = name.find_last_of("\\/:");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The first match in registration order wins. Only the asked name is cut: a module registered as
// "A.DLL" is found by "C:\WIN\A.DLL", but not the other way round. The pointer holds until the
// next registration, which may move the list.
Module* byName(const std::string& fileName) {
    for (Module& module : state().modules) {
        if (equalsIgnoringCase(module.fileName, fileName) ||
            equalsIgnoringCase(module.fileName, lastComponent(fileName))) {
            return &module;
        }
    }
    return nullptr;
}

Module* byHandle(HANDLE16 handle) {
    std::vector<Module>& modules = state().modules;
    return handle >= kFirstModuleHandle && std::size_t(handle - kFirstModuleHandle) < modules.size()
               ? &modules[handle - kFirstModuleHandle]
               : nullptr;
}

std::vector<std::uint8_t> versionBlockOf(const std::string& fileName) {
    // A registered module settles the answer even when its block is empty; the side file is not
    // tried then.
    if (const Module* module = byName(fileName)) {
        return module->image.versionBlock;
    }
    const auto path = hostPath(fileName + ".ver");
    if (!path) {
        return {};
    }
    std::ifstream in(*path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    char c;
    // Reads at most one byte past the limit, so a file of exactly 0xFFFF bytes is kept while a
    // longer one is noticed and answered as empty instead of being cut.
    while (bytes.size() <= kMaxVersionBlock && in.get(c)) {
        bytes.push_back(std::uint8_t(c));
    }
    return bytes.size() > kMaxVersionBlock ? std::vector<std::uint8_t>() : bytes;
}

// One node of a version block, its bounds checked against its parent.
struct VersionNode {
    std::size_t end = 0;   // first byte after the node
    std::string key;       // the key's characters (a wide one outside ASCII as '?')
    std::size_t value = 0; // offset of the value
    std::size_t valueSize = 0;
    std::size_t children = 0; // offset of the first child
};

// Rounds up to a multiple of four, counted from the start of the block: 38 becomes 40 and 40
// stays.
std::size_t align4(std::size_t at) {
    return (at + 3) & ~std::size_t(3);
}

class VersionBlock {
public:
    VersionBlock(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {
        // The wide layout has its type word, 0 or 1, at offset 4. In the 16-bit layout the key
        // starts there, and letters such as "VS" read as 0x5356.
        wide_ = size >= 6 && (word(4) == 0 || word(4) == 1);
    }

    // Decodes the node at an offset; limit is the end of its parent or of the block. On failure
    // out may be half filled, so callers must not use it.
    bool node(std::size_t at, std::size_t limit, VersionNode& out) const {
        const std::size_t header = wide_ ? 6 : 4;
        if (at + header > limit) {
            return false;
        }
        const std::size_t length = word(at);
        // The length includes the header. Refusing a smaller one also guarantees that the walk in
        // child moves forward.
        if (length < header || at + length > limit) {
            return false;
        }
        out.end = at + length;
        const std::size_t valueLength = word(at + 2);
        const bool text = wide_ && word(at + 4) == 1;
        std::size_t p = at + header;
        out.key.clear();
        for (;;) {
            if (p + (wide_ ? 2 : 1) > out.end) {
                return false; // no terminator inside the node
            }
            const unsigned c = wide_ ? word(p) : bytes_[p];
            p += wide_ ? 2 : 1;
            if (c == 0) {
                break;
            }
            out.key.push_back(c < 0x80 ? char(c) : '?');
        }
        // The key "VS_VERSION_INFO" of a root ends at 4 + 16 = 20 in the 16-bit layout and at 6 +
        // 32 = 38 in the wide one, so the value starts at 20 or 40. The bound serves a node
        // without a value, which may end before its padding.
        out.value = std::min(align4(p), out.end);
        out.valueSize = text ? 2 * valueLength : valueLength;
        // The value starts no later than the node's end, so this subtraction cannot wrap.
        if (out.valueSize > out.end - out.value) {
            return false;
        }
        out.children = std::min(align4(out.value + out.valueSize), out.end);
        return true;
    }

    // Starts at the root and goes down one level for each path component, skipping empty ones.
    // "\VarFileInfo\Translation" gives an empty piece, then characters 1 to 11, then 13 to 23; "\"
    // has no other piece and leaves the root as the answer.
    bool find(const std::string& path, VersionNode& found) const {
        if (!node(0, size_, found)) {
            return false;
        }
        std::size_t from = 0;
        while (from < path.size()) {
            std::size_t to = path.find('\\', from);
            if (to == std::string::npos) {
                to = path.size();
            }
            if (to > from && !child(found, path.substr(from, to - from), found)) {
                return false;
            }
            from = to + 1;
        }
        return true;
    }

private:
    // Reads a little-endian word without a bounds check; the caller must know that both bytes are
    // inside the block.
    unsigned word(std::size_t at) const { return bytes_[at] | bytes_[at + 1] << 8; }

    // find passes the same object as parent and out. Decoding into a separate candidate keeps the
    // parent's bounds intact until a match is copied out.
    bool child(const VersionNode& parent, const std::string& key, VersionNode& out) const {
        VersionNode candidate;
        for (std::size_t at = parent.children; at < parent.end; at = align4(candidate.end)) {
            // A damaged sibling ends the search, since its length is needed to reach the next one.
            if (!node(at, parent.end, candidate)) {
                return false;
            }
            if (equalsIgnoringCase(candidate.key, key)) {
                out = candidate;
                return true;
            }
        }
        return false;
    }

    const std::uint8_t* bytes_;
    std::size_t size_;
    bool wide_ = false;
};

const std::map<UINT, const char*> kLanguageNames = {
    {0x0405, "Czech"},
    {0x0407, "German"},
    {0x0409, "English (United States)"},
    {0x040C, "French"},
    {0x040E, "Hungarian"},
    {0x0415, "Polish"},
    {0x0419, "Russian"},
    {0x0809, "English (United Kingdom)"},
};

} // namespace

HANDLE16 registerModule(const std::string& fileName, ModuleImage image) {
    if (Module* known = byName(fileName)) {
        const std::size_t place = std::size_t(known - state().modules.data());
        // The old image's resource handles end here. Their slots stay in the table, because
        // removing them would shift the numbers of later handles.
        for (FoundResource& found : state().resources) {
            if (found.module == place) {
                found.module = kNoModule;
            }
        }
        // The name and the load count stay as they were, so a loaded module remains loaded with
        // its new image. Pointers into the old image are no longer valid.
        known->image = std::move(image);
        return HANDLE16(kFirstModuleHandle + place);
    }
    state().modules.push_back({fileName, std::move(image), 0});
    return HANDLE16(kFirstModuleHandle + state().modules.size() - 1);
}

std::string registeredModuleName(HANDLE16 instance) {
    const Module* module = byHandle(instance);
    return module != nullptr ? module->fileName : std::string();
}

namespace {
void recordLoad(const std::string& fileName, HANDLE16 answer) {
    const char* record = std::getenv(kModuleLoadRecordVariable);
    if (record != nullptr && *record != '\0') {
        std::ofstream(record, std::ios::app) << fileName << '\t' << answer << '\n';
    }
}
} // namespace

HANDLE16 LoadLibrary(const std::string& fileName) {
    Module* module = byName(fileName);
    HANDLE16 answer = ERROR_FILE_NOT_FOUND16;
    if (module != nullptr) {
        ++module->loads;
        ++state().counters.loads;
        answer = HANDLE16(kFirstModuleHandle + (module - state().modules.data()));
    }
    // Failed loads are recorded too, with the answer 2, though they do not count in the counters.
    recordLoad(fileName, answer);
    return answer;
}

HANDLE16 GetModuleHandle(const std::string& fileName) {
    const Module* module = byName(fileName);
    // A module that is registered but not loaded answers 0 here.
    return module != nullptr && module->loads > 0
               ? HANDLE16(kFirstModuleHandle + (module - state().modules.data()))
               : HANDLE16(0);
}

std::string ordinalExportName(WORD ordinal) {
    return "#" + std::to_string(ordinal);
}

const ModuleExport* GetProcAddress(HANDLE16 handle, const std::string& name) {
    // Counted before the checks, so failed lookups are included.
    ++state().counters.lookups;
    const Module* module = byHandle(handle);
    if (module == nullptr || module->loads == 0) {
        return nullptr;
    }
    // Unlike module names, export names are compared with case.
    const auto found = module->image.exports.find(name);
    return found == module->image.exports.end() ? nullptr : &found->second;
}

void FreeLibrary(HANDLE16 handle) {
    Module* module = byHandle(handle);
    // A surplus call neither takes the count below zero nor shows in the counters.
    if (module != nullptr && module->loads > 0) {
        --module->loads;
        ++state().counters.frees;
    }
}

int LoadString(HANDLE16 instance, UINT id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    // Every later failure thus leaves an empty string in the buffer.
    buffer[0] = 0;
    const Module* module = byHandle(instance);
    if (module == nullptr) {
        return 0;
    }
    const auto found = module->image.strings.find(id);
    if (found == module->image.strings.end()) {
        return 0;
    }
    // One place is kept for the zero: "Hello" with size 4 becomes "Hel" and the answer is 3.
    const std::size_t count = std::min(found->second.size(), std::size_t(size - 1));
    std::memcpy(buffer, found->second.data(), count);
    buffer[count] = 0;
    return int(count);
}

namespace {
// The bytes behind a resource handle of the instance (any instance for 0), null when unknown.
const std::vector<std::uint8_t>* resourceBytes(HANDLE16 instance, HANDLE16 handle) {
    State& s = state();
    if (handle < kFirstResourceHandle ||
        std::size_t(handle - kFirstResourceHandle) >= s.resources.size()) {
        return nullptr;
    }
    const FoundResource& found = s.resources[handle - kFirstResourceHandle];
    // The test for kNoModule must come first, as that value is no valid index into the modules.
    if (found.module == kNoModule ||
        (instance != 0 && byHandle(instance) != &s.modules[found.module])) {
        return nullptr;
    }
    const auto& resources = s.modules[found.module].image.resources;
    const auto bytes = resources.find(found.key);
    return bytes == resources.end() ? nullptr : &bytes->second;
}
} // namespace

HRSRC FindResource(HANDLE16 instance, UINT id, UINT type) {
    State& s = state();
    const Module* module = byHandle(instance);
    const ResourceKey key{type, id};
    if (module == nullptr || module->image.resources.count(key) == 0) {
        return 0;
    }
    const std::size_t place = std::size_t(module - s.modules.data());
    // An entry ended by a new registration holds kNoModule and cannot match, so the resource gets
    // a fresh handle.
    for (std::size_t i = 0; i < s.resources.size(); ++i) {
        if (s.resources[i].module == place && s.resources[i].key == key) {
            return HRSRC(kFirstResourceHandle + i);
        }
    }
    // The last handle given is 0xFFFE; one more step could carry the sum past 16 bits.
    if (s.resources.size() >= std::size_t(0xFFFF - kFirstResourceHandle)) {
        return 0; // every handle given
    }
    s.resources.push_back({place, key});
    return HRSRC(kFirstResourceHandle + s.resources.size() - 1);
}

HGLOBAL LoadResource(HANDLE16 instance, HRSRC resource) {
    // The loaded handle has the same number as the found one; nothing is copied, and there is
    // nothing to release.
    return resourceBytes(instance, resource) != nullptr ? HGLOBAL(resource) : HGLOBAL(0);
}

const void* LockResource(HGLOBAL loaded) {
    const std::vector<std::uint8_t>* bytes = resourceBytes(0, loaded);
    return bytes != nullptr ? bytes->data() : nullptr;
}

DWORD SizeofResource(HANDLE16 instance, HRSRC resource) {
    const std::vector<std::uint8_t>* bytes = resourceBytes(instance, resource);
    return bytes != nullptr ? DWORD(bytes->size()) : 0;
}

DWORD GetFileVersionInfoSize(const std::string& fileName) {
    return DWORD(versionBlockOf(fileName).size());
}

BOOL GetFileVersionInfo(const std::string& fileName, DWORD length, void* data) {
    const std::vector<std::uint8_t> block = versionBlockOf(fileName);
    if (data == nullptr || block.empty()) {
        return FALSE16;
    }
    // A short buffer gets the start of the block and still TRUE16. The root's length then passes
    // the size given to VerQueryValue, which refuses the block.
    std::memcpy(data, block.data(), std::min<std::size_t>(length, block.size()));
    return TRUE16;
}

// The answered address points into the caller's block and lives as long as that does. On failure
// value and length are left untouched.
BOOL VerQueryValue(const void* block, DWORD blockSize, const std::string& path, const void** value,
                   UINT* length) {
    if (block == nullptr || value == nullptr || length == nullptr) {
        return FALSE16;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    VersionNode found;
    if (!VersionBlock(bytes, blockSize).find(path, found) || found.valueSize > 0xFFFF) {
        return FALSE16;
    }
    *value = bytes + found.value;
    *length = UINT(found.valueSize);
    return TRUE16;
}

UINT VerLanguageName(UINT language, char* buffer, UINT size) {
    std::string name;
    // A name given through setLanguageName goes before the built-in table.
    if (const auto set = state().languageNames.find(language); set != state().languageNames.end()) {
        name = set->second;
    } else if (const auto known = kLanguageNames.find(language); known != kLanguageNames.end()) {
        name = known->second;
    }
    if (buffer != nullptr && size > 0) {
        const std::size_t count = std::min<std::size_t>(name.size(), size - 1);
        std::memcpy(buffer, name.data(), count);
        buffer[count] = 0;
    }
    // The full length is answered even when the buffer is null or short: "German" with size 4
    // writes "Ger" and answers 6.
    return UINT(std::min<std::size_t>(name.size(), 0xFFFF));
}

void setLanguageName(UINT language, const std::string& name) {
    state().languageNames[language] = name;
}

ModuleCounters moduleCounters() {
    return state().counters;
}

// Numbering starts again at 33 and 0x4000, so a handle kept from before may name something new.
void resetModules() {
    state() = State();
}

} // namespace platform
