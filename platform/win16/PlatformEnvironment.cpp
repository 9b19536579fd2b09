#include "platform/win16/PlatformEnvironment.h"

#include <cstdlib>

namespace platform {

std::filesystem::path dataDirectory() {
    const char* value = std::getenv(kDataDirectoryVariable);
    if (value != nullptr && *value != '\0') {
        return std::filesystem::path(value);
    }
    return std::filesystem::current_path() / "printdrv-home";
}

} // namespace platform
