#include "filters/FiltersClasses.h"

#include "filters/GEmulateMarginsFilter.h"
#include "filters/GFaceUpFilter.h"
#include "filters/GFitToSizeFilter.h"
#include "filters/GLetterheadFilter.h"
#include "filters/GNupFilter.h"
#include "filters/GPeripheralProxy.h"
#include "filters/GReverseFilter.h"
#include "filters/GScalePageFilter.h"
#include "filters/GTintwiseFilter.h"
#include "filters/GWatermarkFilter.h"
#include "filters/ProxyAddOnHook.h"
#include "foundation/MPersistent.h"

namespace {
const KitClassRow rows[] = {
    {GNupFilter::kClassId, GNupFilter::kClassName, createPersistent<GNupFilter>},
    {GFitToSizeFilter::kClassId, GFitToSizeFilter::kClassName, createPersistent<GFitToSizeFilter>},
    {GScalePageFilter::kClassId, GScalePageFilter::kClassName, createPersistent<GScalePageFilter>},
    {GEmulateMarginsFilter::kClassId, GEmulateMarginsFilter::kClassName,
     createPersistent<GEmulateMarginsFilter>},
    {GReverseFilter::kClassId, GReverseFilter::kClassName, createPersistent<GReverseFilter>},
    {GFaceUpFilter::kClassId, GFaceUpFilter::kClassName, createPersistent<GFaceUpFilter>},
    {GTintwiseFilter::kClassId, GTintwiseFilter::kClassName, createPersistent<GTintwiseFilter>},
    {GWatermarkFilter::kClassId, GWatermarkFilter::kClassName, createPersistent<GWatermarkFilter>},
    {GLetterheadFilter::kClassId, GLetterheadFilter::kClassName,
     createPersistent<GLetterheadFilter>},
    {GPeripheralProxy::kClassId, GPeripheralProxy::kClassName, createPersistent<GPeripheralProxy>},
};

ProxyAddOnHook proxyHook;
} // namespace

std::span<const KitClassRow> filtersClassRows() {
    return rows;
}

void installFiltersSeams() {
    GAddOnHook::install(&proxyHook);
}

void removeFiltersSeams() {
    if (GAddOnHook::installed() == &proxyHook) {
        GAddOnHook::install(nullptr);
    }
}
