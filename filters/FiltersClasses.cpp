#include "filters/FiltersClasses.h"

#include "filters/GEmulateMarginsFilter.h"
#include "filters/GFitToSizeFilter.h"
#include "filters/GNupFilter.h"
#include "filters/GScalePageFilter.h"
#include "foundation/MPersistent.h"

namespace {
const KitClassRow rows[] = {
    {GNupFilter::kClassId, GNupFilter::kClassName, createPersistent<GNupFilter>},
    {GFitToSizeFilter::kClassId, GFitToSizeFilter::kClassName, createPersistent<GFitToSizeFilter>},
    {GScalePageFilter::kClassId, GScalePageFilter::kClassName, createPersistent<GScalePageFilter>},
    {GEmulateMarginsFilter::kClassId, GEmulateMarginsFilter::kClassName,
     createPersistent<GEmulateMarginsFilter>},
};
} // namespace

std::span<const KitClassRow> filtersClassRows() {
    return rows;
}
