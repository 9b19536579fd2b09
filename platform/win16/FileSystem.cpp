/*
 * Gives Windows file names a place on the host: a name is split into components, the longest
 * mapped directory is swapped for its host folder, and the rest is matched entry by entry ignoring
 * case. The open and attribute calls go through that translation, and opened files stay as C
 * streams under small handles until they are closed. Mappings, environment, handles and hidden
 * marks share one state, which resetFileSystem puts back to its defaults.
 */
#include "platform/win16/FileSystem.h"

#include "platform/win16/HostFolderIndex.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PlatformEnvironment.h"
#include "platform/win16/TextCase.h"

#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace platform {

namespace {

constexpr const char* kWindowsDirectory = "C:\\WINDOWS";
constexpr const char* kSystemDirectory = "C:\\WINDOWS\\SYSTEM";
constexpr const char* kTempDirectory = "C:\\WINDOWS\\TEMP";
constexpr const char* kModuleFileName = "C:\\WINDOWS\\SYSTEM\\PRINTDRV.DRV";
constexpr std::size_t kMaxOpenFiles = 256;

struct FileSystemState {
    // Mapped Windows directories, as lower-case component lists, with their host directories.
    std::vector<std::pair<std::vector<std::string>, std::filesystem::path>> mappings;
    std::map<std::string, std::string, CaseInsensitiveLess> environment{{"TEMP", kTempDirectory},
                                                                        {"TMP", kTempDirectory}};
    std::string moduleFileName = kModuleFileName;
    std::map<HFILE, std::FILE*> files;
    HostFolderIndex folders;
    // Host paths of the files marked hidden.
    std::set<std::string> hidden;
};

FileSystemState& state() {
    static FileSystemState fileSystem;
    return fileSystem;
}

bool isFullName(const std::string& name) {
    // A drive needs its backslash: "C:A.TXT" is not full, so candidates puts it behind a directory
    // and components then refuses its colon.
    const bool drive = name.size() >= 3 && name[1] == ':' && name[2] == '\\' &&
                       ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    return drive || (!name.empty() && name[0] == '\\');
}

// The lower-case components of a full name, the drive first ("c:"); false for a bad name.
bool components(const std::string& name, std::vector<std::string>& parts) {
    if (!isFullName(name)) {
        return false;
    }
    parts.clear();
    std::size_t start = 0;
    if (name[0] == '\\') {
        parts.push_back("c:");
    } else {
        // Only the drive is lower-cased; later components keep their spelling, which startsWith
        // ignores and hostPath uses for entries that do not exist yet.
        parts.push_back(lowerAscii(name.substr(0, 2)));
        start = 2;
    }
    std::string part;
    // Runs one step past the end so that the last component is stored too: "C:\WINDOWS\\A.INI"
    // gives "c:", "WINDOWS", "A.INI", the empty part between the doubled backslashes being
    // dropped.
    for (std::size_t i = start; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '\\') {
            // Refusing ".." keeps a name from climbing out of the host folder its prefix is mapped
            // to.
            if (part == "..") {
                return false;
            }
            if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
            continue;
        }
        const char c = name[i];
        // A slash would act as a separator in the host path, and a zero byte would cut the name
        // short when it reaches fopen.
        if (c == '/' || c == ':' || c == '\0') {
            return false;
        }
        part += c;
    }
    return true;
}

bool startsWith(const std::vector<std::string>& parts, const std::vector<std::string>& prefix) {
    if (prefix.size() > parts.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (!equalsIgnoringCase(parts[i], prefix[i])) {
            return false;
        }
    }
    return true;
}

// The host entry in `directory` named like `name` ignoring case, else `name` itself.
std::filesystem::path matchingEntry(const std::filesystem::path& directory,
                                    const std::string& name) {
    std::error_code error;
    // The exact spelling wins, so the folder index is asked only when that fails; where neither
    // finds an entry, the name goes back as given, which lets OpenFile create it.
    if (std::filesystem::exists(directory / name, error)) {
        return directory / name;
    }
    if (const auto entry = state().folders.find(directory, name)) {
        return directory / *entry;
    }
    return directory / name;
}

std::string joinName(const std::string& directory, const std::string& name) {
    return directory + "\\" + name;
}

// The full names that a name given to OpenFile stands for, in search order.
std::vector<std::string> candidates(const std::string& name, bool search) {
    if (isFullName(name)) {
        return {name};
    }
    if (!search) {
        return {joinName(kWindowsDirectory, name)};
    }
    return {joinName(kWindowsDirectory, name), joinName(kSystemDirectory, name)};
}

HFILE addFile(std::FILE* file) {
    FileSystemState& fs = state();
    // Handles run from 2 to 257 and the lowest free one is reused. Starting at 2 keeps them apart
    // from the 1 that OpenFile answers for OF_EXIST. The stream belongs to this function from the
    // call on: with no handle free it is closed.
    for (HFILE handle = 2; static_cast<std::size_t>(handle) < kMaxOpenFiles + 2; ++handle) {
        if (fs.files.count(handle) == 0) {
            fs.files.emplace(handle, file);
            return handle;
        }
    }
    std::fclose(file);
    return HFILE_ERROR;
}

} // namespace

std::string GetWindowsDirectory() {
    return kWindowsDirectory;
}

std::string GetSystemDirectory() {
    return kSystemDirectory;
}

std::string GetModuleFileName(HANDLE16 instance) {
    const std::string registered = registeredModuleName(instance);
    return registered.empty() ? state().moduleFileName : registered;
}

void setModuleFileName(const std::string& windowsName) {
    state().moduleFileName = windowsName;
}

void mapDirectory(const std::string& windowsDirectory, const std::filesystem::path& host) {
    std::vector<std::string> parts;
    if (!components(windowsDirectory, parts)) {
        return;
    }
    auto& mappings = state().mappings;
    for (auto& mapping : mappings) {
        // Equal length plus a matching prefix means the same directory, so mapping it again
        // replaces its host folder instead of adding a second entry.
        if (mapping.first.size() == parts.size() && startsWith(parts, mapping.first)) {
            mapping.second = host;
            return;
        }
    }
    mappings.emplace_back(std::move(parts), host);
}

std::optional<std::filesystem::path> hostPath(const std::string& windowsName) {
    std::vector<std::string> parts;
    if (!components(windowsName, parts)) {
        return std::nullopt;
    }
    std::size_t used = 0;
    std::filesystem::path result;
    for (const auto& [prefix, host] : state().mappings) {
        // The longest prefix wins whatever the order of mapping: with C:\WINDOWS (2 components)
        // and C:\WINDOWS\SYSTEM (3) mapped, C:\WINDOWS\SYSTEM\A.DRV takes the second and only
        // A.DRV is left to append.
        if (prefix.size() > used && startsWith(parts, prefix)) {
            used = prefix.size();
            result = host;
        }
    }
    // Without a mapping, drive c falls back to the folder "c" in the data directory; any other
    // drive has no host path.
    if (used == 0) {
        if (parts[0] != "c:") {
            return std::nullopt;
        }
        used = 1;
        result = dataDirectory() / "c";
    }
    for (std::size_t i = used; i < parts.size(); ++i) {
        result = matchingEntry(result, parts[i]);
    }
    return result;
}

const char* getEnvironment(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    auto found = state().environment.find(name);
    // The pointer leads into the stored string, so it holds only until that variable is set or
    // erased or the file system is reset.
    return found != state().environment.end() ? found->second.c_str() : nullptr;
}

void setEnvironment(const char* name, const char* value) {
    if (name == nullptr) {
        return;
    }
    if (value == nullptr) {
        state().environment.erase(name);
    } else {
        state().environment.insert_or_assign(name, value);
    }
}

DWORD GetFileAttributes(const std::string& windowsName) {
    const auto path = hostPath(windowsName);
    std::error_code error;
    if (!path) {
        return INVALID_FILE_ATTRIBUTES;
    }
    const auto status = std::filesystem::status(*path, error);
    if (error || !std::filesystem::exists(status)) {
        return INVALID_FILE_ATTRIBUTES;
    }
    const DWORD kind =
        std::filesystem::is_directory(status) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    return state().hidden.count(path->lexically_normal().string()) != 0
               ? kind | FILE_ATTRIBUTE_HIDDEN
               : kind;
}

bool SetFileAttributes(const std::string& windowsName, DWORD attributes) {
    const auto path = hostPath(windowsName);
    std::error_code error;
    if (!path || !std::filesystem::exists(*path, error)) {
        return false;
    }
    // The mark is kept under the normalised host path, the same key GetFileAttributes looks up;
    // the host file itself is not touched and the other attribute bits are ignored.
    const std::string key = path->lexically_normal().string();
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0) {
        state().hidden.insert(key);
    } else {
        state().hidden.erase(key);
    }
    return true;
}

HFILE OpenFile(const std::string& windowsName, OFSTRUCT& info, UINT style) {
    const bool create = (style & OF_CREATE) != 0;
    info.pathName.clear();
    // This code stands when no candidate is a regular file; a candidate without a host path
    // changes it to 3, and the search goes on.
    info.errorCode = 2;
    // Creating turns the search off, so a bare name is created in the Windows directory only.
    for (const std::string& name : candidates(windowsName, !create)) {
        const auto path = hostPath(name);
        if (!path) {
            info.errorCode = 3;
            continue;
        }
        std::error_code error;
        if (create) {
            std::filesystem::create_directories(path->parent_path(), error);
        } else if (!std::filesystem::is_regular_file(*path, error)) {
            continue;
        }
        const char* mode = create ? ((style & 3) == OF_WRITE ? "wb" : "w+b")
                                  : ((style & 3) == OF_READ ? "rb" : "r+b");
        std::FILE* file = std::fopen(path->c_str(), mode);
        // A file that is there but cannot be opened ends the search; the system directory is not
        // tried after it.
        if (file == nullptr) {
            info.errorCode = 5;
            return HFILE_ERROR;
        }
        info.pathName = name;
        info.errorCode = 0;
        // OF_EXIST takes no handle: the stream is closed at once and 1 only reports success, with
        // pathName filled in.
        if ((style & OF_EXIST) != 0) {
            std::fclose(file);
            return 1;
        }
        return addFile(file);
    }
    return HFILE_ERROR;
}

HFILE _lclose(HFILE file) {
    auto found = state().files.find(file);
    if (found == state().files.end()) {
        return HFILE_ERROR;
    }
    std::fclose(found->second);
    state().files.erase(found);
    return 0;
}

void resetFileSystem() {
    // The map holds bare stream pointers, so they must be closed before the state is replaced or
    // they would leak.
    for (auto& [handle, file] : state().files) {
        std::fclose(file);
    }
    state() = FileSystemState{};
}

} // namespace platform
