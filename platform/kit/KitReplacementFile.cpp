/*
 * Writes a file under a temporary name and puts it in the target's place by a rename. The
 * constructor opens the temporary, write adds to it and remembers the first failure, and commit or
 * discard ends it. An open descriptor and a non-empty temporary path are what is left to clean up,
 * so each is reset as soon as it is dealt with.
 */
#include "platform/kit/KitReplacementFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {
// Tries of a fresh temporary name before giving up.
constexpr int kNameTries = 100;
} // namespace

KitReplacementFile::KitReplacementFile(const std::filesystem::path& target, KitFileKind kind)
    : target_(target), kind_(kind) {
    static unsigned serial = 0;
    for (int attempt = 0; attempt < kNameTries && descriptor_ < 0; ++attempt) {
        temporary_ = target_;
        temporary_ += "." + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".tmp";
        // O_EXCL refuses a name already in use instead of opening that file; only this case is
        // worth another serial number.
        descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor_ < 0) {
        // Without a path, discard cannot remove a file that this object did not create.
        temporary_.clear();
    }
}

KitReplacementFile::~KitReplacementFile() {
    discard();
}

bool KitReplacementFile::write(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const char*>(data);
    while (!failed_ && isOpen() && count > 0) {
        if (!kitWriteAllowed(kind_)) {
            failed_ = true;
            break;
        }
        const ssize_t done = ::write(descriptor_, bytes, count);
        if (done < 0 && errno == EINTR) {
            // An interrupted call wrote nothing, so the same bytes go again, counted as a further
            // write.
            continue;
        }
        if (done <= 0) {
            failed_ = true;
            break;
        }
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return !failed_ && isOpen();
}

bool KitReplacementFile::commit() {
    if (failed_ || !isOpen()) {
        discard();
        return false;
    }
    const int descriptor = descriptor_;
    descriptor_ = -1;
    std::error_code error;
    // A close may report a late write error, so it must succeed before the target is touched.
    if (::close(descriptor) != 0) {
        failed_ = true;
    } else {
        std::filesystem::rename(temporary_, target_, error);
    }
    if (failed_ || error) {
        std::filesystem::remove(temporary_, error);
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    return true;
}

void KitReplacementFile::discard() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporary_.empty()) {
        std::error_code error;
        std::filesystem::remove(temporary_, error);
        temporary_.clear();
    }
}
