// The persistent classes of the page filters, as rows for the class registry.
#pragma once

#include <span>

#include "platform/kit/KitClassRegistry.h"

// In start-up order. A filter joins by appending its row here.
std::span<const KitClassRow> filtersClassRows();

// What the library installs when it starts, for the layers below it (the add-on hook that
// makes peripheral proxies, and the driver core's page-filter seam), and removes when it ends.
void installFiltersSeams();
void removeFiltersSeams();
