/*
 * Holds the table that ties each media class id to its class name and to a function creating an
 * object of that class.
 */
#include "media/MediaClasses.h"

#include "foundation/MPersistent.h"
#include "media/GBin.h"
#include "media/GBookletComposite.h"
#include "media/GCustomMediaSize.h"
#include "media/GFormToTrayAssociation.h"
#include "media/GFormToTrayDatabase.h"
#include "media/GMarginPool.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "media/GOptMediaComposite.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"

namespace {
// The ids are taken from the classes, not repeated as numbers: GTray's row carries the same
// constant, 1001, that its isA answers, so the two cannot drift apart. The function templates are
// instantiated here, which is why each class's header is included above.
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

std::span<const KitClassRow> mediaClassRows() {
    // The span refers to the static table itself, so it stays valid after the call, and its length
    // follows the array when a row is added.
    return rows;
}
