// Where a job's bytes go when the user names a place for them (-o). "-" is standard output. A
// regular file, or a name where nothing is yet, is replaced whole once the bytes are complete,
// so that an earlier file stays as it was when anything fails; a symbolic link is followed and
// its target replaced. A character device or a FIFO is written straight through, as a program
// writing to it would. Anything else is refused: a read-only file (no write permission, also
// for the superuser), a folder, a block device, a socket.
#pragma once

#include "platform/kit/KitReplacementFile.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

class JobOutput {
public:
    // Opens the place; a FIFO waits for its reader (a caught signal ends the wait).
    explicit JobOutput(const std::string& name);
    ~JobOutput();
    JobOutput(const JobOutput&) = delete;
    JobOutput& operator=(const JobOutput&) = delete;

    // False with the reason in problem() when the place cannot take the bytes.
    bool isOpen() const { return replacement_ ? replacement_->isOpen() : descriptor_ >= 0; }
    const std::string& problem() const { return problem_; }
    // True when an earlier file is left as it was on failure (nothing has reached the place
    // before commit()).
    bool replaces() const { return replacement_.has_value(); }

    // False (the reason in problem()) once any write has failed; a caught signal fails it too.
    bool write(const void* data, std::size_t count);
    // The bytes complete: the replacement renamed over its target, a device's descriptor closed.
    bool commit();

private:
    bool failed(const std::string& why);
    void openReplacement(const std::filesystem::path& target);
    void openStraightThrough(const std::string& name);

    std::optional<KitReplacementFile> replacement_;
    int descriptor_ = -1;
    bool ownsDescriptor_ = false;
    std::string problem_;
};
