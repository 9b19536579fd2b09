#include "foundation/FoundationClasses.h"

#include "foundation/GCountedPtr.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/MPersistentComposite.h"

namespace {
// A counted pointer cannot be made by the factory: it is stored as the object it holds.
KitCollectable* noCountedPtr() { return nullptr; }

const KitClassRow rows[] = {
    {MPersistentComposite::kClassId, "MPersistentComposite",
     createPersistent<MPersistentComposite>},
    {GCountedPtr::kClassId, "GCountedPtr", noCountedPtr},
    {GResourceMapping::kClassId, "GResourceMapping", createPersistent<GResourceMapping>},
    {GResourceMappingList::kClassId, "GResourceMappingList",
     createPersistent<GResourceMappingList>},
};
} // namespace

std::span<const KitClassRow> foundationClassRows() { return rows; }
