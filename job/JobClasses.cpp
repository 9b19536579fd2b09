#include "job/JobClasses.h"

#include "foundation/MPersistent.h"
#include "job/GBin.h"
#include "job/GBookletComposite.h"
#include "job/GCustomMediaSize.h"
#include "job/GFormToTrayAssociation.h"
#include "job/GFormToTrayDatabase.h"
#include "job/GMarginPool.h"
#include "job/GPJL.h"
#include "job/GMedia.h"
#include "job/GMediaPool.h"
#include "job/GOptMediaComposite.h"
#include "job/GPaperHandlingDevice.h"
#include "job/GTray.h"

namespace {
const KitClassRow rows[] = {
    {GMedia::kClassId, "GMedia", createPersistent<GMedia>},
    {GMediaPool::kClassId, "GMediaPool", createPersistent<GMediaPool>},
    {GCustomMediaSize::kClassId, "GCustomMediaSize", createPersistent<GCustomMediaSize>},
    {GMarginPool::kClassId, "GMarginPool", createPersistent<GMarginPool>},
    {GTray::kClassId, "GTray", createPersistent<GTray>},
    {GBin::kClassId, "GBin", createPersistent<GBin>},
    {GPaperHandlingDevice::kClassId, "GPaperHandlingDevice",
     createPersistent<GPaperHandlingDevice>},
    {GBookletComposite::kClassId, "GBookletComposite", createPersistent<GBookletComposite>},
    {GOptMediaComposite::kClassId, "GOptMediaComposite", createPersistent<GOptMediaComposite>},
    {GFormToTrayAssociation::kClassId, "GFormToTrayAssociation",
     createPersistent<GFormToTrayAssociation>},
    {GFormToTrayDatabase::kClassId, "GFormToTrayDatabase", createPersistent<GFormToTrayDatabase>},
    {GPJL::kClassId, "GPJL", createPersistent<GPJL>},
};
} // namespace

std::span<const KitClassRow> jobClassRows() { return rows; }
