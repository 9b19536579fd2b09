// The persistent classes of the image library, as rows for the class registry.
#pragma once

#include <span>

#include "platform/kit/KitClassRegistry.h"

// In start-up order: GBitmap comes before any other class of id 551 (the hatch pattern), so a
// stored 551 reads back as a GBitmap.
std::span<const KitClassRow> imageClassRows();
