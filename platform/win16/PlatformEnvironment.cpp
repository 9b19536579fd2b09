#include "platform/win16/PlatformEnvironment.h"

#include <cstdlib>
#include <system_error>

namespace platform {

std::filesystem::path dataDirectory() {
    const char* value = std::getenv(kDataDirectoryVariable);
    if (value != nullptr && *value != '\0') {
        return std::filesystem::path(value);
    }
    // Without a current directory (it was removed) the name stays relative.
    std::error_code error;
    return std::filesystem::current_path(error) / "printdrv-home";
}

} // namespace platform
