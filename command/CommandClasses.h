// The persistent classes of the command library, as rows for the class registry.
#pragma once

#include <span>

#include "platform/kit/KitClassRegistry.h"

// In start-up order. A class of this library joins by appending its row here, in the order
// of the library's class list.
std::span<const KitClassRow> commandClassRows();
