/*
 * Keeps a registry in memory as two trees of keys under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER,
 * and answers the Reg* calls from it. A call turns its handle into a root and a path, walks the
 * tree from that root, and then reads or changes the node it reaches. Handles, trees and the next
 * handle number share one static state. Changes stay in memory until saveRegistry writes both
 * trees as text; loadRegistry empties the state before it reads such a text back, so it belongs
 * before handles are opened.
 */
#include "platform/win16/Registry.h"

#include "platform/kit/KitReplacementFile.h"
#include "platform/win16/PlatformEnvironment.h"
#include "platform/win16/TextCase.h"

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

namespace {

struct Value {
    // The name as last written. The map compares without regard to case and keeps its first key
    // when a value is replaced, so this field carries the newer spelling into the saved file.
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct Key {
    // The spelling used when the key was created; opening or creating it again in another case
    // finds this key and leaves the name alone.
    std::string name;
    // Each key owns its subkeys, so erasing one entry frees the whole branch below it.
    std::map<std::string, std::unique_ptr<Key>, CaseInsensitiveLess> subkeys;
    std::map<std::string, Value, CaseInsensitiveLess> values;
};

// An open key is kept as its root and path, so a key deleted while open is simply not found.
struct OpenKey {
    HKEY root;
    // The full path from the root, not from the handle it was opened through, so closing that
    // other handle does not affect this one.
    std::vector<std::string> path;
};

struct RegistryState {
    Key machine;
    Key user;
    std::map<HKEY, OpenKey> open;
    HKEY nextHandle = 1;
};

RegistryState& state() {
    static RegistryState registry;
    return registry;
}

// Doubles as the test for a predefined root: null means that the handle must be looked up among
// the open ones.
Key* rootKey(HKEY root) {
    if (root == HKEY_LOCAL_MACHINE) {
        return &state().machine;
    }
    if (root == HKEY_CURRENT_USER) {
        return &state().user;
    }
    return nullptr;
}

// Empty parts are dropped, so leading, trailing and doubled backslashes do not matter: "\a\\b\"
// gives "a" and "b". A null or empty text gives no parts, which callers take as the key itself.
std::vector<std::string> splitPath(const char* subKey) {
    std::vector<std::string> parts;
    if (subKey == nullptr) {
        return parts;
    }
    std::string part;
    for (const char* p = subKey;; ++p) {
        if (*p == '\\' || *p == '\0') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
            if (*p == '\0') {
                break;
            }
        } else {
            part += *p;
        }
    }
    return parts;
}

// The root and path that a handle stands for; false for an unknown handle.
bool handlePath(HKEY key, OpenKey& where) {
    // The predefined roots count as open at all times and have an empty path.
    if (rootKey(key) != nullptr) {
        where = OpenKey{key, {}};
        return true;
    }
    auto found = state().open.find(key);
    if (found == state().open.end()) {
        return false;
    }
    where = found->second;
    return true;
}

// Walks from the root one part at a time. With create, every missing key on the way is made, so
// creating "a\b\c" in an empty tree makes three keys; without it, the first missing part ends the
// walk with null. An empty path gives the root key.
Key* findKey(const OpenKey& where, bool create) {
    Key* node = rootKey(where.root);
    for (const std::string& part : where.path) {
        auto found = node->subkeys.find(part);
        if (found == node->subkeys.end()) {
            if (!create) {
                return nullptr;
            }
            auto child = std::make_unique<Key>();
            child->name = part;
            found = node->subkeys.emplace(part, std::move(child)).first;
        }
        node = found->second.get();
    }
    return node;
}

// The key a handle names, or null with the result code in `status`.
Key* keyOf(HKEY key, LONG& status) {
    OpenKey where;
    if (!handlePath(key, where)) {
        status = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    Key* node = findKey(where, false);
    // A known handle whose key has since been deleted gives ERROR_BADKEY, unlike a handle that was
    // never opened or is closed. If the same path is created again, the old handle works again.
    status = node != nullptr ? ERROR_SUCCESS : ERROR_BADKEY;
    return node;
}

LONG openKey(HKEY key, const char* subKey, HKEY* result, bool create) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = 0;
    OpenKey where;
    if (!handlePath(key, where)) {
        return ERROR_INVALID_HANDLE;
    }
    // The new path is the handle's path followed by the parts of subKey, so an empty subKey gives
    // a second handle to the same key.
    for (std::string& part : splitPath(subKey)) {
        where.path.push_back(std::move(part));
    }
    if (findKey(where, create) == nullptr) {
        return create ? ERROR_BADKEY : ERROR_FILE_NOT_FOUND;
    }
    RegistryState& registry = state();
    HKEY handle = registry.nextHandle;
    // Passes over 0, which stands for no key in a failed result, the two root values and the
    // numbers still open, which matters once the counter has wrapped round.
    while (handle == 0 || rootKey(handle) != nullptr || registry.open.count(handle) != 0) {
        ++handle;
    }
    registry.nextHandle = handle + 1;
    registry.open.emplace(handle, std::move(where));
    *result = handle;
    return ERROR_SUCCESS;
}

// A null name means the key's default value, stored under the empty name.
const char* valueName(const char* name) {
    return name != nullptr ? name : "";
}

// With null data this is a length query. A buffer that is too small is left untouched, but the
// type and the needed length are still reported, so the caller can retry with enough room.
LONG readValue(const Value& value, DWORD* type, BYTE* data, DWORD* size) {
    if (type != nullptr) {
        *type = value.type;
    }
    const auto length = static_cast<DWORD>(value.data.size());
    if (data == nullptr) {
        if (size != nullptr) {
            *size = length;
        }
        return ERROR_SUCCESS;
    }
    if (size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (*size < length) {
        *size = length;
        return ERROR_MORE_DATA;
    }
    if (length != 0) {
        std::memcpy(data, value.data.data(), length);
    }
    *size = length;
    return ERROR_SUCCESS;
}

// Text file form: a line "[HKLM\path]" or "[HKCU\path]" opens a key; each line after it is
// "name=type:hexbytes". Names escape '%', '=', '[', ']' and bytes outside 0x20-0x7E as %XX.
std::string escapeName(const std::string& name) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : name) {
        // Unsigned, so that a byte above 0x7F gives digit indexes from 0 to 15: 0xE9 becomes
        // "%E9".
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '%' || c == '=' || c == '[' || c == ']') {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// Accepts both cases, since names are escaped with upper-case digits and data is written with
// lower-case ones; -1 marks any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool unescapeName(const std::string& text, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            name += text[i];
            continue;
        }
        // Both digits must be present: "%41" passes with i = 0 and size 3, while "%4" is refused.
        if (i + 2 >= text.size()) {
            return false;
        }
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Writes the key's own line before its values and then its subkeys, because a value line belongs
// to the last key line above it. A key without values still gets its line, so it survives a save
// and load.
void writeKey(std::ostream& out, const std::string& path, const Key& key) {
    out << '[' << path << "]\n";
    static const char digits[] = "0123456789abcdef";
    for (const auto& [name, value] : key.values) {
        out << escapeName(value.name) << '=' << value.type << ':';
        for (BYTE b : value.data) {
            out << digits[b >> 4] << digits[b & 0xF];
        }
        out << '\n';
    }
    for (const auto& [name, child] : key.subkeys) {
        writeKey(out, path + '\\' + escapeName(child->name), *child);
    }
}

// Splits "name=type:hex", with the type in decimal: "a%3Db=1:4100" gives the name "a=b", type 1
// and the bytes 0x41 0x00. On false the value may be partly filled and must be dropped.
bool parseValueLine(const std::string& line, Value& value) {
    const std::size_t equals = line.find('=');
    // The search starts at the equals sign because a name may hold a colon, which is not escaped.
    const std::size_t colon = line.find(':', equals == std::string::npos ? 0 : equals);
    if (equals == std::string::npos || colon == std::string::npos ||
        !unescapeName(line.substr(0, equals), value.name)) {
        return false;
    }
    const std::string typeText = line.substr(equals + 1, colon - equals - 1);
    // Nine digits at most keep the number within 32 bits, and the digit check keeps std::stoul
    // from throwing.
    if (typeText.empty() || typeText.size() > 9 ||
        typeText.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value.type = static_cast<DWORD>(std::stoul(typeText));
    const std::string hex = line.substr(colon + 1);
    if (hex.size() % 2 != 0) {
        return false;
    }
    value.data.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        value.data.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return true;
}

// The key a "[HKLM\a\b]" line names, created; null when the line names no root.
Key* parseKeyLine(const std::string& line) {
    // Drops the brackets; the caller has checked that both are there.
    const std::string inner = line.substr(1, line.size() - 2);
    std::vector<std::string> parts = splitPath(inner.c_str());
    if (parts.empty()) {
        return nullptr;
    }
    OpenKey where;
    if (parts[0] == "HKLM") {
        where.root = HKEY_LOCAL_MACHINE;
    } else if (parts[0] == "HKCU") {
        where.root = HKEY_CURRENT_USER;
    } else {
        return nullptr;
    }
    // Each part is unescaped after the split and before the walk, so a bad escape gives null
    // without leaving half of the path created.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string name;
        if (!unescapeName(parts[i], name) || name.empty()) {
            return nullptr;
        }
        where.path.push_back(name);
    }
    return findKey(where, true);
}

} // namespace

LONG RegOpenKey(HKEY key, const char* subKey, HKEY* result) {
    return openKey(key, subKey, result, false);
}

LONG RegCreateKey(HKEY key, const char* subKey, HKEY* result) {
    return openKey(key, subKey, result, true);
}

// Closing a root succeeds and changes nothing; closing another handle twice gives
// ERROR_INVALID_HANDLE the second time.
LONG RegCloseKey(HKEY key) {
    if (rootKey(key) != nullptr) {
        return ERROR_SUCCESS;
    }
    return state().open.erase(key) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Deletes the last part of the path from its parent, together with everything below it: for
// "a\b\c" the parent is "a\b" and "c" is erased. An empty path is refused, so a handle's own key
// cannot be deleted through it.
LONG RegDeleteKey(HKEY key, const char* subKey) {
    std::vector<std::string> parts = splitPath(subKey);
    if (parts.empty()) {
        return ERROR_INVALID_PARAMETER;
    }
    OpenKey where;
    if (!handlePath(key, where)) {
        return ERROR_INVALID_HANDLE;
    }
    const std::string last = parts.back();
    parts.pop_back();
    for (std::string& part : parts) {
        where.path.push_back(std::move(part));
    }
    Key* parent = findKey(where, false);
    if (parent == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    return parent->subkeys.erase(last) != 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// The index counts in the map's sorted order, not in order of creation, so adding or deleting
// subkeys during an enumeration shifts the later indexes.
LONG RegEnumKey(HKEY key, DWORD index, char* name, DWORD size) {
    LONG status = ERROR_SUCCESS;
    Key* node = keyOf(key, status);
    if (node == nullptr) {
        return status;
    }
    if (index >= node->subkeys.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    auto it = node->subkeys.begin();
    std::advance(it, index);
    const std::string& text = it->second->name;
    // The terminating null needs room too: a name of 3 characters needs a size of at least 4.
    if (name == nullptr || size <= text.size()) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, text.c_str(), text.size() + 1);
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size) {
    LONG status = ERROR_SUCCESS;
    Key* node = keyOf(key, status);
    if (node == nullptr) {
        return status;
    }
    auto found = node->values.find(valueName(name));
    if (found == node->values.end()) {
        return ERROR_FILE_NOT_FOUND;
    }
    return readValue(found->second, type, data, size);
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size) {
    // Null data is accepted with size 0 and stores an empty value.
    if (data == nullptr && size != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    LONG status = ERROR_SUCCESS;
    Key* node = keyOf(key, status);
    if (node == nullptr) {
        return status;
    }
    Value value;
    value.name = valueName(name);
    value.type = type;
    value.data.assign(data, data + size);
    node->values.insert_or_assign(value.name, std::move(value));
    return ERROR_SUCCESS;
}

LONG RegDeleteValue(HKEY key, const char* name) {
    LONG status = ERROR_SUCCESS;
    Key* node = keyOf(key, status);
    if (node == nullptr) {
        return status;
    }
    return node->values.erase(valueName(name)) != 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// Sets the default value of the subkey, creating the key when it is missing; a null or empty
// subKey means the key itself.
LONG RegSetValue(HKEY key, const char* subKey, DWORD type, const char* text) {
    if (type != REG_SZ || text == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    HKEY child = 0;
    LONG status = RegCreateKey(key, subKey, &child);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    // The stored length includes the terminating null, so "abc" takes 4 bytes and RegQueryValue
    // reports 4.
    status = RegSetValueEx(child, nullptr, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(child);
    return status;
}

LONG RegQueryValue(HKEY key, const char* subKey, char* data, LONG* size) {
    // A negative size would turn into a huge buffer length in the cast to DWORD below.
    if (size == nullptr || *size < 0) {
        return ERROR_INVALID_PARAMETER;
    }
    HKEY child = 0;
    LONG status = RegOpenKey(key, subKey, &child);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    auto length = static_cast<DWORD>(*size);
    // On ERROR_MORE_DATA length comes back as the size needed; when the key has no default value
    // it is unchanged, so the caller's size stays as it was.
    status = RegQueryValueEx(child, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &length);
    RegCloseKey(child);
    *size = static_cast<LONG>(length);
    return status;
}

// Empties both trees and forgets the open handles; numbering starts again at 1, so handles from
// before must not be used afterwards.
void clearRegistry() {
    state() = RegistryState{};
}

std::filesystem::path registryFile() {
    return dataDirectory() / "registry.txt";
}

// False means that the file could not be opened, and the registry is then empty. Lines that do not
// parse are skipped without failing the load, and a repeated value name replaces the earlier one.
bool loadRegistry(const std::filesystem::path& file) {
    clearRegistry();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    Key* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary mode, so the carriage return of a CR LF line end is still
        // there and would spoil the bracket test and the hex data.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // A key line that cannot be used sets this to null, so the values under it are skipped
            // instead of landing in the previous key.
            current = parseKeyLine(line);
            continue;
        }
        Value value;
        if (current != nullptr && parseValueLine(line, value)) {
            current->values.insert_or_assign(value.name, std::move(value));
        }
    }
    return true;
}

bool saveRegistry(const std::filesystem::path& file) {
    std::error_code error;
    if (file.has_parent_path()) {
        // The error code keeps this from throwing; its result is not looked at, and success is
        // judged by the write and commit below.
        std::filesystem::create_directories(file.parent_path(), error);
    }
    // The whole text is built in memory before the output file object is made.
    std::ostringstream text;
    writeKey(text, "HKLM", state().machine);
    writeKey(text, "HKCU", state().user);
    KitReplacementFile out(file, KitFileKind::Registry);
    // The commit is reached only after a successful write, and true needs both.
    return out.write(text.view()) && out.commit();
}

} // namespace platform
