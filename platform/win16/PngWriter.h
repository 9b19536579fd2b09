// Pictures of the dialog renderer written as PNG files (8-bit RGB), with libpng.
#pragma once

#include "platform/win16/ApplicationDC.h"

#include <string>

namespace platform {

// False, with nothing left behind, when the raster is empty or the file cannot be written.
bool writePng(const std::string& path, const Raster& raster);

} // namespace platform
