// Where the stand-in platform keeps what Windows would keep for the driver: profiles, the
// printer's registry data, temporary files and spool files.
#pragma once

#include <filesystem>

namespace platform {

// Name of the environment variable that names the platform's data directory.
inline constexpr const char* kDataDirectoryVariable = "PRINTDRV_HOME";

// The data directory: $PRINTDRV_HOME when set and not empty, else "printdrv-home" below the
// current directory. The directory is not created here.
std::filesystem::path dataDirectory();

} // namespace platform
