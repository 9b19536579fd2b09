// The library's start-up table of persistent classes.
#pragma once

#include "platform/kit/KitClassRegistry.h"

// Registers every persistent class of the driver, in start-up order.
void registerStartupClasses(KitClassRegistry& registry);
// Unregisters them again, in reverse order (library unload).
void unregisterStartupClasses(KitClassRegistry& registry);
