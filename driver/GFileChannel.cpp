/*
 * Sends a print job's bytes to a host file through a POSIX descriptor. open turns the Windows-form
 * name into a host path, rawWrite writes to the descriptor and passes its count to the base
 * channel, and close or abort gives the descriptor up. After an error failed_ stays set until open
 * tries the file again.
 */
#include "driver/GFileChannel.h"

#include "foundation/SystemString.h"
#include "platform/win16/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr mode_t kOwnerReadWrite = 0x180;

// The host path of a Windows-form file name; empty when it names no host file.
std::string hostFileName(const std::string& fileName) {
    std::string name;
    toSystemString(fileName, name);
    if (name.empty() || name.back() == '\\') {
        return {};
    }
    // A drive letter or leading backslash makes a name full; OUT.PRN has neither and is taken from
    // the Windows directory.
    const bool full = name.size() >= 2 && (name[1] == ':' || name[0] == '\\');
    auto path = platform::hostPath(full ? name : platform::GetWindowsDirectory() + "\\" + name);
    return path ? path->string() : std::string();
}

} // namespace

GFileChannel::GFileChannel(const std::string& fileName) : GPrintChannel(fileName) {}

GFileChannel::~GFileChannel() {
    if (isOpen()) {
        close();
    }
    // The descriptor is still open here when the base open or the base close failed.
    closeFile();
}

std::uint16_t GFileChannel::open(const std::string& title) {
    if (state() != kClosed) {
        return 1;
    }
    resetBytesWritten();
    const std::string path = hostFileName(name());
    file_ = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kOwnerReadWrite);
    failed_ = file_ < 0;
    if (failed_) {
        return 1;
    }
    return GPrintChannel::open(title);
}

std::uint16_t GFileChannel::rawWrite(const void* data, std::uint16_t length,
                                     std::uint16_t& written) {
    if (!beginRawWrite(written)) {
        return 1;
    }
    const auto* bytes = static_cast<const char*>(data);
    // write may take fewer bytes than offered: if it takes 600 of 1000, the next call offers 400
    // from offset 600.
    while (written < length && !failed_) {
        const ssize_t count = ::write(file_, bytes + written, length - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            failed_ = true;
            break;
        }
        written = static_cast<std::uint16_t>(written + count);
    }
    // Bytes that went out before an error still count.
    addBytesWritten(written);
    return failed_ ? 1 : 0;
}

std::uint16_t GFileChannel::close() {
    if (GPrintChannel::close() != 0) {
        return 1;
    }
    closeFile();
    return 0;
}

std::uint16_t GFileChannel::abort() {
    closeFile();
    setState(kFinished);
    return 0;
}

void GFileChannel::closeFile() {
    if (file_ >= 0) {
        if (::close(file_) != 0) {
            failed_ = true;
        }
        // Cleared even on an error, so that a later call cannot close a number the system has
        // reused.
        file_ = -1;
    }
}
