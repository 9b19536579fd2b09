#include "platform/win16/HostFolderIndex.h"

#include "platform/win16/TextCase.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>

namespace platform {

namespace {

constexpr std::uint32_t kEntryNotices = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// Names read without notices are kept while the folder's change time stays the same only when
// they were read well after that time: folders are stamped by a coarse clock, and a change in
// the same tick as the reading would leave the time as it was.
constexpr std::int64_t kStampTickNs = 50'000'000;
constexpr std::int64_t kUnsettled = std::numeric_limits<std::int64_t>::min();

std::int64_t nanoseconds(const timespec& time) {
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

std::int64_t now() {
    timespec time{};
    clock_gettime(CLOCK_REALTIME, &time);
    return nanoseconds(time);
}

bool folderId(const std::filesystem::path& path, std::uint64_t& device, std::uint64_t& inode,
              std::int64_t& changed) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    device = info.st_dev;
    inode = info.st_ino;
    changed = nanoseconds(info.st_mtim);
    return true;
}

void addName(std::unordered_map<std::string, std::vector<std::string>>& names,
             std::string_view name) {
    std::vector<std::string>& same = names[lowerAscii(name)];
    if (std::find(same.begin(), same.end(), name) == same.end()) {
        same.emplace_back(name);
    }
}

void removeName(std::unordered_map<std::string, std::vector<std::string>>& names,
                std::string_view name) {
    const auto found = names.find(lowerAscii(name));
    if (found == names.end()) {
        return;
    }
    std::erase(found->second, name);
    if (found->second.empty()) {
        names.erase(found);
    }
}

} // namespace

std::size_t HostFolderIndex::FolderIdHash::operator()(const FolderId& id) const {
    return std::hash<std::uint64_t>{}(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
}

HostFolderIndex::~HostFolderIndex() {
    dropNotices();
}

HostFolderIndex::HostFolderIndex(HostFolderIndex&& other) noexcept
    : folders_(std::move(other.folders_)), watches_(std::move(other.watches_)),
      notices_(std::exchange(other.notices_, -1)), owner_(other.owner_),
      wantNotices_(other.wantNotices_), readings_(other.readings_) {}

HostFolderIndex& HostFolderIndex::operator=(HostFolderIndex&& other) noexcept {
    if (this != &other) {
        dropNotices();
        folders_ = std::move(other.folders_);
        watches_ = std::move(other.watches_);
        notices_ = std::exchange(other.notices_, -1);
        owner_ = other.owner_;
        wantNotices_ = other.wantNotices_;
        readings_ = other.readings_;
    }
    return *this;
}

std::optional<std::string> HostFolderIndex::find(const std::filesystem::path& folder,
                                                 std::string_view name) {
    takeNotices();
    FolderId id;
    std::int64_t changed = 0;
    if (!folderId(folder, id.device, id.inode, changed)) {
        return std::nullopt;
    }
    Folder& entry = folders_[id];
    if (!entry.read || (entry.watch < 0 && entry.changed != changed)) {
        readFolder(folder, id, entry, changed);
        // What changed while it was read; the folder may even be gone.
        takeNotices();
    }
    const auto kept = folders_.find(id);
    if (kept == folders_.end()) {
        return std::nullopt;
    }
    const auto found = kept->second.names.find(lowerAscii(name));
    if (found == kept->second.names.end()) {
        return std::nullopt;
    }
    return found->second.front();
}

void HostFolderIndex::readFolder(const std::filesystem::path& path, const FolderId& id,
                                 Folder& folder, std::int64_t changed) {
    // Watched before it is read, so that no change in between is missed.
    if (folder.watch < 0) {
        watch(path, id, folder);
    }
    const bool settled = now() - changed > kStampTickNs;
    folder.names.clear();
    std::error_code error;
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end;
         it.increment(error)) {
        addName(folder.names, it->path().filename().string());
    }
    ++readings_;
    // Names read in error, or too soon after the change, are read again at the next look-up.
    folder.read = !error && (folder.watch >= 0 || settled);
    folder.changed = folder.read ? changed : kUnsettled;
}

void HostFolderIndex::watch(const std::filesystem::path& path, const FolderId& id, Folder& folder) {
    if (!wantNotices_) {
        return;
    }
    if (notices_ < 0) {
        notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        owner_ = ::getpid();
        if (notices_ < 0) {
            // The host gives no notices: change times it is.
            wantNotices_ = false;
            return;
        }
    }
    const int watch = inotify_add_watch(notices_, path.c_str(), kEntryNotices | IN_ONLYDIR);
    if (watch < 0) {
        return;
    }
    // The path may have been given to another folder since it was looked at.
    FolderId current;
    std::int64_t changed = 0;
    if (!folderId(path, current.device, current.inode, changed) || !(current == id)) {
        if (watches_.count(watch) == 0) {
            inotify_rm_watch(notices_, watch);
        }
        return;
    }
    folder.watch = watch;
    watches_[watch] = id;
}

void HostFolderIndex::takeNotices() {
    if (notices_ < 0) {
        return;
    }
    if (owner_ != ::getpid()) {
        // A forked child: its parent's notices are left to the parent.
        dropNotices();
        return;
    }
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t got = ::read(notices_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && errno == EAGAIN) {
            return;
        }
        if (got <= 0) {
            // The notices cannot be trusted any longer: change times it is.
            dropNotices();
            wantNotices_ = false;
            return;
        }
        std::size_t at = 0;
        while (at + sizeof(inotify_event) <= static_cast<std::size_t>(got)) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const std::size_t nameAt = at + sizeof(inotify_event);
            const std::size_t length =
                std::min<std::size_t>(event.len, static_cast<std::size_t>(got) - nameAt);
            takeNotice(event.wd, event.mask,
                       std::string_view(buffer + nameAt, strnlen(buffer + nameAt, length)));
            at = nameAt + length;
        }
    }
}

void HostFolderIndex::takeNotice(int watch, std::uint32_t mask, std::string_view name) {
    if ((mask & IN_Q_OVERFLOW) != 0) {
        // Notices were lost: every folder is read again.
        for (auto& [id, folder] : folders_) {
            folder.read = false;
        }
        return;
    }
    const auto watched = watches_.find(watch);
    if (watched == watches_.end()) {
        return;
    }
    const auto found = folders_.find(watched->second);
    if (found == folders_.end() || found->second.watch != watch) {
        watches_.erase(watched);
        return;
    }
    Folder& folder = found->second;
    if ((mask & IN_IGNORED) != 0) {
        // The folder is gone (or the watch ended): it is forgotten.
        folders_.erase(found);
        watches_.erase(watched);
    } else if ((mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
        addName(folder.names, name);
    } else if ((mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
        removeName(folder.names, name);
    }
}

void HostFolderIndex::dropNotices() {
    if (notices_ >= 0) {
        ::close(notices_);
        notices_ = -1;
    }
    folders_.clear();
    watches_.clear();
}

} // namespace platform
