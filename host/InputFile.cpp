/*
 * Reads a whole file with a single fread into a buffer sized beforehand, and sends each failure
 * through one lambda that sets the reason and empties the vector.
 */
#include "host/InputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

bool readInputFile(const std::string& name, std::vector<std::uint8_t>& bytes,
                   std::string& problem) {
    bytes.clear();
    if (name.empty()) {
        return true;
    }
    // Closes the file on every return path; unique_ptr does not call fclose for a null pointer.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"),
                                                               &std::fclose);
    const auto refuse = [&](const std::string& why) {
        problem = "cannot read " + name + " (" + why + ")";
        bytes.clear();
        return false;
    };
    if (file == nullptr) {
        return refuse(std::strerror(errno));
    }
    // One byte past the limit tells a longer file.
    bytes.resize(kMaxInputFile + 1);
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
    // Tested before the size, since a folder can open for reading and fail only here.
    if (std::ferror(file.get()) != 0) {
        return refuse(std::strerror(errno));
    }
    if (read > kMaxInputFile) {
        return refuse("more than " + std::to_string(kMaxInputFile) + " bytes");
    }
    bytes.resize(read);
    return true;
}
