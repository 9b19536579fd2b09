// The image of the driver's resource module: what a module registry serves for it.
#pragma once

#include "platform/win16/Modules.h"

namespace resources {

// Every compiled string, typed resource and the version block, as a module image.
platform::ModuleImage resourceModuleImage();

} // namespace resources
