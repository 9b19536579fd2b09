// The persistent classes of the row pipeline library, as rows for the class registry. They
// follow the command model's rows in the start-up table.
#pragma once

#include <span>

#include "platform/kit/KitClassRegistry.h"

std::span<const KitClassRow> rasterClassRows();
