/*
 * Offers the page filters to the class registry as a table and connects two objects of this
 * library to the layers below. The table pairs a class id and name with a function that creates an
 * instance. The hook and the seam are objects of this unit that the lower layers reach through
 * installed pointers, so installFiltersSeams has to run before they are needed and
 * removeFiltersSeams before the objects go away.
 */
#include "filters/FiltersClasses.h"

#include "driver/PageFilterSeam.h"
#include "filters/GAAFilter.h"
#include "filters/GBackCoverFilter.h"
#include "filters/GBookletFilter.h"
#include "filters/GCopyPageFilter.h"
#include "filters/GDocWiseFilter.h"
#include "filters/GEmulateMarginsFilter.h"
#include "filters/GFaceUpFilter.h"
#include "filters/GFitToSizeFilter.h"
#include "filters/GFrontCoverFilter.h"
#include "filters/GLastPageFilter.h"
#include "filters/GLetterheadFilter.h"
#include "filters/GManualDuplexFilter.h"
#include "filters/GNupFilter.h"
#include "filters/GPeripheralProxy.h"
#include "filters/GReducingFilter.h"
#include "filters/GReverseFilter.h"
#include "filters/GScalePageFilter.h"
#include "filters/GSymetricalDuplexFilter.h"
#include "filters/GTintwiseFilter.h"
#include "filters/GWatermarkFilter.h"
#include "filters/ProxyAddOnHook.h"
#include "foundation/MPersistent.h"

namespace {
// Each row takes id and name from the class's own constants, so a changed id or name follows here
// by itself. Both GAAFilter classes need a row, because each has its own id.
const KitClassRow rows[] = {
    {GNupFilter::kClassId, GNupFilter::kClassName, createPersistent<GNupFilter>},
    {GBookletFilter::kClassId, GBookletFilter::kClassName, createPersistent<GBookletFilter>},
    {GFitToSizeFilter::kClassId, GFitToSizeFilter::kClassName, createPersistent<GFitToSizeFilter>},
    {GScalePageFilter::kClassId, GScalePageFilter::kClassName, createPersistent<GScalePageFilter>},
    {GEmulateMarginsFilter::kClassId, GEmulateMarginsFilter::kClassName,
     createPersistent<GEmulateMarginsFilter>},
    {GReverseFilter::kClassId, GReverseFilter::kClassName, createPersistent<GReverseFilter>},
    {GFaceUpFilter::kClassId, GFaceUpFilter::kClassName, createPersistent<GFaceUpFilter>},
    {GLastPageFilter::kClassId, GLastPageFilter::kClassName, createPersistent<GLastPageFilter>},
    {GFrontCoverFilter::kClassId, GFrontCoverFilter::kClassName,
     createPersistent<GFrontCoverFilter>},
    {GBackCoverFilter::kClassId, GBackCoverFilter::kClassName, createPersistent<GBackCoverFilter>},
    {GManualDuplexFilter::kClassId, GManualDuplexFilter::kClassName,
     createPersistent<GManualDuplexFilter>},
    {GCopyPageFilter::kClassId, GCopyPageFilter::kClassName, createPersistent<GCopyPageFilter>},
    {GTintwiseFilter::kClassId, GTintwiseFilter::kClassName, createPersistent<GTintwiseFilter>},
    {GWatermarkFilter::kClassId, GWatermarkFilter::kClassName, createPersistent<GWatermarkFilter>},
    {GLetterheadFilter::kClassId, GLetterheadFilter::kClassName,
     createPersistent<GLetterheadFilter>},
    {GPeripheralProxy::kClassId, GPeripheralProxy::kClassName, createPersistent<GPeripheralProxy>},
    {GReducingFilter::kClassId, GReducingFilter::kClassName, createPersistent<GReducingFilter>},
    {GSymetricalDuplexFilter::kClassId, GSymetricalDuplexFilter::kClassName,
     createPersistent<GSymetricalDuplexFilter>},
    {GDocWiseFilter::kClassId, GDocWiseFilter::kClassName, createPersistent<GDocWiseFilter>},
    {GAAFilter1::kClassId, GAAFilter1::kClassName, createPersistent<GAAFilter1>},
    {GAAFilter2::kClassId, GAAFilter2::kClassName, createPersistent<GAAFilter2>},
};

// Lives at namespace scope because install receives its address, and removal recognises the hook
// by that address.
ProxyAddOnHook proxyHook;

// What the driver core asks of the page filters.
class FiltersPageFilterSeam : public PageFilterSeam {
public:
    // The driver core passes any filter; one that is no GReducingFilter answers false rather than
    // being an error.
    bool hasPendingRectangles(const MPersistent& filter) const override {
        const auto* reducing = kindCast<GReducingFilter>(&filter);
        return reducing != nullptr && reducing->hasPendingRectangles();
    }
};
const FiltersPageFilterSeam filtersSeam;
} // namespace

// The span views the static table and copies nothing, so it stays valid as long as the library is
// loaded.
std::span<const KitClassRow> filtersClassRows() {
    return rows;
}

void installFiltersSeams() {
    GAddOnHook::install(&proxyHook);
    PageFilterSeam::install(&filtersSeam);
}

// The add-on hook is taken out only while it is still this one, so a hook installed later by
// someone else stays in place. The seam is cleared without such a test.
void removeFiltersSeams() {
    if (GAddOnHook::installed() == &proxyHook) {
        GAddOnHook::install(nullptr);
    }
    PageFilterSeam::install(nullptr);
}
