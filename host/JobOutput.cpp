/*
 * Sends a job's bytes down one of two routes, a replacement file or an open descriptor, chosen in
 * the constructor by what the name leads to. The constructor leaves either an open route or a
 * reason in problem_. write() and commit() look at both first, so after one failure the later
 * calls return false as well. Both also look for a caught signal before they touch the output.
 * commit() comes once, after the last write.
 */
#include "host/JobOutput.h"

#include "host/Interruption.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Links followed before a chain of them is taken for a loop, as the system's own limit.
constexpr int kMaxLinks = 40;

// Where a chain of symbolic links ends (the name itself when it is no link), which need not
// exist yet; nothing for a chain that does not end.
std::optional<fs::path> linkEnd(fs::path name) {
    std::error_code error;
    for (int link = 0; link < kMaxLinks; ++link) {
        // A name that does not exist is no link either, so a dangling chain ends here with the
        // missing name.
        if (!fs::is_symlink(name, error)) {
            return name;
        }
        const fs::path target = fs::read_symlink(name, error);
        if (error) {
            return std::nullopt;
        }
        // A relative target counts from the link's own folder: /out/job pointing to real/job gives
        // /out/real/job.
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    return std::nullopt;
}

} // namespace

JobOutput::JobOutput(const std::string& name) {
    if (name == "-") {
        // ownsDescriptor_ stays false, so neither commit() nor the destructor closes standard
        // output.
        descriptor_ = STDOUT_FILENO;
        return;
    }
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            problem_ = std::strerror(errno);
            return;
        }
        // Nothing there yet, or a link to nothing: the file is made where the links end.
        const std::optional<fs::path> target = linkEnd(name);
        if (!target) {
            problem_ = std::strerror(ELOOP);
            return;
        }
        openReplacement(*target);
    } else if (S_ISREG(status.st_mode)) {
        std::error_code error;
        // Resolves links first, so that the replacement takes the place of the real file and not
        // of a link to it.
        const fs::path target = fs::canonical(name, error);
        // The mode bits are tested as well because access() alone lets the superuser write to a
        // file of mode 0444.
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::access(name.c_str(), W_OK) != 0) {
            problem_ = "read-only";
        } else if (error) {
            problem_ = error.message();
        } else {
            openReplacement(target);
        }
    } else if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) {
        openStraightThrough(name);
    } else {
        problem_ =
            S_ISDIR(status.st_mode) ? "a folder" : "not a file, a character device or a FIFO";
    }
}

JobOutput::~JobOutput() {
    if (ownsDescriptor_) {
        ::close(descriptor_);
    }
}

void JobOutput::openReplacement(const fs::path& target) {
    std::error_code error;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), error);
    }
    replacement_.emplace(target, KitFileKind::Delivery);
    if (!replacement_->isOpen()) {
        problem_ = std::strerror(errno);
    }
}

void JobOutput::openStraightThrough(const std::string& name) {
    // A FIFO's open waits for a reader.
    do {
        // O_NOCTTY keeps a terminal named as output from becoming the controlling one. The open is
        // tried again after a signal unless that signal is one the run has to end for.
        descriptor_ = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (descriptor_ < 0 && errno == EINTR && interruptingSignal() == 0);
    if (descriptor_ < 0) {
        problem_ = interruptingSignal() != 0 ? "interrupted" : std::strerror(errno);
    }
    ownsDescriptor_ = descriptor_ >= 0;
}

// Keeps the first reason, which later failures do not overwrite, and returns false so that callers
// can write "done || failed(...)".
bool JobOutput::failed(const std::string& why) {
    if (problem_.empty()) {
        problem_ = why;
    }
    return false;
}

bool JobOutput::write(const void* data, std::size_t count) {
    if (!problem_.empty() || !isOpen()) {
        return false;
    }
    if (interruptingSignal() != 0) {
        return failed("interrupted");
    }
    if (replacement_) {
        return replacement_->write(data, count) || failed(std::strerror(errno));
    }
    const auto* bytes = static_cast<const char*>(data);
    // A descriptor may take less than it is offered: of 1000 bytes it may take 600, and the next
    // pass offers the other 400.
    while (count > 0) {
        if (!kitWriteAllowed(KitFileKind::Delivery)) {
            return failed(std::strerror(errno));
        }
        const ssize_t done = ::write(descriptor_, bytes, count);
        if (done < 0 && errno == EINTR) {
            if (interruptingSignal() != 0) {
                return failed("interrupted");
            }
            continue;
        }
        if (done <= 0) {
            // A write that returns 0 sets no errno, so EIO stands in as the reason.
            return failed(std::strerror(done < 0 ? errno : EIO));
        }
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

bool JobOutput::commit() {
    if (!problem_.empty() || !isOpen()) {
        return false;
    }
    if (interruptingSignal() != 0) {
        return failed("interrupted");
    }
    if (replacement_) {
        return replacement_->commit() || failed(std::strerror(errno));
    }
    if (ownsDescriptor_) {
        // Given up before the close, so that the destructor does not close the same number again,
        // even when this close reports an error.
        ownsDescriptor_ = false;
        if (::close(descriptor_) != 0) {
            return failed(std::strerror(errno));
        }
    }
    return true;
}
