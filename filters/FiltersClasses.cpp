#include "filters/FiltersClasses.h"

#include "filters/GNupFilter.h"
#include "foundation/MPersistent.h"

namespace {
const KitClassRow rows[] = {
    {GNupFilter::kClassId, GNupFilter::kClassName, createPersistent<GNupFilter>},
};
} // namespace

std::span<const KitClassRow> filtersClassRows() {
    return rows;
}
