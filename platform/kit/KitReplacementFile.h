// A file that replaces its target only once it is complete: the bytes go to a temporary file
// beside the target, and commit() renames it over the target. Any failed step, or a writer
// dropped without commit(), removes the temporary and leaves an earlier target as it was.
// Writes go straight to the file, so a full disk is seen at the write that meets it.
#pragma once

#include "platform/kit/KitWriteFault.h"

#include <cstddef>
#include <filesystem>
#include <string_view>

class KitReplacementFile {
public:
    // Creates the temporary; the target's folder must exist. isOpen() tells whether it could.
    KitReplacementFile(const std::filesystem::path& target, KitFileKind kind);
    ~KitReplacementFile();
    KitReplacementFile(const KitReplacementFile&) = delete;
    KitReplacementFile& operator=(const KitReplacementFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    // False once any write has failed.
    bool write(const void* data, std::size_t count);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    // Closes the temporary and renames it over the target; false when anything failed.
    bool commit();

private:
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    KitFileKind kind_;
    int descriptor_ = -1;
    bool failed_ = false;
};
