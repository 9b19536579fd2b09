/*
 * Gathers the media classes into one constant table of class id, class name and factory function,
 * and hands it out as a read-only view from which objects can be created by id or name.
 */
#include "job/media/MediaClasses.h"

#include "foundation/MPersistent.h"
#include "job/media/GBin.h"
#include "job/media/GBookletComposite.h"
#include "job/media/GCustomMediaSize.h"
#include "job/media/GFormToTrayAssociation.h"
#include "job/media/GFormToTrayDatabase.h"
#include "job/media/GMarginPool.h"
#include "job/media/GMedia.h"
#include "job/media/GMediaPool.h"
#include "job/media/GOptMediaComposite.h"
#include "job/media/GPaperHandlingDevice.h"
#include "job/media/GTray.h"

namespace {
// The id comes from the class's own constant, but the name is a separate literal that has to be
// kept in step by hand.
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
};
} // namespace

// The view points at static storage, so it stays valid for the program's whole run without a copy.
std::span<const KitClassRow> mediaClassRows() {
    return rows;
}
