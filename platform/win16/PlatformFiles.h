// Files of the stand-in platform, by name.
#pragma once

#include <string>

namespace platform {

// True when a file of that name exists (an empty one included).
bool fileExists(const std::string& name);
// Deletes the file; false when it could not be deleted (a missing file included).
bool deleteFile(const std::string& name);

} // namespace platform
