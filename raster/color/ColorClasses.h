// The persistent classes of the raster library's colour attributes, as rows for the class
// registry.
#pragma once

#include <span>

#include "platform/kit/KitClassRegistry.h"

// In start-up order: GHalftone before GHalftoneEnhanced, so that a stored 790 reads back as a
// GHalftone.
std::span<const KitClassRow> colorClassRows();
