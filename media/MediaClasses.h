// The persistent classes of the media library, as rows for the class registry.
#pragma once

#include <span>

#include "platform/kit/KitClassRegistry.h"

// In start-up order. A class of this library joins by appending its row here.
std::span<const KitClassRow> mediaClassRows();
