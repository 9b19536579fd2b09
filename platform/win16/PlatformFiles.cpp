/*
 * Asks and changes the host's file system through the error_code overloads, so a file system error
 * gives false instead of an exception.
 */
#include "platform/win16/PlatformFiles.h"

#include <filesystem>
#include <system_error>

namespace platform {

bool fileExists(const std::string& name) {
    std::error_code error;
    return std::filesystem::exists(name, error);
}

bool deleteFile(const std::string& name) {
    std::error_code error;
    return std::filesystem::remove(name, error);
}

} // namespace platform
