// The entry names of host folders by their lower-case form, for look-ups that ignore case on a
// host whose names do not. A folder is read whole once; from then on the host's change notices
// keep its names up to date, so a look-up costs no reading however often the folder changes.
// A folder the host gives no notices for is read again whenever its change time has moved.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class HostFolderIndex {
public:
    HostFolderIndex() = default;
    // Without notices every folder is kept by its change time alone.
    explicit HostFolderIndex(bool notices) : wantNotices_(notices) {}
    ~HostFolderIndex();
    HostFolderIndex(const HostFolderIndex&) = delete;
    HostFolderIndex& operator=(const HostFolderIndex&) = delete;
    HostFolderIndex(HostFolderIndex&& other) noexcept;
    HostFolderIndex& operator=(HostFolderIndex&& other) noexcept;

    // The host name of an entry of the folder that equals `name` ignoring case; nothing when
    // there is none or the folder cannot be read.
    std::optional<std::string> find(const std::filesystem::path& folder, std::string_view name);
    // How often a folder was read whole.
    std::uint64_t readings() const { return readings_; }

private:
    // A folder by its device and inode: one moved keeps its names, one made anew starts over.
    struct FolderId {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FolderId&) const = default;
    };
    struct FolderIdHash {
        std::size_t operator()(const FolderId& id) const;
    };
    struct Folder {
        bool read = false;
        // The notice watch, -1 without; else the change time (ns) the names were read at.
        int watch = -1;
        std::int64_t changed = 0;
        // Host names by lower-case name: a case-sensitive host may hold several.
        std::unordered_map<std::string, std::vector<std::string>> names;
    };

    void readFolder(const std::filesystem::path& path, const FolderId& id, Folder& folder,
                    std::int64_t changed);
    void watch(const std::filesystem::path& path, const FolderId& id, Folder& folder);
    // Applies the notices that arrived since the last call.
    void takeNotices();
    void takeNotice(int watch, std::uint32_t mask, std::string_view name);
    // Forgets every folder and closes the notices.
    void dropNotices();

    std::unordered_map<FolderId, Folder, FolderIdHash> folders_;
    std::unordered_map<int, FolderId> watches_;
    int notices_ = -1;
    // The process that opened the notices: a forked child must not take its parent's.
    pid_t owner_ = 0;
    bool wantNotices_ = true;
    std::uint64_t readings_ = 0;
};

} // namespace platform
