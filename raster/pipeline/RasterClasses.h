// The persistent classes of the raster library (the dither matrix, the colour attributes and
// settings), as rows for the class registry. They follow the command model's rows in the
// start-up table.
#pragma once

#include <span>

#include "platform/kit/KitClassRegistry.h"

std::span<const KitClassRow> rasterClassRows();
