// The persistent classes of the page filters, as rows for the class registry.
#pragma once

#include <span>

#include "platform/kit/KitClassRegistry.h"

// In start-up order. A filter joins by appending its row here.
std::span<const KitClassRow> filtersClassRows();

// The driver core's page-filter seam, answered by these filters; and back to its default.
void installFiltersSeams();
void removeFiltersSeams();
