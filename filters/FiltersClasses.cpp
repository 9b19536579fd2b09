#include "filters/FiltersClasses.h"

#include "driver/PageFilterSeam.h"
#include "filters/GBackCoverFilter.h"
#include "filters/GEmulateMarginsFilter.h"
#include "filters/GFaceUpFilter.h"
#include "filters/GFitToSizeFilter.h"
#include "filters/GFrontCoverFilter.h"
#include "filters/GLastPageFilter.h"
#include "filters/GNupFilter.h"
#include "filters/GReducingFilter.h"
#include "filters/GReverseFilter.h"
#include "filters/GScalePageFilter.h"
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
    {GLastPageFilter::kClassId, GLastPageFilter::kClassName, createPersistent<GLastPageFilter>},
    {GFrontCoverFilter::kClassId, GFrontCoverFilter::kClassName,
     createPersistent<GFrontCoverFilter>},
    {GBackCoverFilter::kClassId, GBackCoverFilter::kClassName, createPersistent<GBackCoverFilter>},
    {GReducingFilter::kClassId, GReducingFilter::kClassName, createPersistent<GReducingFilter>},
};

// What the driver core asks of the page filters.
class FiltersPageFilterSeam : public PageFilterSeam {
public:
    bool hasPendingRectangles(const MPersistent& filter) const override {
        const auto* reducing = kindCast<GReducingFilter>(&filter);
        return reducing != nullptr && reducing->hasPendingRectangles();
    }
};
const FiltersPageFilterSeam filtersSeam;
} // namespace

void installFiltersSeams() {
    PageFilterSeam::install(&filtersSeam);
}

void removeFiltersSeams() {
    PageFilterSeam::install(nullptr);
}

std::span<const KitClassRow> filtersClassRows() {
    return rows;
}
